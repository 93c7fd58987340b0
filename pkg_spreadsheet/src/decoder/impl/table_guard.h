// TableGuard: keeps one table being decoded within the limits of pkg_spreadsheet/src/limits.h, so that no
// workbook can make the decoder build more rows, columns or cells than those limits allow.
#pragma once

#include <cstdint>
#include <string>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_spreadsheet/src/limits.h"

namespace qv::detail {

class TableGuard {
 public:
  explicit TableGuard(const std::string& name) : name_(name) {}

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
  }

  // Throws when the table, cut and padded to maxRows x maxCols, would pass the cell limit.
  void checkGrid(std::int64_t maxRows, std::int64_t maxCols) const {
    if (maxRows * maxCols > kMaxTableCells) failCells();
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
  std::int64_t cells_ = 0;
};

}  // namespace qv::detail
