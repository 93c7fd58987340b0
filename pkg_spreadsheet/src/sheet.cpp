#include "sheet.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cell_entry.h"
#include "pkg_core/pkg_core.h"

namespace qv {

// The shape known after the last update: every row `width` long, one style row of `width` per row, and
// (once `counted`) `filled[c]` rows with a non-empty text in column c. Only trusted while `normal` is set.
struct SheetTables::Shape {
  bool normal = false;
  bool counted = false;
  std::size_t width = 0;
  std::vector<std::size_t> filled;
  std::size_t filledTotal = 0;
};

// A sheet's index. With the default indexers it is built on demand: `pending` says that it has to be
// built from the rows as they are now, and every change that the default indexers would see settles it
// first (SheetTables::settleIndexes, Sheet::settleOwnIndex).
struct SheetTables::IndexState {
  Index index;
  bool pending = false;
};

namespace {

bool isEmptyRow(const std::vector<std::string>& row) {
  for (const std::string& cell : row) {
    if (!cell.empty()) return false;
  }
  return true;
}

// The first cell of every row to the row's number, the header cells to their positions; the last of equal
// labels wins. Empty when there are no rows or the first row is empty.
void buildDefaultIndex(const SheetTables::Data& data, Index& index) {
  index.clear();
  if (data.empty() || data.front().empty()) return;
  index.rows.reserve(data.size());
  for (std::size_t r = 0; r < data.size(); ++r) {
    if (!data[r].empty()) index.rows[data[r].front()] = static_cast<std::int64_t>(r);
  }
  const auto& header = data.front();
  index.columns.reserve(header.size());
  for (std::size_t c = 0; c < header.size(); ++c) index.columns[header[c]] = static_cast<std::int64_t>(c);
}

// The length of the longest row, and whether the tables are already even: one style row per row, and
// every row and style row of that length.
struct RowShape {
  std::size_t longest = 0;
  bool even = true;
};

RowShape measureRows(const SheetTables::Data& data, const SheetTables::Styles& style) {
  RowShape shape;
  shape.even = style.size() == data.size();
  if (data.empty()) return shape;
  const std::size_t first = data.front().size();
  for (std::size_t r = 0; r < data.size(); ++r) {
    const std::size_t size = data[r].size();
    shape.longest = std::max(shape.longest, size);
    shape.even = shape.even && size == first && style[r].size() == size;
  }
  return shape;
}

std::string rangeMessage(const char* what, std::int64_t value) {
  const std::string v = std::to_string(value);
  return std::string(what) + v + " (resolved to " + v + ")";
}

}  // namespace

namespace detail {

bool mayNeedConversion(std::string_view cell, bool noBreaksInside) noexcept {
  if (cell.empty()) return false;
  auto spaceOrWide = [](unsigned char c) { return c >= 0x80 || c == ' ' || (c >= 0x09 && c <= 0x0D); };
  if (spaceOrWide(static_cast<unsigned char>(cell.front())) ||
      spaceOrWide(static_cast<unsigned char>(cell.back()))) {
    return true;
  }
  if (noBreaksInside) return false;
  // Eight bytes at a time: does any byte lie below 0x0E (tab, line feed and carriage return do)?
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= cell.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, cell.data() + i, 8);
    if (((word - kOnes * 0x0E) & ~word & kHighs) != 0) break;
  }
  for (; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\t' || c == '\n' || c == '\r') return true;
  }
  return false;
}

std::string convertSpecialCharactersOnCell(std::string cell) {
  if (!mayNeedConversion(cell)) return cell;
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') {
      out += "&crlf;";
      ++i;
    } else if (c == '\n') {
      out += "&hrt;";
    } else if (c == '\r') {
      out += "&srt;";
    } else if (c == '\t') {
      out += "&tab;";
    } else {
      out += c;
    }
  }
  out = text::trim(out);
  if (out.size() >= 2 && static_cast<unsigned char>(out[0]) == 0xC2 &&
      static_cast<unsigned char>(out[1]) == 0xAD) {
    out.erase(0, 2);  // one soft hyphen (U+00AD), only after trimming
  }
  return out;
}

}  // namespace detail

