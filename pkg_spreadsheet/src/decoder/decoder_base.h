// SpreadsheetDecoder: the base of the XLSX and ODS decoders, the counting and normalising they share, and
// the format choice by archive content.
//
//   auto decoder = qv::SpreadsheetDecoder::decodeBytes(bytes);   // throws on a bad workbook
//   for (auto& [name, table] : decoder->tables()) { ... }        // workbook order
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg_spreadsheet/src/decoder/models/spreadsheet_table.h"

namespace qv {

namespace detail {
class ZipArchive;
}

class SpreadsheetDecoder {
 public:
  // Sheet name -> table, in the order the decoder first met each name.
  using Tables = std::vector<std::pair<std::string, SpreadsheetTable>>;

  virtual ~SpreadsheetDecoder() = default;

  // Decodes a whole XLSX, XLSM or ODS workbook from its bytes, chosen by the archive's members: a
  // "mimetype" member equal to the ODS MIME type means ODS; no "mimetype" but "xl/workbook.xml" means XLSX.
  // Throws qv::UnsupportedError("Spreadsheet format unsupported") when no format is recognised, and
  // qv::FormatException for bytes that are not a ZIP archive (no bytes at all included) or an archive with
  // two members of the same path; every error of the decoders passes unchanged.
  static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes);

  // The decoded tables themselves, not a copy.
  Tables& tables() noexcept { return tables_; }
  const Tables& tables() const noexcept { return tables_; }

 protected:
  SpreadsheetDecoder() = default;

  // Puts a new empty table under `name`: a name already present keeps its place and gets the new table.
  SpreadsheetTable& putTable(const std::string& name);

  // True when every value of `row` is absent (an empty row included).
  static bool isEmptyRow(const std::vector<CellValue>& row);
  static bool isNotEmptyRow(const std::vector<CellValue>& row) { return !isEmptyRow(row); }
  // Called once `row` has been appended to the table's rows: a row with a value raises maxRows to the
  // number of rows.
  static void countFilledRow(SpreadsheetTable& table, const std::vector<CellValue>& row);
  // Called once `value` has been appended to `row`: a present value raises maxCols to the row's length.
  static void countFilledColumn(SpreadsheetTable& table, const std::vector<CellValue>& row,
                                const CellValue& value);
  // Cuts or pads rows and rowStyles to exactly maxRows rows of exactly maxCols entries.
  static void normalizeTable(SpreadsheetTable& table);

  Tables tables_;

 private:
  // Extension -> MIME type of the office workbooks ("ods", "xlsx"), built on first use.
  static const std::map<std::string, std::string>& spreasheetExtensionMap();
  // The decoder for the archive's format; throws UnsupportedError when there is none.
  static std::unique_ptr<SpreadsheetDecoder> newSpreadsheetDecoder(detail::ZipArchive& archive);
};

}  // namespace qv
