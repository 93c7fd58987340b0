/*
 * Decodes an XLSX workbook into tables. The constructor first reads the workbook relationships to
 * find the styles, worksheet and shared-string members. It then turns the styles into per-format
 * number kinds and background colours, in an order each step depends on, drops the styles
 * document, and loads the shared strings. Last, it walks the workbook's sheet elements and decodes
 * each worksheet row by row into a table, or copies an earlier table when two sheets point at the
 * same member. Row counts, padding and every text are charged to the DecodeBudget as they are
 * built.
 */
#include "xlsx_decoder.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <utility>
#include <variant>

#include "column_letters.h"
#include "decode_budget.h"
#include "error_place.h"
#include "number_reading.h"
#include "pkg_core/pkg_core.h"
#include "table_guard.h"
#include "xml_document.h"
#include "zip_archive.h"

namespace qv {

namespace {

constexpr std::string_view kRelationshipsPath = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kWorkbookPath = "xl/workbook.xml";
// Namespace of the r:id attribute that links a workbook's sheet element to its worksheet
// relationship.
constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kStylesType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr std::string_view kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr std::string_view kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
// Background given to cell formats whose fill resolves to nothing usable, and to fill indexes past
// both lists.
constexpr const char* kWhite = "FFFFFFFF";

// The default indexed colours of SpreadsheetML; 8 to 15 repeat 0 to 7.
constexpr std::array<const char*, 64> kDefaultPalette{
    "FF000000", "FFFFFFFF", "FFFF0000", "FF00FF00", "FF0000FF", "FFFFFF00", "FFFF00FF", "FF00FFFF",
    "FF000000", "FFFFFFFF", "FFFF0000", "FF00FF00", "FF0000FF", "FFFFFF00", "FFFF00FF", "FF00FFFF",
    "FF800000", "FF008000", "FF000080", "FF808000", "FF800080", "FF008080", "FFC0C0C0", "FF808080",
    "FF9999FF", "FF993366", "FFFFFFCC", "FFCCFFFF", "FF660066", "FFFF8080", "FF0066CC", "FFCCCCFF",
    "FF000080", "FFFF00FF", "FFFFFF00", "FF00FFFF", "FF800080", "FF800000", "FF008080", "FF0000FF",
    "FF00CCFF", "FFCCFFFF", "FFCCFFCC", "FFFFFF99", "FF99CCFF", "FFFF99CC", "FFCC99FF", "FFFFCC99",
    "FF3366FF", "FF33CCCC", "FF99CC00", "FFFFCC00", "FFFF9900", "FFFF6600", "FF666699", "FF969696",
    "FF003366", "FF339966", "FF003300", "FF333300", "FF993300", "FF993366", "FF333399", "FF333333",
};

using detail::readInteger;
using detail::readNumber;
using detail::requiredAttribute;

CellValue toCellValue(const detail::SerialNumber& number) {
  // An integer serial stays an integer cell; any other serial becomes a double.
  if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer;
  return std::get<double>(number);
}

// The first child element v of a cell; throws "No element" when there is none.
pugi::xml_node firstV(pugi::xml_node cell) {
  // The cell's v element need not be its first child: nextElement starts the search at the first
  // child.
  const pugi::xml_node v = detail::nextElement(cell.first_child(), "v");
  if (!v) detail::throwNoElement("v");
  return v;
}

}  // namespace

namespace {

// The column of a cell reference, as cellCoordsFromCellId gives it, without building texts for the common
// form of ASCII letters followed by the row number.
std::int64_t columnOfCellId(std::string_view cellId) {
  // Fast path for references whose leading letters are followed by a plain number. For example,
  // "AB12" has 2 letters and row text "12", which parses, so the column comes straight from "AB".
  // A reference like "A1B" has a letter in its row text and falls back to the full parse, which
  // also raises that parse's error.
  const std::size_t letters = detail::leadingLetters(cellId);
  const std::string_view rowText = cellId.substr(letters);
  bool plain = true;
  for (const char c : rowText) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || detail::letterOnly(u)) plain = false;
  }
  // The row number is parsed only to check that the fast path is valid; its value is discarded
  // here.
  if (!plain || !text::parseInt(rowText)) return cellCoordsFromCellId(cellId)[0];
  return lettersToNumeric(cellId.substr(0, letters));
}

}  // namespace

