// TableGuard: keeps one table being decoded within the limits of pkg_spreadsheet/src/limits.h, so that no
// workbook can make the decoder build more rows, columns or cells than those limits allow, and charges its
// cells to the workbook's budget (a row without values as one cell).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/impl/decode_budget.h"
#include "pkg_spreadsheet/src/limits.h"

namespace qv::detail {

class TableGuard {
 public:
  TableGuard(const std::string& name, DecodeBudget& budget) : name_(name), budget_(budget) {}

  // Throws when a row of `length` values is longer than a table's columns allow.
  void checkRowLength(std::int64_t length) const {
    if (length > kMaxTableCols) fail("more than " + std::to_string(kMaxTableCols) + " columns");
  }

  // Throws when `more` values added to a row of `length` would pass the column limit; compares without
  // adding, since a repetition count may be as large as int64 goes.
  void checkRowGrowth(std::int64_t length, std::int64_t more) const {
    if (more > kMaxTableCols - length) fail("more than " + std::to_string(kMaxTableCols) + " columns");
  }

  // Counts `count` more rows of `length` values each for a table that holds `rowsBefore` rows; throws when
  // the table would pass its row or cell limit.
  void addRows(std::int64_t rowsBefore, std::int64_t count, std::int64_t length) {
    if (count <= 0) return;
    if (count > kMaxTableRows - rowsBefore) fail("more than " + std::to_string(kMaxTableRows) + " rows");
    checkRowLength(length);
    addCells(count * length);
    const std::int64_t charged = count * std::max<std::int64_t>(length, 1);
    budget_.addCells(charged);
    charged_ += charged;
  }

  // Throws when the table, cut and padded to maxRows x maxCols, would pass the table's cell limit or the
  // workbook's cell budget.
  void checkGrid(std::int64_t maxRows, std::int64_t maxCols) {
    const std::int64_t grid = maxRows * maxCols;
    if (grid > kMaxTableCells) failCells();
    if (grid > charged_) {
      budget_.addCells(grid - charged_);
      charged_ = grid;
    }
  }

 private:
  void addCells(std::int64_t cells) {
    cells_ += cells;
    if (cells_ > kMaxTableCells) failCells();
  }
  [[noreturn]] void failCells() const { fail("more than " + std::to_string(kMaxTableCells) + " cells"); }
  [[noreturn]] void fail(const std::string& what) const {
    throw FormatException("Table '" + name_ + "' is too large: " + what);
  }

  std::string name_;
  DecodeBudget& budget_;
  std::int64_t cells_ = 0;
  std::int64_t charged_ = 0;  // cells charged to the workbook
};

}  // namespace qv::detail