SheetTables::SheetTables(Data data, Styles style)
    : data_(std::move(data)), style_(std::move(style)), shape_(std::make_unique<Shape>()) {}

SheetTables::~SheetTables() = default;

void SheetTables::settleIndexes(const IndexState* except) {
  std::erase_if(watchers_, [](const std::weak_ptr<IndexState>& w) { return w.expired(); });
  for (const auto& weak : watchers_) {
    auto state = weak.lock();
    if (state && state.get() != except && state->pending) {
      buildDefaultIndex(data_, state->index);
      state->pending = false;
    }
  }
}

Sheet::Sheet(std::string name) : Sheet(std::move(name), Data{}, StyleTable{}) {}

Sheet::Sheet(std::string name, Data data, StyleTable style, Indexer rowIndexer, Indexer columnIndexer)
    : Sheet(std::move(name), std::make_shared<SheetTables>(std::move(data), std::move(style)),
            std::move(rowIndexer), std::move(columnIndexer)) {}

Sheet::Sheet(std::string name, std::shared_ptr<SheetTables> tables, Indexer rowIndexer, Indexer columnIndexer)
    : name_(std::move(name)),
      tables_(tables ? std::move(tables) : std::make_shared<SheetTables>(Data{}, StyleTable{})),
      index_(std::make_shared<IndexState>()),
      rowIndexerCallback_(std::move(rowIndexer)),
      columnIndexerCallback_(std::move(columnIndexer)) {
  tables_->settleIndexes(nullptr);
  tables_->watchers_.push_back(index_);
  doUpdate(true, true);
}

Sheet::Sheet(std::string name, Data data, StyleTable style, CheckedCells)
    : name_(std::move(name)),
      tables_(std::make_shared<SheetTables>(std::move(data), std::move(style))),
      index_(std::make_shared<IndexState>()) {
  tables_->watchers_.push_back(index_);
  doUpdate(false, true);
}

Sheet::~Sheet() = default;

std::shared_ptr<Sheet> detail::CheckedSheets::make(std::string name, Sheet::Data data,
                                                   Sheet::StyleTable style) {
  return std::shared_ptr<Sheet>(
      new Sheet(std::move(name), std::move(data), std::move(style), Sheet::CheckedCells{}));
}

std::string Sheet::convertedCell(std::string cell) {
  return detail::convertSpecialCharactersOnCell(std::move(cell));
}

bool Sheet::keepsOnEntry(std::string_view cell) {
  return !detail::mayNeedConversion(cell) ||
         detail::convertSpecialCharactersOnCell(std::string(cell)) == cell;
}

Sheet& Sheet::zero() {
  static Sheet sheet("nothing");
  return sheet;
}

Sheet::Data& Sheet::mutableData() {
  tables_->settleIndexes(nullptr);
  tables_->shape_->normal = false;
  return tables_->data_;
}

const Sheet::Data& Sheet::data() const noexcept { return tables_->data_; }

Sheet::StyleTable& Sheet::mutableStyle() {
  tables_->shape_->normal = false;
  return tables_->style_;
}

const Sheet::StyleTable& Sheet::style() const noexcept { return tables_->style_; }

const Index& Sheet::index() const {
  settleOwnIndex();
  return index_->index;
}

void Sheet::settleOwnIndex() const {
  if (index_->pending) {
    buildDefaultIndex(tables_->data_, index_->index);
    index_->pending = false;
  }
}

bool Sheet::isEmpty() const noexcept { return tables_->data_.empty(); }

std::int64_t Sheet::getColumnCount() const noexcept {
  const Data& d = tables_->data_;
  return d.empty() ? 0 : static_cast<std::int64_t>(d.front().size());
}

std::vector<std::string> Sheet::getRow(std::int64_t row) const {
  const Data& d = tables_->data_;
  if (row < 0) return std::vector<std::string>(static_cast<std::size_t>(getColumnCount()));
  if (static_cast<std::uint64_t>(row) >= d.size()) throw RangeError(rangeMessage("Invalid row: ", row));
  return copyByConstruction(d[static_cast<std::size_t>(row)]);
}