// Gathers every letter in the reference, wherever it stands, as the column text. It takes the row
// as the text after as many characters as letters were found, and throws FormatException when that
// row text is not an integer. Returns {column, row}.
std::vector<std::int64_t> cellCoordsFromCellId(std::string_view cellId) {
  std::string letters;
  if (text::isAscii(cellId)) {
    for (char c : cellId) {
      if (const char32_t letter = detail::letterOnly(static_cast<unsigned char>(c)))
        letters.push_back(char(letter));
    }
  } else {
    const std::u16string units = text::toUtf16(cellId);
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      // A UTF-16 surrogate pair is stepped over as a single position.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) ++i;  // a pair is one non-letter
      if (const char32_t letter = detail::letterOnly(c)) letters.push_back(char(letter));
    }
  }
  const std::string rowText = StringExtension::getRange(cellId, static_cast<std::int64_t>(letters.size()));
  const auto row = text::parseInt(rowText);
  if (!row) throw FormatException("Invalid cell reference: " + text::quoteInput(cellId));
  return {lettersToNumeric(letters), *row};
}

// What one table being decoded needs beside the table: its limits and its share of the cell styles.
struct XlsxDecoder::TableState {
  SpreadsheetTable& table;
  detail::TableGuard guard;
  std::string name;
  std::string member;
  // Indexed like xfCellStyles_, so that each cell format adds its style to the table at most once.
  std::vector<StyleRef> xfRefs;  // cell format -> the table's reference, kNoStyle until first used
  StyleRef defaultRef = kNoStyle;
  // Length of the last non-empty row, used to reserve the next row's vectors.
  std::size_t lastRowLength = 0;

  // Adds the default style to the table on first use only, so a table whose cells all have valid
  // formats never holds it.
  StyleRef defaultStyle() {
    if (defaultRef == kNoStyle) defaultRef = table.addStyle(CellStyle::defaultStyle());
    return defaultRef;
  }
};

XlsxDecoder::XlsxDecoder(detail::ZipArchive& archive, detail::DecodeBudget& budget)
    : archive_(archive), budget_(budget) {
  // The order matters. numberKinds_ is built from numFormatIds_. colorText and
  // parseCellStyleDefinitions read indexedColors_. Fill indexes resolve against
  // patternBackgrounds_. Cell values use the shared strings and number kinds.
  parseRelations();
  // Without a styles relationship, styles_ stays null and each style parser returns early or keeps
  // the defaults.
  if (stylesTarget_) styles_ = readMember("xl/" + *stylesTarget_);
  try {
    parseFormattingIndexes();
    parseNumberFormatting();
    parseColors();
    parsePatternFills();
    parseCellStyleDefinitions();
  } catch (const Error&) {
    // Any style error is rethrown with the styles member named as its place.
    detail::rethrowWithPlace("member " + text::quoteInput("xl/" + stylesTarget_.value_or("")));
  }
  // Frees the styles tree once all the lookup tables are built; nothing later reads it.
  styles_.reset();
  parseSharedStrings();
  parseContent();
}

XlsxDecoder::~XlsxDecoder() = default;

std::unique_ptr<detail::XmlDocument> XlsxDecoder::readMember(const std::string& path) const {
  // A missing member gives nullptr, which lets optional parts such as relationships and shared
  // strings be skipped.
  const auto index = archive_.find(path);
  if (!index) return nullptr;
  // Set before reading, so that errors raised while inflating or parsing name this member.
  budget_.setPlace(path);
  return std::make_unique<detail::XmlDocument>(archive_.read(*index, &budget_.inflate()), path, &budget_);
}

// Unlike readMember, this never returns null: a missing member is handed on as an empty buffer.
std::unique_ptr<detail::XmlDocument> XlsxDecoder::readRequiredMember(const std::string& path) const {
  const auto index = archive_.find(path);
  budget_.setPlace(path);
  return std::make_unique<detail::XmlDocument>(
      index ? archive_.read(*index, &budget_.inflate()) : detail::MemberBuffer(), path, &budget_);
}

