// SpreadsheetTable: one decoded sheet. Rows of cell values with parallel rows of style references; once
// decoding is done both hold exactly maxRows rows of exactly maxCols entries.
//
//   for (std::size_t i = 0; i < table.rows.size(); ++i)
//     for (std::size_t j = 0; j < table.rows[i].size(); ++j) {
//       const qv::CellValue& value = table.rows[i][j];
//       const qv::CellStyle* style = table.styleAt(i, j);   // nullptr: no style
//     }
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cell_style.h"
#include "pkg_core/pkg_core.h"

namespace qv {

// A decoded cell value; monostate is "absent".
using CellValue = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

// Appends `count` copies of `value`, by assignment as copyByAssignment (pkg_core) copies rows: when the copy
// of a text runs out of memory, the copy constructor of std::variant in gcc 12's library crashes.
inline void appendCopies(std::vector<CellValue>& values, std::size_t count, const CellValue& value) {
  const std::size_t size = values.size();
  values.resize(size + count);
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(size), values.end(), value);
}

// A style entry of rowStyles: kNoStyle, or 1 + an index into SpreadsheetTable::styles. Cells share the few
// distinct styles of a table, so a style entry costs four bytes instead of two texts.
using StyleRef = std::uint32_t;
inline constexpr StyleRef kNoStyle = 0;

struct SpreadsheetTable {
  std::vector<std::vector<CellValue>> rows;
  std::vector<std::vector<StyleRef>> rowStyles;
  std::int64_t maxRows = 0;
  std::int64_t maxCols = 0;
  // The distinct styles that rowStyles refers to.
  std::vector<CellStyle> styles;

  // The style at row i, column j, or nullptr when there is none (outside rowStyles, or absent).
  const CellStyle* styleAt(std::size_t i, std::size_t j) const {
    if (i >= rowStyles.size() || j >= rowStyles[i].size()) return nullptr;
    const StyleRef ref = rowStyles[i][j];
    return ref == kNoStyle ? nullptr : &styles[ref - 1];
  }

  // Adds `style` to styles and returns its reference.
  StyleRef addStyle(const CellStyle& style) {
    styles.push_back(style);
    return static_cast<StyleRef>(styles.size());
  }
};

// A copy of `table` whose values are copied by assignment (copyByAssignment).
inline SpreadsheetTable copyOfTable(const SpreadsheetTable& table) {
  SpreadsheetTable copy;
  copy.rows.reserve(table.rows.size());
  for (const auto& row : table.rows) copy.rows.push_back(copyByAssignment(row));
  copy.rowStyles = table.rowStyles;
  copy.maxRows = table.maxRows;
  copy.maxCols = table.maxCols;
  copy.styles = table.styles;
  return copy;
}

}  // namespace qv
