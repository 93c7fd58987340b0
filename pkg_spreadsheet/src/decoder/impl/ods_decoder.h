// OdsDecoder: decodes an OpenDocument spreadsheet from its "content.xml": every table, with the background
// colours of the automatic cell styles. Made by SpreadsheetDecoder::decodeBytes; the constructor does all
// the work. Trailing empty rows and cells are dropped before their repetition counts are read, so the
// filler that office programs write after the data costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pkg_spreadsheet/src/decoder/decoder_base.h"

namespace pugi {
class xml_node;
}

namespace qv {

class OdsDecoder : public SpreadsheetDecoder {
 public:
  // Decodes every table of the workbook in `archive`, which is read only during construction. Throws on
  // the first error; see SpreadsheetDecoder::decodeBytes.
  explicit OdsDecoder(detail::ZipArchive& archive);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct TableState;

  void parseContent(detail::ZipArchive& archive);
  void parseStyles(pugi::xml_node document);
  void parseTable(pugi::xml_node tableElement, const std::string& name);
  void parseRow(pugi::xml_node row, TableState& state);
  static std::vector<pugi::xml_node> findCells(pugi::xml_node row);
  static std::int64_t getRowRepeated(pugi::xml_node row);
  static std::int64_t getCellRepeated(pugi::xml_node cell);
  static CellValue readCell(pugi::xml_node cell);
  static std::string readString(pugi::xml_node element);

  std::unordered_map<std::string, CellStyle, NameHash, std::equal_to<>> cellStylesByName_;
};

}  // namespace qv