void XlsxDecoder::parseRelations() {
  const auto document = readMember(std::string(kRelationshipsPath));
  if (!document) return;
  // Relationships without a Type are ignored. For styles and shared strings a later relationship
  // replaces an earlier one, and one without Target clears the target. A worksheet relationship
  // must have both Id and Target, or reading throws.
  detail::forEachDescendant(document->root(), "Relationship", [&](pugi::xml_node relation) {
    const auto type = detail::attribute(relation, "Type");
    if (!type) return;
    const auto target = detail::attribute(relation, "Target");
    if (*type == kStylesType) {
      stylesTarget_ = target ? std::optional<std::string>(*target) : std::nullopt;
    } else if (*type == kWorksheetType) {
      const std::string_view id = requiredAttribute(relation, "Id", kRelationshipsPath);
      worksheetTargets_[std::string(id)] =
          std::string(requiredAttribute(relation, "Target", kRelationshipsPath));
    } else if (*type == kSharedStringsType) {
      sharedStringsTarget_ = target ? std::optional<std::string>(*target) : std::nullopt;
    }
  });
}

// One entry per xf of the first cellXfs, in order, so that a cell's s attribute indexes it
// directly. A missing numFmtId counts as 0.
void XlsxDecoder::parseFormattingIndexes() {
  if (!styles_) return;
  const pugi::xml_node cellXfs = detail::firstDescendant(styles_->root(), "cellXfs");
  for (pugi::xml_node xf = cellXfs.child("xf"); xf; xf = xf.next_sibling("xf")) {
    const auto id = detail::attribute(xf, "numFmtId");
    numFormatIds_.push_back(id ? readInteger(*id) : 0);
  }
}

void XlsxDecoder::parseNumberFormatting() {
  if (styles_) {
    if (const pugi::xml_node numFmts = detail::findDescendant(styles_->root(), "numFmts")) {
      for (pugi::xml_node format = numFmts.child("numFmt"); format; format = format.next_sibling("numFmt")) {
        const auto id = detail::attribute(format, "numFmtId");
        if (!id) continue;
        const auto code = detail::attribute(format, "formatCode");
        // A repeated id keeps its last code. A numFmt without formatCode is stored as empty and
        // then classified by its id alone.
        customNumFormats_[readInteger(*id)] = code ? std::optional<std::string>(*code) : std::nullopt;
      }
    }
  }
  // numberKinds_ stays parallel to numFormatIds_, so parseNumberCell can look up a cell's kind by
  // its s index.
  numberKinds_.reserve(numFormatIds_.size());
  for (const std::int64_t id : numFormatIds_) numberKinds_.push_back(numberKindOf(id));
}

// Some exact custom codes decide the kind directly. Two date and time codes are mapped to the
// built-in ids 14 and 18. A code containing "#0" counts as a number. Any other id is checked
// against the built-in date ranges. For example, custom id 164 "yyyy-mm-dd" falls through as id
// 164 and is read as a number, while built-in id 22 is dateTime and 46 is time.
XlsxDecoder::NumberKind XlsxDecoder::numberKindOf(std::int64_t formatId) const {
  std::int64_t id = formatId;
  const auto custom = customNumFormats_.find(formatId);
  if (custom != customNumFormats_.end() && custom->second) {
    const std::string& code = *custom->second;
    if (code == "General") return NumberKind::number;
    if (code == "0.0") return NumberKind::oneDecimal;
    if (code == "@") return NumberKind::text;
    if (code == "dd/mm/yy" || code == "dd/mm/yyyy")
      id = 14;
    else if (code == "hh:mm:ss")
      id = 18;
    else if (code.find("#0") != std::string::npos)
      return NumberKind::number;
  }
  if ((id >= 14 && id <= 17) || id == 22) return NumberKind::dateTime;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberKind::time;
  return NumberKind::number;
}

void XlsxDecoder::parseColors() {
  if (styles_) {
    if (const pugi::xml_node colors = detail::findDescendant(styles_->root(), "indexedColors")) {
      for (pugi::xml_node color = colors.child("rgbColor"); color; color = color.next_sibling("rgbColor")) {
        const auto rgb = detail::attribute(color, "rgb");
        // An rgbColor without rgb keeps its slot as "null", so later indexes do not shift.
        indexedColors_.emplace_back(rgb ? *rgb : "null");
      }
    }
  }
  // A short list of its own extends the defaults; 64 or more replace them.
  if (indexedColors_.size() < kDefaultPalette.size()) {
    // The defaults go in front of a short list. With 10 entries of its own the list grows to 74,
    // and index 64 is its first entry.
    indexedColors_.insert(indexedColors_.begin(), kDefaultPalette.begin(), kDefaultPalette.end());
  }
}

