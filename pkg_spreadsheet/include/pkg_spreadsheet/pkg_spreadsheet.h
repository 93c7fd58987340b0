// pkg_spreadsheet: workbooks of sheets of text cells with per-cell styles, read from XLSX, XLSM, ODS, CSV
// and TSV files, edited cell by cell and row by row, and written as TSV files.
#pragma once

#include <cstdint>

#include "../../src/limits.h"
#include "../../src/sheet.h"
#include "../../src/spreadsheet.h"
#include "../../src/util/csv.h"
#include "../../src/vo/index.h"
#include "../../src/vo/style.h"

namespace qv {

// The most rows of a sheet that the package reads: the grid of the common spreadsheet programs.
inline constexpr std::int64_t kMaxSheetRows = detail::kMaxTableRows;

}  // namespace qv
