// SpreadsheetDecoder: the base of the XLSX and ODS decoders and the format choice by archive content.
//
//   auto decoder = qv::SpreadsheetDecoder::decodeBytes(bytes);   // throws on a bad workbook
//   for (auto& [name, table] : decoder->tables()) { ... }        // workbook order
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg_spreadsheet/src/decoder/models/spreadsheet_table.h"

namespace qv {

class SpreadsheetDecoder {
 public:
  // Sheet name -> table, in the order the decoder first met each name.
  using Tables = std::vector<std::pair<std::string, SpreadsheetTable>>;

  virtual ~SpreadsheetDecoder() = default;

  // Decodes a whole XLSX, XLSM or ODS workbook from its bytes, chosen by the archive's members.
  // Throws qv::UnsupportedError("Spreadsheet format unsupported") when no format is recognised.
  static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes);

  // The decoded tables themselves, not a copy.
  Tables& tables() noexcept { return tables_; }
  const Tables& tables() const noexcept { return tables_; }

 protected:
  Tables tables_;
};

}  // namespace qv
