// TableGuard: keeps one table being decoded within the row and column limits of
// pkg_spreadsheet/src/limits.h, and charges its rows and cells, padding included, to the reading's memory
// budget before they are built.
#pragma once

#include <cstdint>
#include <string>

#include "../../limits.h"
#include "../../memory_budget.h"
#include "decode_budget.h"
#include "pkg_core/pkg_core.h"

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

  // Charges `count` more rows of `length` values each for a table that holds `rowsBefore` rows; throws when
  // the table would pass its row limit or the reading its memory budget.
  void addRows(std::int64_t rowsBefore, std::int64_t count, std::int64_t length) {
    if (count <= 0) return;
    if (count > kMaxTableRows - rowsBefore) fail("more than " + std::to_string(kMaxTableRows) + " rows");
    checkRowLength(length);
    const auto rows = static_cast<std::uint64_t>(count);
    const auto cells = rows * static_cast<std::uint64_t>(length);
    budget_.charge(decodedRowsBytes(rows, cells));
    cells_ += cells;
  }

  // Charges the cells that cutting and padding the table to maxRows x maxCols adds; throws past the budget.
  void checkGrid(std::int64_t maxRows, std::int64_t maxCols) {
    const auto grid = static_cast<std::uint64_t>(maxRows) * static_cast<std::uint64_t>(maxCols);
    if (grid > cells_) {
      budget_.charge((grid - cells_) * kDecodedCellBytes);
      cells_ = grid;
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw LimitExceeded("Table " + text::quoteInput(name_) + " is too large: " + what);
  }

  std::string name_;
  DecodeBudget& budget_;
  std::uint64_t cells_ = 0;  // cells charged so far
};

}  // namespace qv::detail