std::string Sheet::toString() const {
  std::string out;
  for (const auto& row : tables_->data_) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += '\t';
      out += row[c];
    }
    out += '\n';
  }
  return out;
}

void Sheet::setCell(std::int64_t row, std::int64_t column, std::string value) {
  SheetTables& t = *tables_;
  if (row < 0 || static_cast<std::uint64_t>(row) >= t.data_.size()) {
    throw RangeError(rangeMessage("Invalid row: ", row));
  }
  auto& cells = t.data_[static_cast<std::size_t>(row)];
  if (column < 0 || static_cast<std::uint64_t>(column) >= cells.size()) {
    throw RangeError(rangeMessage("Invalid column: ", column));
  }
  std::string converted = detail::convertSpecialCharactersOnCell(std::move(value));
  const auto c = static_cast<std::size_t>(column);

  t.settleIndexes(index_.get());
  const bool keepIndex = row != 0;
  // The default row indexer reads column 0; the column indexer reads row 0, which rebuilds anyway.
  if (keepIndex && (column == 0 || !t.shape_->normal)) settleOwnIndex();

  if (!t.shape_->normal) {
    cells[c] = std::move(converted);
    doUpdate(false, !keepIndex);
    return;
  }
  countFilledCells();
  const bool wasFilled = !cells[c].empty();
  const bool isFilled = !converted.empty();
  cells[c] = std::move(converted);
  if (wasFilled != isFilled) {
    if (isFilled) {
      ++t.shape_->filled[c];
      ++t.shape_->filledTotal;
    } else {
      --t.shape_->filled[c];
      --t.shape_->filledTotal;
    }
  }
  trimEdgesFast(keepIndex);
  if (!keepIndex) doUpdateIndex();
}

void Sheet::doInsertRowAt(std::int64_t row, std::vector<std::string> cells) {
  SheetTables& t = *tables_;
  if (row < 0 || static_cast<std::uint64_t>(row) > t.data_.size()) {
    throw RangeError(rangeMessage("Invalid row index: ", row));
  }
  const auto at = static_cast<std::size_t>(row);
  std::vector<std::string> converted;
  converted.reserve(std::max(cells.size(), t.shape_->normal ? t.shape_->width : 0));
  for (std::string& cell : cells)
    converted.push_back(detail::convertSpecialCharactersOnCell(std::move(cell)));

  t.settleIndexes(index_.get());
  if (!t.shape_->normal) {
    // A style table cut short from outside gets the style rows the update would add anyway.
    if (t.style_.size() < at) t.style_.resize(at);
    t.data_.insert(t.data_.begin() + static_cast<std::ptrdiff_t>(at), std::move(converted));
    t.style_.insert(t.style_.begin() + static_cast<std::ptrdiff_t>(at), StyleRow());
    doUpdate(false, true);
    return;
  }

  countFilledCells();
  const std::size_t k = converted.size();
  const std::size_t width = std::max(t.shape_->width, k);
  if (t.shape_->filled.size() < width) t.shape_->filled.resize(width, 0);
  for (std::size_t c = 0; c < k; ++c) {
    if (!converted[c].empty()) {
      ++t.shape_->filled[c];
      ++t.shape_->filledTotal;
    }
  }
  if (width > t.shape_->width) {
    for (auto& r : t.data_) r.resize(width);
    for (auto& s : t.style_) s.resize(width);
  }
  converted.resize(width);
  t.data_.insert(t.data_.begin() + static_cast<std::ptrdiff_t>(at), std::move(converted));
  t.style_.insert(t.style_.begin() + static_cast<std::ptrdiff_t>(at), StyleRow(width));
  t.shape_->width = width;
  trimEdgesFast(false);
  doUpdateIndex();
}

