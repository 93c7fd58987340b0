/*
 * Decodes the content member of an ODS archive into spreadsheet tables, all within the
 * constructor. Named cell styles are read first. One walk of the document then lists each table's
 * rows, including those of tables nested inside it. Each table's rows are then decoded cell by
 * cell into typed values, expanded by their repetition counts, and appended with styles registered
 * once per table. A budget is charged for sheets, repeated text and extra row listings, and a
 * TableGuard checks growth. When tables nest, decoded rows and emptiness results are cached by XML
 * node so a shared row is read once; both caches are cleared at the end.
 */
#include "ods_decoder.h"

#include <algorithm>
#include <pugixml.hpp>
#include <utility>
#include <variant>

#include "decode_budget.h"
#include "error_place.h"
#include "local_time.h"
#include "number_reading.h"
#include "pkg_core/pkg_core.h"
#include "table_guard.h"
#include "xml_document.h"
#include "zip_archive.h"

namespace qv {

namespace {

// The only member read, also named in budget places and in every error place.
constexpr std::string_view kContentPath = "content.xml";

// Binds the content member's path into detail::requiredAttribute for every lookup in this file.
std::string_view requiredAttribute(pugi::xml_node node, const char* name) {
  return detail::requiredAttribute(node, name, kContentPath);
}

// An absent count means one copy, and an unreadable one throws naming the attribute; zero or
// negative counts pass through to the callers, which then add no copies.
std::int64_t readRepeat(pugi::xml_node node, const char* name) {
  const auto value = detail::attribute(node, name);
  if (!value) return 1;
  const auto count = text::parseInt(*value);
  if (!count) throw FormatException("Invalid " + std::string(name) + ": " + text::quoteInput(*value));
  return *count;
}

// A repetition count for counting positions in an error's place: unreadable counts as 1, below 0 as 0.
std::int64_t repeatForPlace(pugi::xml_node node, const char* name) {
  // Never throws, since it runs while another error is being placed: a count "x" counts as 1, "-3"
  // as 0.
  const auto value = detail::attribute(node, name);
  if (!value) return 1;
  return std::max<std::int64_t>(text::parseInt(*value).value_or(1), 0);
}

}  // namespace

// What one table being decoded needs beside the table: its limits and its share of the cell styles.
struct OdsDecoder::TableState {
  // The output table that appendRow fills, obtained from putTable.
  SpreadsheetTable& table;
  // Checks row growth, added rows and the final grid against the limits, under this table's name.
  detail::TableGuard guard;
  std::string name;
  // Shared CellStyle (from cellStylesByName_ or the default) to the StyleRef this table gave it,
  // so each style is added to a table at most once.
  std::unordered_map<const CellStyle*, StyleRef> refs;

  // First use inserts kNoStyle as a placeholder and then replaces it with the table's new
  // reference; later uses return the stored one.
  StyleRef refOf(const CellStyle& style) {
    auto [it, added] = refs.try_emplace(&style, kNoStyle);
    if (added) it->second = table.addStyle(style);
    return it->second;
  }

  // Called only from catch blocks here; passes the member, table and cell name to
  // detail::rethrowWithPlace and never returns.
  [[noreturn]] void rethrowAt(std::int64_t column, std::int64_t row) const {
    detail::rethrowWithPlace("member '" + std::string(kContentPath) + "', table " + text::quoteInput(name) +
                             ", cell " + detail::cellName(column, row));
  }
};

OdsDecoder::OdsDecoder(detail::ZipArchive& archive, detail::DecodeBudget& budget) : budget_(budget) {
  parseContent(archive);
}

void OdsDecoder::parseContent(detail::ZipArchive& archive) {
  // A missing content member reads as an empty text, which the XML reader refuses.
  const auto index = archive.find(kContentPath);
  // Sets the place that budget failures report before the member is inflated and parsed.
  budget_.setPlace(kContentPath);
  const detail::XmlDocument document(
      index ? archive.read(*index, &budget_.inflate()) : detail::MemberBuffer(), kContentPath, &budget_);
  // Styles come before any table, so every cell's style name can be resolved while rows are
  // decoded.
  parseStyles(document.root());

  // One walk gives every table its rows, those of the tables nested in it included, in document order. A
  // row listed for more than one table is a copy the workbook pays for, so each further listing is charged.
  struct Listed {
    pugi::xml_node table;
    std::vector<pugi::xml_node> rows;
  };
  // Tables in the document order of their start tags, each with the rows listed for it.
  std::vector<Listed> tables;
  // Indexes into tables of the table elements enclosing the walk, innermost last.
  std::vector<std::size_t> open;
  const pugi::xml_node root = document.root();
  // Iterative pre-order walk, so deep nesting does not grow the call stack.
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      if (detail::isElement(node, "table:table")) {
        // Every table element, nested ones included, counts as a sheet.
        budget_.countSheet();
        open.push_back(tables.size());
        tables.push_back(Listed{node, {}});
      } else if (detail::isElement(node, "table:table-row") && !open.empty()) {
        // A row in a table inside another table is listed twice; the second listing is charged one
        // node's size and switches on the row caches.
        if (open.size() > 1) {
          nested_ = true;
          budget_.charge((open.size() - 1) * sizeof(pugi::xml_node));
        }
        for (const std::size_t table : open) tables[table].rows.push_back(node);
      }
      // Descend first; the loop below unwinds ancestors when the children run out.
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
    }
    // Leave the node, and every ancestor whose last child it ends.
    for (;;) {
      // A table closes as the walk leaves it, so later siblings are not listed for it; an empty
      // table is opened and closed on the same node.
      if (detail::isElement(node, "table:table")) open.pop_back();
      if (node.next_sibling()) {
        node = node.next_sibling();
        break;
      }
      // Climbing back to the root ends the walk.
      node = node.parent();
      if (node == root) {
        node = pugi::xml_node();
        break;
      }
    }
  }
  for (Listed& listed : tables) {
    // Names are trimmed; a table without table:name throws.
    const std::string name = text::trim(requiredAttribute(listed.table, "table:name"));
    parseTable(name, listed.rows);
    // Frees each table's row list once it is decoded, so only undecoded tables keep theirs.
    std::vector<pugi::xml_node>().swap(listed.rows);
  }
  // The rows decoded for nested tables point into the document, which ends here.
  emptyRows_.clear();
  decodedRows_.clear();
}

