#include "expanding_list.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"
#include "row_tree.h"
#include "store_finder.h"

namespace qv {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

constexpr auto kLabel = static_cast<std::size_t>(ExpandingList::kLabelColumn);
constexpr auto kStore = StoreFinder::kStoreColumn;

// True when the cell is the same after entering the sheet once more. A cell that has lost a soft hyphen
// on the way in can lose white space or another soft hyphen on the next pass.
bool staysWhenCopied(const std::string& cell) { return Sheet::keepsOnEntry(cell); }

// The row as it stands after entering the sheet once more.
Row converted(const Row& row) {
  Row out;
  out.reserve(row.size());
  for (const auto& cell : row) out.push_back(Sheet::convertedCell(cell));
  return out;
}

// A copy of `row`, with `label` in the label cell when it is not empty.
Row copyOf(const Row& row, std::string label = {}) {
  Row copy = copyByConstruction(row);
  if (!label.empty()) copy[kLabel] = std::move(label);
  return copy;
}

bool isEmpty(const std::string& cell) { return cell.empty(); }

// The lowest set bit of a Fenwick tree index i: how many entries node i sums, ending with its own. Adding
// it climbs to the next node whose sum takes in node i; taking it away steps to the sum just before.
constexpr std::size_t lowBit(std::size_t i) noexcept { return i & (~i + 1); }

// The cells and their text bytes besides the label cell's.
ExpandingList::RowSize sizeOf(const Row& cells) {
  ExpandingList::RowSize size{static_cast<std::int64_t>(cells.size()), 0};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c != kLabel) size.textBytes += static_cast<std::int64_t>(cells[c].size());
  }
  return size;
}

