/*
 * Returns a row's cell only when it exists; a column at or past the row's size raises RangeError
 * naming the column and the cell count.
 */
#include "row_cell.h"

#include "pkg_core/pkg_core.h"

namespace qv {

const std::string& cellAt(const std::vector<std::string>& row, std::size_t column) {
  if (column >= row.size()) {
    throw RangeError("Invalid column index: " + std::to_string(column) + " (the row holds " +
                     std::to_string(row.size()) + " cells)");
  }
  return row[column];
}

}  // namespace qv
