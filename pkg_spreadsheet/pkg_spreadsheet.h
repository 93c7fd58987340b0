// pkg_spreadsheet: workbooks of sheets of text cells with per-cell styles, read from XLSX, XLSM, ODS, CSV
// and TSV files, edited cell by cell and row by row, and written as TSV files.
#pragma once

#include "pkg_spreadsheet/src/sheet.h"
#include "pkg_spreadsheet/src/spreadsheet.h"
#include "pkg_spreadsheet/src/util/csv.h"
#include "pkg_spreadsheet/src/vo/index.h"
#include "pkg_spreadsheet/src/vo/style.h"