// Writes into `out` "[", the cells joined by ", ", "]", with `label` in place of the label cell when given.
void listFormOf(std::string& out, const Row& cells, const std::string* label = nullptr) {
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
// before it, each with its own label. The block sizes live in a Fenwick tree, so a row's block and a
// block's first row cost O(log n).
//
// A copy holds its row converted once more than the row it was copied from. Version 0 of a block is its
// row as read, version k + 1 is version k converted; the versions settle after a few passes (each pass
// that changes a cell drops a soft hyphen or white space from its start), and most rows never change. A
// block keeps each version it holds once; each row of the block names its version and keeps its label.
// The rows of a block that stays the same when copied are a plain list (the merge only appends to it);
// those of any other block are a RowTree, since a key may match one of its later versions and so insert
// and search in the middle of the block.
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
    const auto match = finder_.match(key);
    if (!match) return -1;
    const std::int64_t first = start(match->row);
    if (!holdsVersions(match->row)) return first;  // every row of the block holds the same store text
    return first + firstSatisfying(match->row, match->rule, StoreFinder::partOf(match->rule, key));
  }

  // False, with nothing changed, for a position out of range.
  bool insertCopies(std::int64_t at, std::int64_t copies) {
    if (at < 0 || at >= total_) return false;
    const auto [block, offset] = locate(at);
    if (!isStable(block)) {
      RowTree& tree = ensureTree(block);
      const Entry source = tree.at(offset);
      // The first copy is the row converted once; every later one copies the first.
      const Entry first{source.label, next(block, source.version)};
      const Entry later{first.label, copies > 1 ? next(block, first.version) : first.version};
      tree.insert(offset, first, later, static_cast<std::size_t>(copies));
    } else {
      insertStable(block, offset, copies);
    }
    add(block, copies);
    if (cursorBlock_ > block) cursorStart_ = -1;  // later blocks have moved down
    total_ += copies;
    return true;
  }

  // Copies of a row that stays the same when copied: all of version 0, each with the label it copies.
  void insertStable(std::size_t block, std::size_t offset, std::int64_t copies) {
    std::vector<Entry>& entries = plainRows(block);
    const std::size_t index = entries.size() - 1 - offset;
    const Entry copy{entries[index].label, 0};
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index + 1), static_cast<std::size_t>(copies),
                   copy);
  }

  // False, with nothing changed, for a row out of range or a label that could change the sheet's shape
  // (empty) or change when written into the sheet.
  bool setLabel(std::int64_t row, const std::string& label) {
    if (row < 0 || row >= total_) return false;
    std::string stored = Sheet::convertedCell(label);
    if (stored.empty() || !staysWhenCopied(stored)) return false;
    const auto [block, offset] = locate(row);
    if (RowTree* tree = existingTree(block)) {
      tree->setLabel(offset, std::move(stored));
    } else {
      std::vector<Entry>& entries = plainRows(block);
      entries[entries.size() - 1 - offset].label = std::move(stored);
    }
    return true;
  }

  // Writes the list form of a row in range into `out`.
  void listForm(std::string& out, std::int64_t row) {
    const auto [block, offset] = locate(row);
    const Entry* entry = entryAt(block, offset);
    if (!entry) return listFormOf(out, rows_[block]);
    listFormOf(out, version(block, entry->version), entry->label.empty() ? nullptr : &entry->label);
  }

  // The size of a row in range.
  RowSize rowSize(std::int64_t row) const {
    const auto [block, offset] = locate(row);
    const Entry* entry = entryAt(block, offset);
    return sizeOf(entry ? version(block, entry->version) : rows_[block]);
  }

  // The sheet's rows get their new labels, and the copies go in before them in one batch. A copy enters
  // as the version before its own, which the sheet's conversion turns into it.
  void writeInto(Sheet& sheet) {
    std::vector<Sheet::RowInsertion> copies;
    copies.reserve(static_cast<std::size_t>(total_) - rows_.size());
    for (std::size_t b = 0; b < entries_.size(); ++b) {
      if (RowTree* tree = existingTree(b)) {
        collectTreeBlock(sheet, b, *tree, copies);
      } else {
        collectPlainBlock(sheet, b, copies);
      }
    }
    sheet.doInsertRowsAt(std::move(copies));
  }

 private:
  using Entry = BlockRow;

  // Labels the sheet's own row of block `b` when its label changed.
  void relabelOwnRow(Sheet& sheet, std::size_t b, const std::string& label) const {
    if (!label.empty() && label != rows_[b][kLabel]) {
      sheet.setCell(static_cast<std::int64_t>(b), kLabelColumn, label);
    }
  }

  // The copies of a block held in a row tree, its last row being the sheet's own; their labels move out.
  void collectTreeBlock(Sheet& sheet, std::size_t b, RowTree& tree,
                        std::vector<Sheet::RowInsertion>& copies) {
    std::size_t offset = 0;
    const std::size_t last = tree.size() - 1;
    tree.forEach([&](Entry& entry) {
      if (offset++ == last) return relabelOwnRow(sheet, b, entry.label);
      const Row& row = version(b, entry.version == 0 ? 0 : entry.version - 1);
      copies.push_back({static_cast<std::int64_t>(b), copyOf(row, std::move(entry.label))});
    });
  }

  // The copies of a block that stays the same when copied, its first entry being the sheet's own row.
  void collectPlainBlock(Sheet& sheet, std::size_t b, std::vector<Sheet::RowInsertion>& copies) {
    auto& entries = entries_[b];
    if (entries.empty()) return;
    relabelOwnRow(sheet, b, entries.front().label);
    for (std::size_t i = entries.size(); i-- > 1;) {
      copies.push_back({static_cast<std::int64_t>(b), copyOf(rows_[b], std::move(entries[i].label))});
    }
  }

  // The versions after the first of a block whose row changes when copied.
  struct Versions {
    std::deque<Row> rows;  // rows[k - 1] is version k; a deque, so that the finder may point into them
    std::uint32_t settled = std::numeric_limits<std::uint32_t>::max();  // the version equal to its copy
    std::unique_ptr<RowTree> tree;                                      // the block's rows, once touched
  };

  explicit Blocks(const Rows& rows)
      : rows_(rows),
        finder_(rows),
        total_(static_cast<std::int64_t>(rows.size())),
        tree_(rows.size() + 1, 1),
        entries_(rows.size()),
        stable_(rows.size(), Stable::unknown),
        versions_(rows.size()) {
    tree_[0] = 0;
    for (std::size_t i = 1; i < tree_.size(); ++i) {
      if (const std::size_t up = i + lowBit(i); up < tree_.size()) tree_[up] += tree_[i];
    }
  }

  // True when the row of a block stays the same in every cell when copied; worked out on first use.
  bool isStable(std::size_t block) {
    if (stable_[block] == Stable::unknown) {
      const auto& row = rows_[block];
      stable_[block] = std::all_of(row.begin(), row.end(), staysWhenCopied) ? Stable::yes : Stable::no;
    }
    return stable_[block] == Stable::yes;
  }

  const Row& version(std::size_t block, std::uint32_t k) const {
    return k == 0 ? rows_[block] : versions_[block]->rows[k - 1];
  }

  // The version that a copy of version k of a block holds. A version a block holds for the first time
  // joins the finder's exact texts, so that rule 1 finds it where it stands.
  std::uint32_t next(std::size_t block, std::uint32_t k) {
    if (isStable(block)) return 0;
    auto& versions = versions_[block];
    if (!versions) versions = std::make_unique<Versions>();
    if (k >= versions->settled) return versions->settled;
    if (k < versions->rows.size()) return k + 1;
    Row copy = converted(version(block, k));
    if (copy == version(block, k)) {
      versions->settled = k;
      return k;
    }
    // firstSatisfying's searches stand on this.
    assert(k == 0 || version(block, k)[kStore].ends_with(copy[kStore]));
    versions->rows.push_back(std::move(copy));
    finder_.addText(versions->rows.back()[kStore], block);
    return k + 1;
  }

  bool holdsVersions(std::size_t block) const { return versions_[block] && !versions_[block]->rows.empty(); }

  // The rows of a block whose row changes when copied, once it has been copied or labelled as such; null
  // for any other block.
  RowTree* existingTree(std::size_t block) const {
    return versions_[block] ? versions_[block]->tree.get() : nullptr;
  }
  // The same, made on first use from the block's own row.
  RowTree& ensureTree(std::size_t block) {
    auto& versions = versions_[block];
    if (!versions) versions = std::make_unique<Versions>();
    if (!versions->tree) {
      // Until its first copy, such a block is only its own row, which a label may have touched.
      auto& entries = entries_[block];
      versions->tree = std::make_unique<RowTree>(entries.empty() ? Entry{} : std::move(entries.front()));
      entries = {};
    }
    return *versions->tree;
  }

  // The place in a block of its first row whose version satisfies the rule. From version 1 on, each
  // version's store text ends the one before (a pass of the sheet's conversion only trims it and drops a
  // leading soft hyphen), so a part that one version contains every earlier one contains, and versions of
  // one length hold one text: the versions that satisfy a rule are version 0 or not, and one range after
  // it, found by binary search. The rows are then searched by range, never walked.
  std::int64_t firstSatisfying(std::size_t block, StoreFinder::Rule rule, const std::string& part) const {
    const RowTree* tree = existingTree(block);
    if (!tree) return 0;
    const Versions& versions = *versions_[block];
    const auto last = static_cast<std::uint32_t>(versions.rows.size());
    auto store = [&](std::uint32_t k) -> const std::string& { return version(block, k)[kStore]; };
    auto satisfies = [&](std::uint32_t k) { return StoreFinder::satisfies(rule, store(k), part); };
    // The range [from, to] of versions from 1 on that satisfy the rule; empty when from > to.
    std::uint32_t from = 1;
    std::uint32_t to = 0;
    if (rule == StoreFinder::Rule::text) {
      from = firstVersionFrom(1, last, [&](std::uint32_t k) { return store(k).size() <= part.size(); });
      to = firstVersionFrom(from, last, [&](std::uint32_t k) { return store(k).size() < part.size(); }) - 1;
      if (from <= to && store(from) != part) to = 0;
    } else {
      to = firstVersionFrom(1, last, [&](std::uint32_t k) { return !satisfies(k); }) - 1;
    }
    std::size_t first = tree->size();
    if (satisfies(0)) {
      if (from == 1)
        from = 0;  // one range from version 0
      else
        first = tree->firstBetween(0, 0);
    }
    if (from <= to) first = std::min(first, tree->firstBetween(from, to));
    return static_cast<std::int64_t>(first);
  }

  // The first version k in [from, last] for which `holds(k)` is true, or last + 1; `holds` stays true from
  // the first version that it holds for.
  template <typename Holds>
  static std::uint32_t firstVersionFrom(std::uint32_t from, std::uint32_t last, Holds&& holds) {
    std::uint32_t low = from;
    std::uint32_t high = last + 1;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      if (holds(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

  // The rows of a block that stays the same when copied, from its last to its first, for an edit: an
  // untouched block (no entries) gets the entry of its own row.
  std::vector<Entry>& plainRows(std::size_t block) {
    auto& entries = entries_[block];
    if (entries.empty()) entries.emplace_back();
    return entries;
  }

  // The entry of a row of a block; null for the row of an untouched block.
  const Entry* entryAt(std::size_t block, std::size_t offset) const {
    if (const RowTree* tree = existingTree(block)) return &tree->at(offset);
    const auto& entries = entries_[block];
    return entries.empty() ? nullptr : &entries[entries.size() - 1 - offset];
  }

  // The first row of a block.
  std::int64_t start(std::size_t block) const {
    std::int64_t sum = 0;
    for (std::size_t i = block; i > 0; i -= lowBit(i)) sum += tree_[i];
    return sum;
  }

  std::int64_t blockSize(std::size_t block) const {
    if (const RowTree* tree = existingTree(block)) return static_cast<std::int64_t>(tree->size());
    return std::max<std::int64_t>(static_cast<std::int64_t>(entries_[block].size()), 1);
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
    for (std::size_t i = block + 1; i < tree_.size(); i += lowBit(i)) tree_[i] += count;
  }

  const Rows& rows_;
  StoreFinder finder_;
  std::int64_t total_;
  std::vector<std::int64_t> tree_;
  std::vector<std::vector<Entry>> entries_;
  enum class Stable : unsigned char { unknown, yes, no };
  std::vector<Stable> stable_;
  std::vector<std::unique_ptr<Versions>> versions_;
  mutable std::size_t cursorBlock_ = 0;  // the last block found, and its first row (-1: none)
  mutable std::int64_t cursorStart_ = -1;
};

ExpandingList::ExpandingList(Sheet& sheet, Path path) : sheet_(sheet), path_(path) {}

ExpandingList::~ExpandingList() = default;

std::int64_t ExpandingList::find(const std::string& key) {
  if (Blocks* model = blocks()) return model->find(key);
  if (StoreFinder* finder = plainFinder()) {
    const auto row = finder->find(key);
    return row ? static_cast<std::int64_t>(*row) : -1;
  }
  return StoreFinder::scan(sheet_.data(), key);
}

void ExpandingList::insertCopies(std::int64_t at, std::int64_t copies) {
  if (copies <= 0) return;
  if (Blocks* model = blocks(); model && model->insertCopies(at, copies)) return;
  Sheet& sheet = sheetForEdit();
  const auto& rows = sheet.data();
  const bool even = std::all_of(rows.begin(), rows.end(),
                                [&](const Row& row) { return row.size() == rows.front().size(); });
  if (path_ == Path::literal || at < 0 || at >= static_cast<std::int64_t>(rows.size()) || !even) {
    for (std::int64_t i = 0; i < copies; ++i) sheet.doInsertRowAt(at + i, sheet.getRow(at));
    return;
  }
  // The same insertions in one pass: the first copy is the row converted once, and every later one is a
  // copy of the first, converted once more.
  Row row = sheet.getRow(at);
  const Row first = converted(row);
  std::vector<Sheet::RowInsertion> batch;
  batch.reserve(static_cast<std::size_t>(copies));
  batch.push_back({at, std::move(row)});
  for (std::int64_t i = 1; i < copies; ++i) batch.push_back({at, copyOf(first)});
  sheet.doInsertRowsAt(std::move(batch));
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
    listFormOf(listForm_, sheet_.getRow(row));
  }
  return listForm_;
}

void ExpandingList::apply() {
  if (!blocks_) return;
  const std::unique_ptr<Blocks> model = std::move(blocks_);
  model->writeInto(sheet_);
}

ExpandingList::RowSize ExpandingList::rowSize(std::int64_t row) {
  if (row < 0 || row >= size()) return {};
  if (Blocks* model = blocks()) return model->rowSize(row);
  return sizeOf(sheet_.data()[static_cast<std::size_t>(row)]);
}

std::int64_t ExpandingList::size() const {
  return blocks_ ? blocks_->rows() : static_cast<std::int64_t>(sheet_.data().size());
}

std::int64_t ExpandingList::width() const { return sheet_.getColumnCount(); }

ExpandingList::Blocks* ExpandingList::blocks() {
  if (path_ == Path::blocks && !blocks_ && !sheetRefused_) {
    blocks_ = Blocks::over(sheet_.data());
    sheetRefused_ = !blocks_;
  }
  return blocks_.get();
}

StoreFinder* ExpandingList::plainFinder() {
  if (path_ == Path::blocks && !plainFinder_ && !plainRefused_) {
    const auto& rows = sheet_.data();
    plainRefused_ =
        std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.size() <= kStore; });
    if (!plainRefused_) plainFinder_ = std::make_unique<StoreFinder>(rows);
  }
  return plainFinder_.get();
}

Sheet& ExpandingList::sheetForEdit() {
  apply();
  sheetRefused_ = false;  // the edit may leave a sheet that the model takes
  plainFinder_.reset();
  plainRefused_ = false;
  return sheet_;
}

}  // namespace qv
