#include "app/src/expanding_list.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/src/store_finder.h"
#include "pkg_spreadsheet/src/sheet.h"

namespace qv {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr auto kLabel = static_cast<std::size_t>(ExpandingList::kLabelColumn);

// True when the cell is the same after entering the sheet once more. A cell that has lost a soft hyphen
// on the way in can lose white space or another soft hyphen on the next pass.
bool staysWhenCopied(const std::string& cell) {
  return !detail::mayNeedConversion(cell) || detail::convertSpecialCharactersOnCell(cell) == cell;
}

bool isEmpty(const std::string& cell) { return cell.empty(); }

// Writes into `out` "[", the cells joined by ", ", "]", with `label` in place of the label cell when given.
void listFormOf(std::string& out, const std::vector<std::string>& cells, const std::string* label = nullptr) {
  auto cell = [&](std::size_t c) -> const std::string& { return label && c == kLabel ? *label : cells[c]; };
  out.clear();
  out += '[';
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) out += ", ";
    out += cell(c);
  }
  out += ']';
}

}  // namespace

// Block b is the run of rows that ends with row b of the sheet as it stands: copies of that row inserted
// before it, all with its cells but each with its own label. The block sizes live in a Fenwick tree, so a
// row's block and a block's first row cost O(log n).
class ExpandingList::Blocks {
 public:
  // The model of `rows`, or null when an edit of them could change more than the rows it touches: a list
  // without the label column, rows of unequal length, or an empty last row or last column (which a
  // normalised sheet keeps only when all its cells are empty).
  static std::unique_ptr<Blocks> over(const Rows& rows) {
    if (rows.empty() || rows.front().size() <= kLabel) return nullptr;
    const std::size_t width = rows.front().size();
    bool lastColumnFilled = false;
    for (const auto& row : rows) {
      if (row.size() != width) return nullptr;
      lastColumnFilled = lastColumnFilled || !row.back().empty();
    }
    if (!lastColumnFilled || std::all_of(rows.back().begin(), rows.back().end(), isEmpty)) return nullptr;
    return std::unique_ptr<Blocks>(new Blocks(rows));
  }

  std::int64_t rows() const { return total_; }

  std::int64_t find(const std::string& key) {
    const auto block = finder_.find(key);
    return block ? start(*block) : -1;
  }

  // False, with nothing changed, unless `at` heads a block whose copies equal its row.
  bool insertCopies(std::int64_t at, std::int64_t copies) {
    if (at < 0 || at >= total_) return false;
    const auto [block, offset] = locate(at);
    if (offset != 0 || !isStable(block)) return false;
    const std::string first = labelOf(block, 0);
    if (!staysWhenCopied(first)) return false;
    std::vector<std::string>& labels = touch(block, static_cast<std::size_t>(copies));
    labels.insert(labels.end(), static_cast<std::size_t>(copies), first);
    add(block, copies);
    if (cursorBlock_ > block) cursorStart_ = -1;  // later blocks have moved down
    total_ += copies;
    return true;
  }

  // False, with nothing changed, for a row out of range or a label that could change the sheet's shape
  // (empty) or change when written into the sheet.
  bool setLabel(std::int64_t row, const std::string& label) {
    if (row < 0 || row >= total_) return false;
    std::string stored = detail::convertSpecialCharactersOnCell(label);
    if (stored.empty() || !staysWhenCopied(stored)) return false;
    const auto [block, offset] = locate(row);
    std::vector<std::string>& labels = touch(block);
    labels[labels.size() - 1 - offset] = std::move(stored);
    return true;
  }

  // Writes the list form of a row in range into `out`.
  void listForm(std::string& out, std::int64_t row) const {
    const auto [block, offset] = locate(row);
    listFormOf(out, rows_[block], &labelOf(block, offset));
  }

  // The sheet's rows get their new labels, and the copies go in before them in one batch.
  void writeInto(Sheet& sheet) {
    std::vector<Sheet::RowInsertion> copies;
    copies.reserve(static_cast<std::size_t>(total_) - rows_.size());
    for (std::size_t b = 0; b < labels_.size(); ++b) {
      auto& labels = labels_[b];
      if (labels.empty()) continue;
      if (labels.front() != rows_[b][kLabel]) sheet.setCell(static_cast<std::int64_t>(b), kLabelColumn, labels.front());
      for (std::size_t i = labels.size(); i-- > 1;) {
        std::vector<std::string> cells = rows_[b];
        cells[kLabel] = std::move(labels[i]);
        copies.push_back({static_cast<std::int64_t>(b), std::move(cells)});
      }
    }
    sheet.doInsertRowsAt(std::move(copies));
  }

