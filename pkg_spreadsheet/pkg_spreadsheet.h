// pkg_spreadsheet: workbooks of sheets of text cells with per-cell styles, read from XLSX, XLSM, ODS, CSV
// and TSV files, edited cell by cell and row by row, and written as TSV files.
#pragma once

#include <cstdint>

#include "pkg_spreadsheet/src/limits.h"
#include "pkg_spreadsheet/src/sheet.h"
#include "pkg_spreadsheet/src/spreadsheet.h"
#include "pkg_spreadsheet/src/util/csv.h"
#include "pkg_spreadsheet/src/vo/index.h"
#include "pkg_spreadsheet/src/vo/style.h"

namespace qv {

// The most rows of a sheet that the package reads: the grid of the common spreadsheet programs.
inline constexpr std::int64_t kMaxSheetRows = detail::kMaxTableRows;

}  // namespace qv