// An rgb attribute wins over indexed. An indexed value inside the palette gives that colour. One
// outside it, or one that is not decimal, is returned as its own text. With neither attribute the
// result is "null".
std::string XlsxDecoder::colorText(pugi::xml_node color) const {
  if (const auto rgb = detail::attribute(color, "rgb")) return std::string(*rgb);
  const auto indexed = detail::attribute(color, "indexed");
  if (!indexed) return "null";
  const std::int64_t index = text::parseIntRadix(*indexed, 10).value_or(-1);
  if (index >= 0 && index < static_cast<std::int64_t>(indexedColors_.size())) return indexedColors_[index];
  return std::string(*indexed);
}

void XlsxDecoder::parsePatternFills() {
  if (!styles_) return;
  // Each patternFill adds as many background entries as the entries it contributes. A childless
  // fill adds its patternType, or "null". Otherwise it adds one entry per bgColor child, so a fill
  // whose children include no bgColor adds none.
  detail::forEachDescendant(styles_->root(), "patternFill", [&](pugi::xml_node fill) {
    if (!fill.first_child()) {
      const auto type = detail::attribute(fill, "patternType");
      patternBackgrounds_.emplace_back(type ? *type : "null");
      return;
    }
    for (pugi::xml_node color = fill.child("bgColor"); color; color = color.next_sibling("bgColor")) {
      patternBackgrounds_.push_back(colorText(color));
    }
  });
}

// A missing fillId gives 0. A trimmed decimal value gives itself. A non-numeric value gives 1 only
// for "true" in any case, and 0 otherwise.
std::int64_t XlsxDecoder::getColorIndex(pugi::xml_node xf) const {
  const auto fillId = detail::attribute(xf, "fillId");
  if (!fillId) return 0;
  const std::string trimmed = text::trim(*fillId);
  if (const auto index = text::parseIntRadix(trimmed, 10)) return *index;
  return StringExtension::equalsIgnoreCase(trimmed, "true") ? 1 : 0;
}

void XlsxDecoder::parseCellStyleDefinitions() {
  // Without cellStyleXfs no styles are built, and every cellStyle lookup falls back to the table's
  // default style.
  if (!styles_ || !detail::findDescendant(styles_->root(), "cellStyleXfs")) return;
  const pugi::xml_node cellXfs = detail::firstDescendant(styles_->root(), "cellXfs");
  const auto fills = static_cast<std::int64_t>(patternBackgrounds_.size());
  const auto palette = static_cast<std::int64_t>(indexedColors_.size());
  for (pugi::xml_node xf = cellXfs.child("xf"); xf; xf = xf.next_sibling("xf")) {
    const std::int64_t index = getColorIndex(xf);
    if (index < 0) throw RangeError("Invalid fill index: " + std::to_string(index));
    // The fill index picks a pattern background when it is below the fill count. If it is not, the
    // same index picks a palette colour, or white past both lists. For example, fillId 0 on a
    // childless patternFill with patternType "none" gives "none", which becomes white below.
    std::string background = index < fills     ? patternBackgrounds_[index]
                             : index < palette ? indexedColors_[index]
                                               : kWhite;
    if (background == "none" || background.empty() || StringExtension::isInteger(background)) {
      background = kWhite;
    }
    // One style per xf, in the same order as numFormatIds_; the foreground is always the same.
    xfCellStyles_.push_back(CellStyle{"FF000000", std::move(background)});
  }
}

void XlsxDecoder::parseSharedStrings() {
  if (!sharedStringsTarget_) return;
  const auto document = readMember("xl/" + *sharedStringsTarget_);
  if (!document) return;
  detail::forEachDescendant(document->root(), "si", [&](pugi::xml_node item) {
    std::string text = parseSharedString(item);
    // Each stored string is charged its header and heap bytes once here. parseCell charges again
    // for every cell that copies it.
    budget_.charge(sizeof(std::string) + detail::textHeapBytes(text.size()));
    sharedStrings_.push_back(std::move(text));
  });
}