 private:
  explicit Blocks(const Rows& rows)
      : rows_(rows), finder_(rows), total_(static_cast<std::int64_t>(rows.size())), tree_(rows.size() + 1, 1),
        labels_(rows.size()), stable_(rows.size(), Stable::unknown) {
    tree_[0] = 0;
    for (std::size_t i = 1; i < tree_.size(); ++i) {
      if (const std::size_t up = i + (i & (~i + 1)); up < tree_.size()) tree_[up] += tree_[i];
    }
  }

  // True when the copies of a block's row equal it in every cell but the label; worked out on first use.
  bool isStable(std::size_t block) {
    if (stable_[block] == Stable::unknown) {
      const auto& row = rows_[block];
      bool stable = true;
      for (std::size_t c = 0; c < row.size() && stable; ++c) stable = c == kLabel || staysWhenCopied(row[c]);
      stable_[block] = stable ? Stable::yes : Stable::no;
    }
    return stable_[block] == Stable::yes;
  }

  const std::string& labelOf(std::size_t block, std::size_t offset) const {
    const auto& labels = labels_[block];
    return labels.empty() ? rows_[block][kLabel] : labels[labels.size() - 1 - offset];
  }

  // The labels of a block from its last row to its first; an untouched block is its row as read.
  std::vector<std::string>& touch(std::size_t block, std::size_t more = 0) {
    auto& labels = labels_[block];
    labels.reserve(std::max<std::size_t>(labels.size(), 1) + more);
    if (labels.empty()) labels.push_back(rows_[block][kLabel]);
    return labels;
  }

  // The first row of a block.
  std::int64_t start(std::size_t block) const {
    std::int64_t sum = 0;
    for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

  std::int64_t blockSize(std::size_t block) const {
    return std::max<std::int64_t>(static_cast<std::int64_t>(labels_[block].size()), 1);
  }

  // The block that holds a row in range, and the row's place in it. The merge labels and prints the rows of
  // one block after another, so the last block found is tried first.
  std::pair<std::size_t, std::size_t> locate(std::int64_t row) const {
    if (cursorStart_ >= 0 && row >= cursorStart_ && row - cursorStart_ < blockSize(cursorBlock_)) {
      return {cursorBlock_, static_cast<std::size_t>(row - cursorStart_)};
    }
    std::size_t block = 0;
    std::int64_t rest = row;
    std::size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (block + step < tree_.size() && tree_[block + step] <= rest) {
        block += step;
        rest -= tree_[block];
      }
    }
    cursorBlock_ = block;
    cursorStart_ = row - rest;
    return {block, static_cast<std::size_t>(rest)};
  }

  void add(std::size_t block, std::int64_t count) {
    for (std::size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += count;
  }

  const Rows& rows_;
  StoreFinder finder_;
  std::int64_t total_;
  std::vector<std::int64_t> tree_;
  std::vector<std::vector<std::string>> labels_;
  enum class Stable : unsigned char { unknown, yes, no };
  std::vector<Stable> stable_;
  mutable std::size_t cursorBlock_ = 0;  // the last block found, and its first row (-1: none)
  mutable std::int64_t cursorStart_ = -1;
};

ExpandingList::ExpandingList(Sheet& sheet, Path path) : sheet_(sheet), path_(path) {}

ExpandingList::~ExpandingList() = default;

std::int64_t ExpandingList::find(const std::string& key) {
  if (Blocks* model = blocks()) return model->find(key);
  return StoreFinder::scan(std::as_const(sheet_).data(), key);
}

void ExpandingList::insertCopies(std::int64_t at, std::int64_t copies) {
  if (copies <= 0) return;
  if (Blocks* model = blocks(); model && model->insertCopies(at, copies)) return;
  Sheet& sheet = sheetForEdit();
  for (std::int64_t i = 0; i < copies; ++i) sheet.doInsertRowAt(at + i, sheet.getRow(at));
}

void ExpandingList::setLabel(std::int64_t row, const std::string& label) {
  if (Blocks* model = blocks(); model && model->setLabel(row, label)) return;
  sheetForEdit().setCell(row, kLabelColumn, label);
}

const std::string& ExpandingList::listForm(std::int64_t row) {
  if (Blocks* model = blocks(); model && row >= 0 && row < model->rows()) {
    model->listForm(listForm_, row);
  } else {
    apply();
    listFormOf(listForm_, std::as_const(sheet_).getRow(row));
  }
  return listForm_;
}

void ExpandingList::apply() {
  if (!blocks_) return;
  const std::unique_ptr<Blocks> model = std::move(blocks_);
  model->writeInto(sheet_);
}

ExpandingList::Blocks* ExpandingList::blocks() {
  if (path_ == Path::blocks && !blocks_ && !sheetRefused_) {
    blocks_ = Blocks::over(std::as_const(sheet_).data());
    sheetRefused_ = !blocks_;
  }
  return blocks_.get();
}

Sheet& ExpandingList::sheetForEdit() {
  apply();
  sheetRefused_ = false;  // the edit may leave a sheet that the model takes
  return sheet_;
}

}  // namespace qv