void Sheet::doInsertRowsAt(std::vector<RowInsertion> insertions) {
  SheetTables& t = *tables_;
  std::int64_t previous = 0;
  for (const RowInsertion& insertion : insertions) {
    if (insertion.row < previous || static_cast<std::uint64_t>(insertion.row) >= t.data_.size()) {
      throw RangeError(rangeMessage("Invalid row index: ", insertion.row));
    }
    previous = insertion.row;
  }
  if (insertions.empty()) return;

  // On a normal sheet holding a non-empty cell, rows no wider than the sheet that go before its last row
  // change neither its width nor its trailing rows, so each single insertion would only have added its
  // row. Anything else takes the single insertions themselves.
  bool merge = t.shape_->normal;
  if (merge) {
    countFilledCells();
    merge = t.shape_->filledTotal > 0;
  }
  for (std::size_t k = 0; merge && k < insertions.size(); ++k)
    merge = insertions[k].cells.size() <= t.shape_->width;
  if (!merge) {
    for (std::size_t k = 0; k < insertions.size(); ++k) {
      doInsertRowAt(insertions[k].row + static_cast<std::int64_t>(k), std::move(insertions[k].cells));
    }
    return;
  }

  t.settleIndexes(index_.get());
  Data data;
  StyleTable style;
  data.reserve(t.data_.size() + insertions.size());
  style.reserve(t.data_.size() + insertions.size());
  std::size_t next = 0;
  for (std::size_t r = 0; r < t.data_.size(); ++r) {
    for (; next < insertions.size() && static_cast<std::size_t>(insertions[next].row) == r; ++next) {
      std::vector<std::string>& cells = insertions[next].cells;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (detail::mayNeedConversion(cells[c]))
          cells[c] = detail::convertSpecialCharactersOnCell(std::move(cells[c]));
        if (!cells[c].empty()) {
          ++t.shape_->filled[c];
          ++t.shape_->filledTotal;
        }
      }
      cells.resize(t.shape_->width);
      data.push_back(std::move(cells));
      style.emplace_back(t.shape_->width);
    }
    data.push_back(std::move(t.data_[r]));
    style.push_back(std::move(t.style_[r]));
  }
  t.data_ = std::move(data);
  t.style_ = std::move(style);
  trimEdgesFast(false);
  doUpdateIndex();
}

// Cuts the empty last columns and the empty last rows, as doUpdate does, for tables whose shape is known:
// the counts of filled cells per column give the empty last columns at once, and the walk up from the last
// row stops at the first filled row.
void Sheet::trimEdgesFast(bool keepIndex) {
  SheetTables& t = *tables_;
  std::size_t empty = 0;
  while (empty < t.shape_->width && t.shape_->filled[t.shape_->width - 1 - empty] == 0) ++empty;
  if (empty > 0 && empty < t.shape_->width) {
    if (keepIndex) settleOwnIndex();
    const std::size_t width = t.shape_->width - empty;
    for (auto& r : t.data_) r.resize(width);
    for (auto& s : t.style_) s.resize(width);
    t.shape_->filled.resize(width);
    t.shape_->width = width;
  }
  if (t.shape_->filledTotal == 0 || t.data_.empty()) return;
  std::size_t last = t.data_.size() - 1;
  while (isEmptyRow(t.data_[last])) --last;  // stops: some row holds a non-empty text
  const std::size_t keep = last + 1;
  if (keep < t.data_.size()) {
    if (keepIndex) settleOwnIndex();
    t.data_.resize(keep);
    t.style_.resize(keep);
  }
}

void Sheet::doUpdate(bool convertSpecialCharacters, bool updateIndex) {
  SheetTables& t = *tables_;
  const RowShape shape = measureRows(t.data_, t.style_);
  if (!shape.even) doAdjustRowsToLength(shape.longest);
  if (convertSpecialCharacters) doConvertSpecialCharacters();
  const std::size_t n = getEmptyLastColumns();
  if (n > 0) doRemoveLastColumns(n);
  const std::size_t m = getEmptyLastRows();
  if (m > 0) doRemoveLastRows(m);
  // The shape is recorded so that later edits can take the short way. Where nothing changed any length,
  // the shape measured above is the shape now.
  const RowShape now = shape.even && n == 0 && m == 0 ? shape : measureRows(t.data_, t.style_);
  t.shape_->normal = now.even;
  t.shape_->width = now.longest;
  t.shape_->counted = false;
  if (updateIndex) doUpdateIndex();
}

