// The office decoder: XLSX, XLSM and ODS workbooks decoded from their bytes into tables of cell values with
// per-cell colours.
//
//   auto decoder = qv::SpreadsheetDecoder::decodeBytes(qv::fileio::readBytes("book.xlsx"));
//   for (const auto& [name, table] : decoder->tables()) {
//     // table.rows[i][j] is a qv::CellValue; table.styleAt(i, j) its qv::CellStyle or nullptr
//   }
#pragma once

#include "decoder_base.h"
#include "models/cell_style.h"
#include "models/spreadsheet_table.h"