// Only styles with table-cell properties are recorded; a later style with the same name replaces
// an earlier one.
void OdsDecoder::parseStyles(pugi::xml_node document) {
  detail::forEachDescendant(document, "style:style", [&](pugi::xml_node style) {
    const std::string_view name = requiredAttribute(style, "style:name");
    requiredAttribute(style, "style:family");
    const pugi::xml_node properties = detail::findDescendant(style, "style:table-cell-properties");
    if (!properties) return;
    const auto background = detail::attribute(properties, "fo:background-color");
    CellStyle cellStyle = CellStyle::defaultStyle();
    if (background) {
      std::string colour(*background);
      // Drops the first '#', so "#ffcc00" gives foreground "FF000000" and background "FFFFCC00".
      if (const std::size_t hash = colour.find('#'); hash != std::string::npos) colour.erase(hash, 1);
      cellStyle = CellStyle{"FF000000", "FF" + text::toUpperCase(colour)};
    }
    cellStylesByName_.insert_or_assign(std::string(name), std::move(cellStyle));
  });
}

void OdsDecoder::parseTable(const std::string& name, const std::vector<pugi::xml_node>& rows) {
  // The guard and the style references start fresh for every table.
  TableState state{putTable(name), detail::TableGuard(name, budget_), name, {}};
  budget_.setPlace(kContentPath, name);
  // Trailing rows without a value are dropped unread: their repetition counts and styles play no part.
  std::size_t kept = rows.size();
  while (kept > 0 && isEmptyRowElement(rows[kept - 1], state, rows, kept - 1)) --kept;
  // Without nesting, each row is decoded once and moved into the table.
  for (std::size_t i = 0; i < kept; ++i) {
    if (!nested_) {
      DecodedRow row = decodeRow(rows[i], state);
      appendRow(row, false, state);
      continue;
    }
    // With nesting, a row shared by tables is decoded for the first table that lists it, whose row
    // count fixes its error row number, and copied into later ones.
    auto found = decodedRows_.find(rows[i].internal_object());
    if (found == decodedRows_.end()) {
      found = decodedRows_.emplace(rows[i].internal_object(), decodeRow(rows[i], state)).first;
    }
    appendRow(found->second, true, state);
  }
  // Checks the final extent once all rows are in, before normalizeTable.
  state.guard.checkGrid(state.table.maxRows, state.table.maxCols);
  normalizeTable(state.table);
}

bool OdsDecoder::isEmptyRowElement(pugi::xml_node row, TableState& state,
                                   const std::vector<pugi::xml_node>& rows, std::size_t position) {
  // The same row is asked about once for each table that lists it, so the answer is cached by
  // node.
  if (nested_) {
    if (const auto found = emptyRows_.find(row.internal_object()); found != emptyRows_.end())
      return found->second;
  }
  bool empty = true;
  std::int64_t column = 1;
  // Stops at the first cell with a value, so the cells after it are not read.
  for (const pugi::xml_node cell : findCells(row)) {
    try {
      if (!std::holds_alternative<std::monostate>(readCell(cell))) {
        empty = false;
        break;
      }
    } catch (const Error&) {
      // The row number counts the repeats of earlier rows: rows repeated 3 and 1 before it put the
      // error on row 5.
      std::int64_t line = 1;
      for (std::size_t i = 0; i < position; ++i)
        line += repeatForPlace(rows[i], "table:number-rows-repeated");
      state.rethrowAt(column, line);
    }
    // Columns advance by each cell's repeat count, so the error names the cell's first column.
    column += repeatForPlace(cell, "table:number-columns-repeated");
  }
  if (nested_) emptyRows_.emplace(row.internal_object(), empty);
  return empty;
}

