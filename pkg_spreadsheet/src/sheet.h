// Sheet: one table of a workbook: a name, rows of cell texts, a parallel table of styles and an Index of
// row and column labels. The sheet keeps itself normalised: after construction and after every edit all
// rows have one length, wholly empty trailing columns and rows are gone, and tabs and line breaks inside
// cells are stored as "&tab;", "&crlf;", "&hrt;" (line feed) and "&srt;" (carriage return).
//
//   qv::Sheet sheet("Sheet1", {{"name", "count"}, {"a", "1"}});
//   sheet.doInsertRowAt(1, {"b", "2"});
//   sheet.setCell(2, 1, "3");
//   sheet.toString();                        // "name\tcount\nb\t2\na\t3\n"
//
// Two sheets may be built over the same tables (SheetTables); each then sees and makes the same edits,
// while each keeps an index of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vo/index.h"
#include "vo/style.h"

namespace qv {

class Sheet;

namespace detail {
class CheckedSheets;  // builds sheets whose cells a reader has checked (cell_entry.h)
}  // namespace detail

// The row table and the style table of one or more sheets, owned together by every sheet built over them.
// Only sheets change them; a sheet also keeps here what it knows about their shape, so that edits through
// any of the sharing sheets stay cheap.
class SheetTables {
 public:
  using Data = std::vector<std::vector<std::string>>;
  using Styles = std::vector<StyleRow>;

  SheetTables(Data data, Styles style);
  SheetTables(const SheetTables&) = delete;
  SheetTables& operator=(const SheetTables&) = delete;
  ~SheetTables();

 private:
  friend class Sheet;
  struct IndexState;
  struct Shape;  // what the sheets know about the tables' shape (sheet.cpp)

  // Builds the pending indexes of the sheets over these tables (all but `except`) from the rows as they
  // are now, before anything changes them.
  void settleIndexes(const IndexState* except);

  Data data_;
  Styles style_;
  std::unique_ptr<Shape> shape_;
  std::vector<std::weak_ptr<IndexState>> watchers_;
};

class Sheet {
 public:
  using Data = SheetTables::Data;
  using StyleTable = SheetTables::Styles;
  // Builds one of the two label maps of a sheet.
  using Indexer = std::function<Index::Map(const Sheet&)>;

  // A sheet without rows.
  explicit Sheet(std::string name);
  // A sheet that takes `data` and `style` as its tables. A missing indexer means the default one. The
  // cells are converted and the sheet normalised.
  Sheet(std::string name, Data data, StyleTable style = {}, Indexer rowIndexer = nullptr,
        Indexer columnIndexer = nullptr);
  // A sheet over tables shared with other sheets; it converts and normalises them in place.
  Sheet(std::string name, std::shared_ptr<SheetTables> tables, Indexer rowIndexer = nullptr,
        Indexer columnIndexer = nullptr);
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;
  ~Sheet();

  // The text `cell` holds once it has entered a sheet: tabs and line breaks as entities, trimmed, one
  // leading soft hyphen dropped.
  static std::string convertedCell(std::string cell);
  // True when entering a sheet leaves `cell` as it is.
  static bool keepsOnEntry(std::string_view cell);

  // The process-wide sheet "nothing" without rows, made on first use.
  static Sheet& zero();

  const std::string& name() const noexcept { return name_; }

  // The sheet's own rows, live: every later edit shows in them. Read them between edits.
  const Data& data() const noexcept;
  // The style table: one style row per row, at least as long as the row.
  const StyleTable& style() const noexcept;
  // The rows and the style table for writing in place. Each call tells the sheet that its tables may
  // change, so the next edit checks and normalises them in full; a change made through the reference is
  // normalised by the next edit only when the accessor was called after the last edit.
  Data& mutableData();
  StyleTable& mutableStyle();
  // The tables, for building another sheet over them.
  const std::shared_ptr<SheetTables>& tables() const noexcept { return tables_; }

  // The label maps as of the last update that rebuilt them.
  const Index& index() const;

  // True when the sheet has no rows.
  bool isEmpty() const noexcept;
  // The length of the first row; 0 without rows.
  std::int64_t getColumnCount() const noexcept;
  // A copy of row `row`; for a negative `row`, getColumnCount() empty texts. Throws qv::RangeError
  // "Invalid row: <row> (resolved to <row>)" when `row` is not below the number of rows.
  std::vector<std::string> getRow(std::int64_t row) const;
  // Stores the converted `value` at (row, column) and normalises; the index is rebuilt when row is 0.
  // Throws qv::RangeError "Invalid row: ..." or "Invalid column: ..." before changing anything.
  void setCell(std::int64_t row, std::int64_t column, std::string value);
  // Inserts the converted `cells` as a new row at `row` (the number of rows appends), with a style row of
  // default styles, normalises and rebuilds the index. Throws qv::RangeError "Invalid row index: ..."
  // before changing anything.
  void doInsertRowAt(std::int64_t row, std::vector<std::string> cells);

  // One row for doInsertRowsAt: `cells` go before the row that stands at `row` before the batch.
  struct RowInsertion {
    std::int64_t row;
    std::vector<std::string> cells;
  };
  // Inserts many rows in one pass, leaving the sheet as doInsertRowAt(row_k + k, cells_k) would for
  // k = 0, 1, ... in order. Positions lie before existing rows (0 .. number of rows - 1) and do not
  // decrease; otherwise throws qv::RangeError "Invalid row index: ..." before changing anything.
  void doInsertRowsAt(std::vector<RowInsertion> insertions);

  // Each row's cells joined by tabs, each row ended by a line feed; "" without rows.
  std::string toString() const;

 private:
  using IndexState = SheetTables::IndexState;
  friend class detail::CheckedSheets;

  // The sheet that the public constructor builds from `data` and `style`, built without the conversion
  // pass: no cell of `data` can change on conversion.
  struct CheckedCells {};
  Sheet(std::string name, Data data, StyleTable style, CheckedCells);

  void doUpdate(bool convertSpecialCharacters = false, bool updateIndex = true);
  void doAdjustRowsToLength(std::size_t length);
  void doConvertSpecialCharacters();
  std::size_t getEmptyLastColumns() const;
  void doRemoveLastColumns(std::size_t count);
  std::size_t getEmptyLastRows() const;
  void doRemoveLastRows(std::size_t count);
  void doUpdateIndex();
  void countFilledCells();
  void trimEdgesFast(bool keepIndex);
  void settleOwnIndex() const;
  bool usesDefaultIndexers() const noexcept { return !rowIndexerCallback_ && !columnIndexerCallback_; }

  static Index::Map defaultRowIndexer(const Sheet& sheet);
  static Index::Map defaultColumnIndexer(const Sheet& sheet);

  std::string name_;
  std::shared_ptr<SheetTables> tables_;
  std::shared_ptr<IndexState> index_;
  Indexer rowIndexerCallback_;     // empty: the default row indexer
  Indexer columnIndexerCallback_;  // empty: the default column indexer
};

}  // namespace qv