std::string XlsxDecoder::parseSharedString(pugi::xml_node item) const {
  std::string text;
  // Concatenates the plain character data of every t descendant of the item, in document order.
  detail::forEachDescendant(item, "t", [&](pugi::xml_node t) {
    for (pugi::xml_node child = t.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata) detail::appendNormalizedNewLines(text, child.value());
    }
  });
  return text;
}

void XlsxDecoder::parseContent() {
  const auto workbook = readRequiredMember(std::string(kWorkbookPath));
  // Shared by all sheets of this workbook, so that a worksheet member read once can be copied for
  // a later sheet.
  DecodedMembers decoded;
  detail::forEachDescendant(workbook->root(), "sheet",
                            [&](pugi::xml_node sheet) { parseTable(sheet, decoded); });
}

void XlsxDecoder::parseTable(pugi::xml_node sheet, DecodedMembers& decoded) {
  // Every sheet element counts against the budget, even one that is only copied.
  budget_.countSheet();
  const std::string name = text::trim(requiredAttribute(sheet, "name", kWorkbookPath));
  const auto id = detail::attributeNS(sheet, "id", kRelationshipsNs);
  if (!id) detail::throwMissingAttribute("r:id", "sheet", kWorkbookPath);
  const auto target = worksheetTargets_.find(std::string(*id));
  if (target == worksheetTargets_.end()) {
    throw FormatException("Sheet " + text::quoteInput(name) + " has no worksheet relationship " +
                          text::quoteInput(*id));
  }
  const std::string& path = target->second;
  // A leading '/' makes the target a path from the archive root; any other target is relative to
  // "xl/".
  const std::string member = !path.empty() && path[0] == '/' ? path.substr(1) : "xl/" + path;

  // A member decoded for an earlier sheet, whose table still stands in tables_, gives this sheet a copy.
  const auto earlier = decoded.byMember.find(member);
  // The memberOfEntry check makes sure the table at that position still comes from this member
  // before it is used as the copy's source.
  if (earlier != decoded.byMember.end() && decoded.memberOfEntry[earlier->second] == member) {
    const std::size_t source = earlier->second;
    const auto entry = tableIndexOf(name);
    if (entry && *entry == source) return;  // the same name again: decoding again gives the same table
    const SpreadsheetTable& original = tables_[source].second;
    budget_.setPlace(member, name);
    // The copy is charged like freshly decoded rows: its full grid of rows by maxCols, then the
    // heap bytes of every text value.
    const auto rows = static_cast<std::uint64_t>(original.rows.size());
    budget_.charge(detail::decodedRowsBytes(rows, rows * static_cast<std::uint64_t>(original.maxCols)));
    std::uint64_t text = 0;
    for (const auto& row : original.rows) {
      for (const CellValue& value : row) text += detail::textHeapBytes(value);
    }
    budget_.charge(text);
    SpreadsheetTable copy = copyOfTable(original);
    putTable(name) = std::move(copy);
    // The position is looked up after putTable, since putTable decides where the name's entry
    // stands.
    const std::size_t position = *tableIndexOf(name);
    decoded.memberOfEntry.resize(tables_.size());
    decoded.memberOfEntry[position] = member;
    return;
  }

  // Registers the table under its name before decoding, so byMember and memberOfEntry point at its
  // final position.
  TableState state{putTable(name), detail::TableGuard(name, budget_), name, member, {}, kNoStyle, 0};
  const std::size_t position = *tableIndexOf(name);
  decoded.memberOfEntry.resize(tables_.size());
  decoded.memberOfEntry[position] = member;
  decoded.byMember[member] = position;
  // Every cell format starts unreferenced in this table; cellStyle adds each one on first use.
  state.xfRefs.assign(xfCellStyles_.size(), kNoStyle);
  {
    // Kept in a block so the worksheet tree is freed before the grid check and normalization.
    const auto document = readRequiredMember(member);
    budget_.setPlace(member, name);
    pugi::xml_node sheetData;
    try {
      sheetData = detail::firstChild(detail::firstChild(document->root(), "worksheet"), "sheetData");
    } catch (const StateError&) {
      detail::rethrowWithPlace("member " + text::quoteInput(member) + ", sheet " + text::quoteInput(name));
    }
    for (pugi::xml_node row = detail::nextElement(sheetData.first_child(), "row"); row;
         row = detail::nextElement(row.next_sibling(), "row")) {
      parseRow(row, state);
    }
  }
  // Charges the padding that normalizing will add before normalizeTable builds it.
  state.guard.checkGrid(state.table.maxRows, state.table.maxCols);
  normalizeTable(state.table);
}

