// XlsxDecoder: decodes an XLSX or XLSM workbook (SpreadsheetML) into tables, sheet by sheet in workbook
// order, each cell valued by its type and number format and coloured by its cell format's fill.
// Made by SpreadsheetDecoder::decodeBytes; the constructor does all the work.
//
// Also the cell-reference helpers: cellCoordsFromCellId("AB12") == {28, 12}, and from column_letters.h,
// lettersToNumeric("AA") == 27.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../decoder_base.h"
#include "column_letters.h"
#include "local_time.h"

namespace pugi {
class xml_node;
}

namespace qv {

namespace detail {
class DecodeBudget;
class XmlDocument;
class TableGuard;
}  // namespace detail

// The column and the row (both from 1) of a cell reference such as "B3"; letters may be small. Throws
// qv::FormatException when the part after the letters is not a decimal integer ("$A$1" included).
std::vector<std::int64_t> cellCoordsFromCellId(std::string_view cellId);

class XlsxDecoder : public SpreadsheetDecoder {
 public:
  // Decodes every sheet of the workbook in `archive` within `budget`; both are used only during
  // construction. Throws on the first error; see SpreadsheetDecoder::decodeBytes.
  XlsxDecoder(detail::ZipArchive& archive, detail::DecodeBudget& budget);
  ~XlsxDecoder() override;

 private:
  // How a number cell of one cell format reads.
  enum class NumberKind { number, oneDecimal, text, dateTime, time };
  struct TableState;

  void parseRelations();
  void parseFormattingIndexes();
  void parseNumberFormatting();
  void parseColors();
  void parsePatternFills();
  void parseCellStyleDefinitions();
  void parseSharedStrings();
  void parseContent();

  std::string parseSharedString(pugi::xml_node item) const;
  // Worksheet member -> the position in tables_ of the table decoded from it, so that sheets naming one
  // member share one decoding.
  struct DecodedMembers {
    std::unordered_map<std::string, std::size_t> byMember;
    std::vector<std::string> memberOfEntry;  // by position in tables_: the member its table came from
  };

  void parseTable(pugi::xml_node sheet, DecodedMembers& decoded);
  void parseRow(pugi::xml_node row, TableState& state);
  // The attributes of a cell element that decoding reads; throws when its reference "r" is missing.
  struct CellAttributes {
    std::optional<std::string_view> reference, type, styleIndex;
  };
  static CellAttributes cellAttributes(pugi::xml_node cell, const TableState& state);
  // Appends the cell's value and style to the row being decoded, padding the row up to its column.
  void parseCell(pugi::xml_node cell, TableState& state, std::vector<CellValue>& values,
                 std::vector<StyleRef>& styles);
  // The value of a cell element that has content, by its type.
  CellValue cellValue(pugi::xml_node cell, const CellAttributes& attributes) const;
  // The table's reference to the style of cell format `styleIndex`, the default style when there is none.
  StyleRef cellStyle(std::optional<std::string_view> styleIndex, TableState& state) const;
  CellValue parseNumberCell(pugi::xml_node cell, std::optional<std::string_view> styleIndex) const;
  NumberKind numberKindOf(std::int64_t formatId) const;
  std::string colorText(pugi::xml_node color) const;
  std::int64_t getColorIndex(pugi::xml_node xf) const;
  std::unique_ptr<detail::XmlDocument> readMember(const std::string& path) const;
  // The member at `path` parsed within the budget; an empty text when `path` is missing.
  std::unique_ptr<detail::XmlDocument> readRequiredMember(const std::string& path) const;
  // Rethrows the error in flight with the member, sheet and cell (or row) appended where the message has
  // no fixed text.
  [[noreturn]] static void rethrowAt(const TableState& state, pugi::xml_node cell, pugi::xml_node row);

  detail::ZipArchive& archive_;
  detail::DecodeBudget& budget_;
  std::vector<std::int64_t> numFormatIds_;
  // How number cells of each cell format read, worked out once from the two number-format lists.
  std::vector<NumberKind> numberKinds_;
  // Id -> format code; an entry without a code reads by its id.
  std::unordered_map<std::int64_t, std::optional<std::string>> customNumFormats_;
  std::vector<std::string> sharedStrings_;
  std::unordered_map<std::string, std::string> worksheetTargets_;
  std::vector<std::string> indexedColors_;
  std::vector<std::string> patternBackgrounds_;
  std::vector<CellStyle> xfCellStyles_;
  std::optional<std::string> stylesTarget_;
  std::optional<std::string> sharedStringsTarget_;
  mutable detail::SerialClock clock_;
  // The styles member, parsed once for the six style steps and dropped after them.
  std::unique_ptr<detail::XmlDocument> styles_;
};

}  // namespace qv