// Covered cells hold positions like plain cells, so both are kept in document order.
std::vector<pugi::xml_node> OdsDecoder::findCells(pugi::xml_node row) {
  std::vector<pugi::xml_node> cells;
  for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling()) {
    if (detail::isElement(child, "table:table-cell") ||
        detail::isElement(child, "table:covered-table-cell")) {
      cells.push_back(child);
    }
  }
  return cells;
}

// Throws on an unreadable count; the callers add the place.
std::int64_t OdsDecoder::getRowRepeated(pugi::xml_node row) {
  return readRepeat(row, "table:number-rows-repeated");
}

std::int64_t OdsDecoder::getCellRepeated(pugi::xml_node cell) {
  return readRepeat(cell, "table:number-columns-repeated");
}

// Reads every cell first, then expands the kept ones by their repeat counts into values with
// matching style runs; the row's own repeat count is read last.
OdsDecoder::DecodedRow OdsDecoder::decodeRow(pugi::xml_node row, TableState& state) {
  const std::vector<pugi::xml_node> cells = findCells(row);
  // One past the rows already in the table: the row's number for error places.
  const auto rowNumber = static_cast<std::int64_t>(state.table.rows.size()) + 1;
  DecodedRow decoded;
  std::vector<CellValue> cellValues;
  cellValues.reserve(cells.size());
  for (const pugi::xml_node cell : cells) {
    try {
      cellValues.push_back(readCell(cell));
    } catch (const Error&) {
      // The failing cell's column is one plus the repeats of the cells read before it.
      std::int64_t column = 1;
      for (std::size_t i = 0; i < cellValues.size(); ++i) {
        column += repeatForPlace(cells[i], "table:number-columns-repeated");
      }
      state.rethrowAt(column, rowNumber);
    }
  }
  // Trailing cells without a value are dropped with their styles and repetition counts.
  std::size_t kept = cellValues.size();
  while (kept > 0 && std::holds_alternative<std::monostate>(cellValues[kept - 1])) --kept;

  std::vector<CellValue>& values = decoded.values;
  for (std::size_t i = 0; i < kept; ++i) {
    std::int64_t repeat = 0;
    try {
      repeat = getCellRepeated(cells[i]);
    } catch (const Error&) {
      state.rethrowAt(static_cast<std::int64_t>(values.size()) + 1, rowNumber);
    }
    const CellStyle* style = &CellStyle::defaultStyle();
    if (const auto name = detail::attribute(cells[i], "table:style-name")) {
      const auto found = cellStylesByName_.find(*name);
      if (found != cellStylesByName_.end()) style = &found->second;
    }
    const bool present = !std::holds_alternative<std::monostate>(cellValues[i]);
    // A zero or negative repeat adds no cells, but a value still raises filledLength to the cells
    // added so far.
    if (repeat <= 0) {
      if (present)
        decoded.filledLength = std::max(decoded.filledLength, static_cast<std::int64_t>(values.size()));
      continue;
    }
    // Checked before the copies are made, so an oversized repeat fails before allocating them.
    state.guard.checkRowGrowth(static_cast<std::int64_t>(values.size()), repeat);
    const std::uint64_t text = detail::textHeapBytes(cellValues[i]);
    // Charged per copy: 10 bytes of text repeated 5 times charges 50; textBytes keeps the total
    // for the row's own repeats.
    if (text > 0) budget_.charge(text * static_cast<std::uint64_t>(repeat));
    decoded.textBytes += text * static_cast<std::uint64_t>(repeat);
    // repeat - 1 copies, then the original moved in, giving repeat cells in all.
    appendCopies(values, static_cast<std::size_t>(repeat - 1), cellValues[i]);
    values.push_back(std::move(cellValues[i]));
    decoded.styleRuns.emplace_back(style, static_cast<std::size_t>(repeat));
    // filledLength ends after the last cell with a value, its copies included.
    if (present) decoded.filledLength = static_cast<std::int64_t>(values.size());
  }
  // Read after the cells, so a bad row count is placed at column 1 of this row.
  try {
    decoded.repeat = getRowRepeated(row);
  } catch (const Error&) {
    state.rethrowAt(1, rowNumber);
  }
  return decoded;
}

