// SpreadsheetDecoder: the base of the XLSX and ODS decoders, the counting and normalising they share, and
// the format choice by archive content.
//
//   auto decoder = qv::SpreadsheetDecoder::decodeBytes(bytes);   // throws on a bad workbook
//   for (auto& [name, table] : decoder->tables()) { ... }        // workbook order
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../limits.h"
#include "models/spreadsheet_table.h"

namespace qv {

namespace detail {
class ZipArchive;
class DecodeBudget;
}  // namespace detail

class SpreadsheetDecoder {
 public:
  // Sheet name -> table, in the order the decoder first met each name.
  using Tables = std::vector<std::pair<std::string, SpreadsheetTable>>;

  virtual ~SpreadsheetDecoder() = default;

  // Decodes a whole XLSX, XLSM or ODS workbook from its bytes, chosen by the archive's members as the
  // formats table says: a "mimetype" member equal to the ODS MIME type means ODS; no "mimetype" but
  // "xl/workbook.xml" means XLSX.
  // Throws qv::UnsupportedError("Spreadsheet format unsupported") when no format is recognised, and
  // qv::FormatException for bytes that are not a ZIP archive (no bytes at all included) or an archive with
  // two members of the same path; every error of the decoders passes unchanged.
  static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes);

  // The same within the given workbook budgets; the overload above takes those for the size of `bytes`. A
  // workbook past a limit of pkg_spreadsheet/src/limits.h, or one that memory cannot hold, ends in a
  // qv::FormatException naming the limit and the member being read.
  static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes,
                                                         const detail::DecodeLimits& limits);
  // The same within `budget`, which a reader keeps to charge what it builds from the tables.
  static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes,
                                                         detail::DecodeBudget& budget);

  // The decoded tables themselves, not a copy.
  Tables& tables() noexcept { return tables_; }
  const Tables& tables() const noexcept { return tables_; }

 protected:
  SpreadsheetDecoder() = default;

  // Puts a new empty table under `name`: a name already present keeps its place and gets the new table.
  SpreadsheetTable& putTable(const std::string& name);
  // The position in tables() of the entry named `name`, or none; for use while decoding.
  std::optional<std::size_t> tableIndexOf(const std::string& name) const;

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
  // Name -> position in tables_, kept while decoding so that a workbook of many sheets costs no search.
  std::unordered_map<std::string, std::size_t> tableIndex_;
  // Extension -> MIME type of the office workbooks ("ods", "xlsx"), built on first use from the formats
  // table (pkg_spreadsheet/src/input_formats.h).
  static const std::map<std::string, std::string>& spreasheetExtensionMap();
  // The decoder for the archive's format, recognised by the members the formats table names; throws
  // UnsupportedError when there is none.
  static std::unique_ptr<SpreadsheetDecoder> newSpreadsheetDecoder(detail::ZipArchive& archive,
                                                                   detail::DecodeBudget& budget);
};

}  // namespace qv