void Sheet::doAdjustRowsToLength(std::size_t length) {
  SheetTables& t = *tables_;
  if (t.style_.size() < t.data_.size()) t.style_.resize(t.data_.size());
  for (std::size_t r = 0; r < t.data_.size(); ++r) {
    if (t.data_[r].size() < length) t.data_[r].resize(length);
    if (t.style_[r].size() < length) t.style_[r].resize(length);
  }
}

void Sheet::doConvertSpecialCharacters() {
  for (auto& row : tables_->data_) {
    for (std::string& cell : row) {
      if (detail::mayNeedConversion(cell)) cell = detail::convertSpecialCharactersOnCell(std::move(cell));
    }
  }
}

std::size_t Sheet::getEmptyLastColumns() const {
  const Data& d = tables_->data_;
  if (d.empty() || d.front().empty()) return 0;
  const std::size_t width = d.front().size();
  for (std::size_t i = 1; i <= width; ++i) {
    for (const auto& row : d) {
      if (row.empty() || row.size() < i || !row[row.size() - i].empty()) return i - 1;
    }
  }
  return 0;  // every cell is empty: the sheet keeps its columns
}

void Sheet::doRemoveLastColumns(std::size_t count) {
  SheetTables& t = *tables_;
  if (t.data_.empty()) return;
  const std::size_t width = t.data_.front().size();
  const std::size_t from = width - std::min(count, width);
  for (std::size_t r = 0; r < t.data_.size(); ++r) {
    auto& row = t.data_[r];
    if (from < row.size())
      row.erase(row.begin() + static_cast<std::ptrdiff_t>(from),
                row.begin() + static_cast<std::ptrdiff_t>(std::min(width, row.size())));
    if (r < t.style_.size()) t.style_[r].erase(from, width);
  }
}

std::size_t Sheet::getEmptyLastRows() const {
  const Data& d = tables_->data_;
  for (std::size_t k = d.size(); k-- > 0;) {
    if (!isEmptyRow(d[k])) return d.size() - k - 1;
  }
  return 0;
}

void Sheet::doRemoveLastRows(std::size_t count) {
  SheetTables& t = *tables_;
  const std::size_t height = t.data_.size();
  const std::size_t from = height - std::min(count, height);
  t.data_.resize(from);
  if (from < t.style_.size()) {
    t.style_.erase(t.style_.begin() + static_cast<std::ptrdiff_t>(from),
                   t.style_.begin() + static_cast<std::ptrdiff_t>(std::min(height, t.style_.size())));
  }
}

// The counts of filled cells per column, taken on the first edit that needs them.
void Sheet::countFilledCells() {
  SheetTables& t = *tables_;
  if (t.shape_->counted) return;
  t.shape_->counted = true;
  const std::size_t width = t.shape_->width;
  t.shape_->filled.assign(width, 0);
  t.shape_->filledTotal = 0;
  for (const auto& row : t.data_) {
    for (std::size_t c = 0; c < width; ++c) {
      if (!row[c].empty()) {
        ++t.shape_->filled[c];
        ++t.shape_->filledTotal;
      }
    }
  }
}

void Sheet::doUpdateIndex() {
  if (usesDefaultIndexers()) {
    index_->pending = true;
    return;
  }
  index_->pending = false;
  Index& index = index_->index;
  index.clear();
  Index::Map rows = rowIndexerCallback_ ? rowIndexerCallback_(*this) : defaultRowIndexer(*this);
  index.rows.insert(rows.begin(), rows.end());
  Index::Map columns = columnIndexerCallback_ ? columnIndexerCallback_(*this) : defaultColumnIndexer(*this);
  index.columns.insert(columns.begin(), columns.end());
}

Index::Map Sheet::defaultRowIndexer(const Sheet& sheet) {
  Index index;
  buildDefaultIndex(sheet.data(), index);
  return std::move(index.rows);
}

Index::Map Sheet::defaultColumnIndexer(const Sheet& sheet) {
  Index index;
  buildDefaultIndex(sheet.data(), index);
  return std::move(index.columns);
}

}  // namespace qv