// Gives the most precise place available: the cell's reference, else the row's r, else just the
// member and sheet.
void XlsxDecoder::rethrowAt(const TableState& state, pugi::xml_node cell, pugi::xml_node row) {
  std::string place = "member " + text::quoteInput(state.member) + ", sheet " + text::quoteInput(state.name);
  if (const auto reference = cell ? detail::attribute(cell, "r") : std::nullopt) {
    place += ", cell " + text::excerpt(*reference);
  } else if (const auto number = detail::attribute(row, "r")) {
    place += ", row " + text::excerpt(*number);
  }
  detail::rethrowWithPlace(place);
}

void XlsxDecoder::parseRow(pugi::xml_node row, TableState& state) {
  std::vector<CellValue> values;
  std::vector<StyleRef> styles;
  values.reserve(state.lastRowLength);
  styles.reserve(state.lastRowLength);
  // Declared outside the loop so rethrowAt knows the failing cell. After the loop it is null, so
  // an error on the row's r names the row.
  pugi::xml_node cell;
  std::int64_t rowNumber = 0;
  try {
    for (cell = detail::nextElement(row.first_child(), "c"); cell;
         cell = detail::nextElement(cell.next_sibling(), "c")) {
      parseCell(cell, state, values, styles);
    }
    rowNumber = readInteger(requiredAttribute(row, "r", state.member));
  } catch (const Error&) {
    rethrowAt(state, cell, row);
  }
  SpreadsheetTable& table = state.table;
  if (isNotEmptyRow(values)) {
    const auto have = static_cast<std::int64_t>(table.rows.size());
    // Gaps before a non-empty row are filled with empty rows charged at length 0. For example,
    // with 3 rows and r="7", rows 4 to 6 are added empty and this row becomes row 7.
    if (rowNumber > have + 1) {
      state.guard.addRows(have, rowNumber - 1 - have, 0);
      table.rows.resize(static_cast<std::size_t>(rowNumber - 1));
      table.rowStyles.resize(static_cast<std::size_t>(rowNumber - 1));
    }
    state.guard.addRows(static_cast<std::int64_t>(table.rows.size()), 1,
                        static_cast<std::int64_t>(values.size()));
    state.lastRowLength = values.size();
    table.rows.push_back(std::move(values));
    table.rowStyles.push_back(std::move(styles));
  } else {
    // An empty row is appended as one empty row whatever its r says, so it never fills a gap.
    state.guard.addRows(static_cast<std::int64_t>(table.rows.size()), 1, 0);
    table.rows.emplace_back();
    table.rowStyles.emplace_back();
  }
  countFilledRow(table, table.rows.back());
}

XlsxDecoder::CellAttributes XlsxDecoder::cellAttributes(pugi::xml_node cell, const TableState& state) {
  // The three attributes a cell can have, in one pass over its attributes.
  CellAttributes found;
  for (pugi::xml_attribute attribute = cell.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    // Only one-letter attribute names matter; for each letter the first occurrence wins.
    if (name[0] == 0 || name[1] != 0) continue;
    if (name[0] == 'r' && !found.reference)
      found.reference = attribute.value();
    else if (name[0] == 't' && !found.type)
      found.type = attribute.value();
    else if (name[0] == 's' && !found.styleIndex)
      found.styleIndex = attribute.value();
  }
  if (!found.reference) detail::throwMissingAttribute("r", "c", state.member);
  return found;
}

void XlsxDecoder::parseCell(pugi::xml_node cell, TableState& state, std::vector<CellValue>& values,
                            std::vector<StyleRef>& styles) {
  const CellAttributes attributes = cellAttributes(cell, state);
  const std::int64_t column = columnOfCellId(*attributes.reference);
  // A cell past the next free column pads the row with empty values and kNoStyle. For example, a
  // row holding only A that meets C3 grows to 2 before C is appended. A cell at or before the next
  // column is simply appended next.
  if (column > static_cast<std::int64_t>(values.size()) + 1) {
    state.guard.checkRowLength(column - 1);
    values.resize(static_cast<std::size_t>(column - 1));
    styles.resize(static_cast<std::size_t>(column - 1), kNoStyle);
  }
  // A cell without children keeps the padding before it but adds no value or style.
  if (!cell.first_child()) return;

  CellValue value = cellValue(cell, attributes);
  // Every text a cell holds counts, a shared string's copy included: one shared string can fill many cells.
  if (const std::uint64_t text = detail::textHeapBytes(value)) budget_.charge(text);
  values.push_back(std::move(value));
  styles.push_back(cellStyle(attributes.styleIndex, state));
  // Checked after the append, because padding only covers the columns before this cell.
  state.guard.checkRowLength(static_cast<std::int64_t>(values.size()));
  countFilledColumn(state.table, values, values.back());
}