// Adds the row repeat times, or, when repeat is zero or less, adds none but still counts its
// filled cells; keep copies the values so a cached row stays whole for other tables.
void OdsDecoder::appendRow(DecodedRow& row, bool keep, TableState& state) {
  SpreadsheetTable& table = state.table;
  // Widens the table even for a row that is then not added.
  if (row.filledLength > table.maxCols) table.maxCols = row.filledLength;
  if (row.repeat <= 0) {
    countFilledRow(table, row.values);
    return;
  }
  const std::int64_t repeat = row.repeat;
  // Checks the new row count and the cells it brings before any copy is made.
  state.guard.addRows(static_cast<std::int64_t>(table.rows.size()), repeat,
                      static_cast<std::int64_t>(row.values.size()));
  // The decoding paid for one copy of the row's text; a kept row is copied once more.
  const std::int64_t copies = keep ? repeat : repeat - 1;
  if (row.textBytes > 0 && copies > 0) budget_.charge(row.textBytes * static_cast<std::uint64_t>(copies));
  std::vector<StyleRef> styles;
  styles.reserve(row.values.size());
  // One StyleRef per value, registered in this table.
  for (const auto& [style, count] : row.styleRuns) styles.insert(styles.end(), count, state.refOf(*style));
  // The first repeat - 1 rows get copies; the last takes the row itself unless it is kept.
  for (std::int64_t copy = 1; copy < repeat; ++copy) {
    table.rows.push_back(copyByAssignment(row.values));
    table.rowStyles.push_back(styles);
  }
  if (keep)
    table.rows.push_back(copyByAssignment(row.values));
  else
    table.rows.push_back(std::move(row.values));
  table.rowStyles.push_back(std::move(styles));
  // Only the last added row is passed to countFilledRow.
  countFilledRow(table, table.rows.back());
}

// Numbers, booleans, dates and times come from attributes by office:value-type; any other cell
// takes its text:p paragraphs, or no value when it has none.
CellValue OdsDecoder::readCell(pugi::xml_node cell) {
  const std::string_view type = detail::attribute(cell, "office:value-type").value_or("");
  if (type == "float" || type == "percentage" || type == "currency") {
    const std::string_view text = requiredAttribute(cell, "office:value");
    const detail::SerialNumber number = detail::readNumber(text);
    // A numeric cell whose formula is exactly of:=TRUE() becomes a boolean, true only when its
    // number is 1.
    if (detail::attribute(cell, "table:formula") == std::optional<std::string_view>("of:=TRUE()")) {
      if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer == 1;
      return std::get<double>(number) == 1.0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer;
    return std::get<double>(number);
  }
  if (type == "boolean") {
    // Case-insensitive, so "TRUE" is true; any other text is false.
    return StringExtension::equalsIgnoreCase(requiredAttribute(cell, "office:boolean-value"), "true");
  }
  if (type == "date") return clock_.isoDateTimeText(requiredAttribute(cell, "office:date-value"));
  if (type == "time") {
    const std::string_view text = requiredAttribute(cell, "office:time-value");
    // Takes the range from 2 to the UTF-16 length minus one through getRange, then turns 'H', 'M'
    // and '|' into ':'.
    std::string time =
        StringExtension::getRange(text, 2, static_cast<std::int64_t>(text::utf16Length(text)) - 1);
    for (char& c : time) {
      if (c == 'H' || c == 'M' || c == '|') c = ':';
    }
    return time;
  }
  bool any = false;
  std::string joined;
  for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling()) {
    if (!detail::isElement(child, "text:p")) continue;
    // Paragraphs are joined with one newline between each.
    if (any) joined.push_back('\n');
    joined += readString(child);
    any = true;
  }
  // A cell without paragraphs has no value, while one with an empty paragraph gives an empty
  // string.
  if (!any) return std::monostate();
  return joined;
}

std::string OdsDecoder::readString(pugi::xml_node element) {
  // Each element's text is its children's pieces joined, every piece with "\r\n" as "\n". An explicit stack
  // keeps deeply nested markup off the call stack.
  struct Frame {
    pugi::xml_node next;
    std::string text;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{element.first_child(), {}});
  for (;;) {
    Frame& frame = stack.back();
    if (!frame.next) {
      // The bottom frame holds the element's own text once its children run out.
      if (stack.size() == 1) return std::move(frame.text);
      std::string piece = std::move(frame.text);
      stack.pop_back();
      detail::appendNormalizedNewLines(stack.back().text, piece);
      continue;
    }
    const pugi::xml_node node = frame.next;
    frame.next = node.next_sibling();
    // Only character data and elements contribute; other node kinds are skipped.
    if (node.type() == pugi::node_pcdata) {
      detail::appendNormalizedNewLines(frame.text, node.value());
    } else if (node.type() == pugi::node_element) {
      stack.push_back(Frame{node.first_child(), {}});
    }
  }
}

}  // namespace qv
