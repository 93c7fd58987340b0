// OdsDecoder: decodes an OpenDocument spreadsheet from its "content.xml": every table, with the background
// colours of the automatic cell styles. Made by SpreadsheetDecoder::decodeBytes; the constructor does all
// the work. Trailing empty rows and cells are dropped before their repetition counts are read, so the
// filler that office programs write after the data costs nothing. A table nested in another one adds its
// rows to every table around it; each such row is decoded once and copied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../decoder_base.h"
#include "local_time.h"

namespace pugi {
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace qv {

namespace detail {
class DecodeBudget;
}

class OdsDecoder : public SpreadsheetDecoder {
 public:
  // Decodes every table of the workbook in `archive` within `budget`; both are used only during
  // construction. Throws on the first error; see SpreadsheetDecoder::decodeBytes.
  OdsDecoder(detail::ZipArchive& archive, detail::DecodeBudget& budget);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct TableState;
  // One row element decoded, before its own repetition: values and styles with the cells' repetitions.
  struct DecodedRow {
    std::vector<CellValue> values;
    // The cells' styles as runs: a style and how many cells in a row have it, so that a repeated cell is
    // looked up in a table's style pool once.
    std::vector<std::pair<const CellStyle*, std::size_t>> styleRuns;
    std::int64_t filledLength = 0;  // the row's length right after its last present value
    std::uint64_t textBytes = 0;
    std::int64_t repeat = 1;
  };

  void parseContent(detail::ZipArchive& archive);
  void parseStyles(pugi::xml_node document);
  void parseTable(const std::string& name, const std::vector<pugi::xml_node>& rows);
  bool isEmptyRowElement(pugi::xml_node row, TableState& state, const std::vector<pugi::xml_node>& rows,
                         std::size_t position);
  DecodedRow decodeRow(pugi::xml_node row, TableState& state);
  void appendRow(DecodedRow& row, bool keep, TableState& state);
  static std::vector<pugi::xml_node> findCells(pugi::xml_node row);
  static std::int64_t getRowRepeated(pugi::xml_node row);
  static std::int64_t getCellRepeated(pugi::xml_node cell);
  CellValue readCell(pugi::xml_node cell);
  static std::string readString(pugi::xml_node element);

  detail::DecodeBudget& budget_;
  std::unordered_map<std::string, CellStyle, NameHash, std::equal_to<>> cellStylesByName_;
  detail::SerialClock clock_;
  // Rows of nested tables, decoded once for all the tables that hold them; used only when tables nest.
  bool nested_ = false;
  std::unordered_map<pugi::xml_node_struct*, bool> emptyRows_;
  std::unordered_map<pugi::xml_node_struct*, DecodedRow> decodedRows_;
};

}  // namespace qv