CellValue XlsxDecoder::cellValue(pugi::xml_node cell, const CellAttributes& attributes) const {
  const std::optional<std::string_view>& type = attributes.type;
  // Any type other than these five, the absent one included, is decoded as a number under its cell
  // format.
  if (!type || (*type != "s" && *type != "b" && *type != "e" && *type != "str" && *type != "inlineStr")) {
    return parseNumberCell(cell, attributes.styleIndex);
  }
  // An inline string is the text of its first t descendant. The other typed cells read their v
  // element.
  if (*type == "inlineStr") return detail::directText(detail::firstDescendant(cell, "t"));
  std::string scratch;
  const std::string_view text = detail::directTextView(firstV(cell), scratch);
  if (*type == "s") {
    const std::int64_t index = readInteger(text);
    if (index < 0 || index >= static_cast<std::int64_t>(sharedStrings_.size())) {
      throw RangeError("Invalid shared string index: " + std::to_string(index));
    }
    return sharedStrings_[static_cast<std::size_t>(index)];
  }
  // A boolean is true only for the exact text "1".
  if (*type == "b") return text == "1";
  return std::string(text);
}

StyleRef XlsxDecoder::cellStyle(std::optional<std::string_view> styleIndex, TableState& state) const {
  const std::int64_t index = styleIndex ? readInteger(*styleIndex) : -1;
  // A valid format index reuses the table's reference for that format, adding the style on first
  // use.
  if (index >= 0 && index < static_cast<std::int64_t>(xfCellStyles_.size())) {
    StyleRef& ref = state.xfRefs[static_cast<std::size_t>(index)];
    if (ref == kNoStyle) ref = state.table.addStyle(xfCellStyles_[static_cast<std::size_t>(index)]);
    return ref;
  }
  // No style index, a negative one, or one past the cell formats: the cell still has a value, so it gets
  // the default colours like any unstyled cell.
  return state.defaultStyle();
}

CellValue XlsxDecoder::parseNumberCell(pugi::xml_node cell,
                                       std::optional<std::string_view> styleIndex) const {
  std::string scratch;
  const std::string_view text = detail::directTextView(firstV(cell), scratch);
  // Without a cell format, the text is read as a plain number.
  if (!styleIndex) return toCellValue(readNumber(text));
  const std::int64_t index = readInteger(*styleIndex);
  // Unlike cellStyle, an index out of range is an error here, not a fall back to a default.
  if (index < 0 || index >= static_cast<std::int64_t>(numberKinds_.size())) {
    throw RangeError("Invalid cell format index: " + std::to_string(index));
  }
  switch (numberKinds_[static_cast<std::size_t>(index)]) {
    case NumberKind::number:
      return toCellValue(readNumber(text));
    case NumberKind::oneDecimal: {
      const auto real = text::parseDouble(text);
      if (!real) throw FormatException("Invalid number: " + text::quoteInput(text));
      const std::string shortest = text::doubleToString(*real);
      // When the shortest text of the value ends in ".0", the cell becomes a string without it.
      // For example, a text of "3.0" becomes the string "3"; any other value stays a double.
      if (shortest.size() >= 2 && shortest.compare(shortest.size() - 2, 2, ".0") == 0) {
        return shortest.substr(0, shortest.size() - 2);
      }
      return *real;
    }
    case NumberKind::text:
      return std::string(text);
    case NumberKind::dateTime:
      return clock_.dateTimeText(readNumber(text));
    case NumberKind::time:
      return clock_.timeText(readNumber(text));
  }
  // Returned only for a kind value outside the enumerators handled above.
  return std::monostate();
}

}  // namespace qv
