#include "pkg_spreadsheet/src/decoder/impl/ods_decoder.h"

#include <cstring>
#include <utility>

#include <pugixml.hpp>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/extensions/string_extension.h"
#include "pkg_core/src/text/number_text.h"
#include "pkg_core/src/text/text.h"
#include "pkg_spreadsheet/src/decoder/impl/local_time.h"
#include "pkg_spreadsheet/src/decoder/impl/number_reading.h"
#include "pkg_spreadsheet/src/decoder/impl/table_guard.h"
#include "pkg_spreadsheet/src/decoder/impl/xml_document.h"
#include "pkg_spreadsheet/src/decoder/impl/zip_archive.h"

namespace qv {

namespace {

constexpr std::string_view kContentPath = "content.xml";

bool isNamed(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

std::string_view requiredAttribute(pugi::xml_node node, const char* name) {
  const auto value = detail::attribute(node, name);
  if (!value) {
    throw FormatException("Missing attribute '" + std::string(name) + "' of <" + node.name() + "> in '" +
                          std::string(kContentPath) + "'");
  }
  return *value;
}

std::int64_t readRepeat(pugi::xml_node node, const char* name) {
  const auto value = detail::attribute(node, name);
  if (!value) return 1;
  const auto count = text::parseInt(*value);
  if (!count) throw FormatException("Invalid " + std::string(name) + ": '" + std::string(*value) + "'");
  return *count;
}

}  // namespace

// What one table being decoded needs beside the table: its limits and its share of the cell styles.
struct OdsDecoder::TableState {
  SpreadsheetTable& table;
  detail::TableGuard guard;
  std::unordered_map<const CellStyle*, StyleRef> refs;

  StyleRef refOf(const CellStyle& style) {
    auto [it, added] = refs.try_emplace(&style, kNoStyle);
    if (added) it->second = table.addStyle(style);
    return it->second;
  }
};

OdsDecoder::OdsDecoder(detail::ZipArchive& archive) { parseContent(archive); }

void OdsDecoder::parseContent(detail::ZipArchive& archive) {
  // A missing content member reads as an empty text, which the XML reader refuses.
  const auto index = archive.find(kContentPath);
  const detail::XmlDocument document(index ? archive.read(*index) : detail::MemberBuffer(), kContentPath);
  parseStyles(document.root());
  detail::forEachDescendant(document.root(), "table:table", [&](pugi::xml_node table) {
    parseTable(table, text::trim(requiredAttribute(table, "table:name")));
  });
}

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
      if (const std::size_t hash = colour.find('#'); hash != std::string::npos) colour.erase(hash, 1);
      cellStyle = CellStyle{"FF000000", "FF" + text::toUpperCase(colour)};
    }
    cellStylesByName_.insert_or_assign(std::string(name), std::move(cellStyle));
  });
}

void OdsDecoder::parseTable(pugi::xml_node tableElement, const std::string& name) {
  TableState state{putTable(name), detail::TableGuard(name), {}};
  std::vector<pugi::xml_node> rows;
  detail::forEachDescendant(tableElement, "table:table-row", [&](pugi::xml_node row) { rows.push_back(row); });
  // Trailing rows without a value are dropped unread: their repetition counts and styles play no part.
  while (!rows.empty()) {
    bool empty = true;
    for (const pugi::xml_node cell : findCells(rows.back())) {
      if (!std::holds_alternative<std::monostate>(readCell(cell))) {
        empty = false;
        break;
      }
    }
    if (!empty) break;
    rows.pop_back();
  }
  for (const pugi::xml_node row : rows) parseRow(row, state);
  state.guard.checkGrid(state.table.maxRows, state.table.maxCols);
  normalizeTable(state.table);
}

std::vector<pugi::xml_node> OdsDecoder::findCells(pugi::xml_node row) {
  std::vector<pugi::xml_node> cells;
  for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling()) {
    if (isNamed(child, "table:table-cell") || isNamed(child, "table:covered-table-cell")) cells.push_back(child);
  }
  return cells;
}

std::int64_t OdsDecoder::getRowRepeated(pugi::xml_node row) { return readRepeat(row, "table:number-rows-repeated"); }

std::int64_t OdsDecoder::getCellRepeated(pugi::xml_node cell) {
  return readRepeat(cell, "table:number-columns-repeated");
}

void OdsDecoder::parseRow(pugi::xml_node row, TableState& state) {
  const std::vector<pugi::xml_node> cells = findCells(row);
  std::vector<CellValue> cellValues;
  cellValues.reserve(cells.size());
  for (const pugi::xml_node cell : cells) cellValues.push_back(readCell(cell));
  // Trailing cells without a value are dropped with their styles and repetition counts.
  std::size_t kept = cellValues.size();
  while (kept > 0 && std::holds_alternative<std::monostate>(cellValues[kept - 1])) --kept;

  std::vector<CellValue> values;
  std::vector<StyleRef> styles;
  for (std::size_t i = 0; i < kept; ++i) {
    const std::int64_t repeat = getCellRepeated(cells[i]);
    const CellStyle* style = &CellStyle::defaultStyle();
    if (const auto name = detail::attribute(cells[i], "table:style-name")) {
      const auto found = cellStylesByName_.find(*name);
      if (found != cellStylesByName_.end()) style = &found->second;
    }
    if (repeat <= 0) {
      countFilledColumn(state.table, values, cellValues[i]);
      continue;
    }
    state.guard.checkRowGrowth(static_cast<std::int64_t>(values.size()), repeat);
    const StyleRef ref = state.refOf(*style);
    values.insert(values.end(), static_cast<std::size_t>(repeat - 1), cellValues[i]);
    values.push_back(std::move(cellValues[i]));
    styles.insert(styles.end(), static_cast<std::size_t>(repeat), ref);
    countFilledColumn(state.table, values, values.back());
  }

  const std::int64_t repeat = getRowRepeated(row);
  SpreadsheetTable& table = state.table;
  if (repeat > 0) {
    state.guard.addRows(static_cast<std::int64_t>(table.rows.size()), repeat,
                        static_cast<std::int64_t>(values.size()));
    for (std::int64_t copy = 1; copy < repeat; ++copy) {
      table.rows.push_back(values);
      table.rowStyles.push_back(styles);
    }
    table.rows.push_back(std::move(values));
    table.rowStyles.push_back(std::move(styles));
    countFilledRow(table, table.rows.back());
  } else {
    countFilledRow(table, values);
  }
}

CellValue OdsDecoder::readCell(pugi::xml_node cell) {
  const std::string_view type = detail::attribute(cell, "office:value-type").value_or("");
  if (type == "float" || type == "percentage" || type == "currency") {
    const std::string_view text = requiredAttribute(cell, "office:value");
    const detail::SerialNumber number = detail::readNumber(text);
    if (detail::attribute(cell, "table:formula") == std::optional<std::string_view>("of:=TRUE()")) {
      if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer == 1;
      return std::get<double>(number) == 1.0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&number)) return *integer;
    return std::get<double>(number);
  }
  if (type == "boolean") {
    return StringExtension::equalsIgnoreCase(requiredAttribute(cell, "office:boolean-value"), "true");
  }
  if (type == "date") return detail::isoDateTimeText(requiredAttribute(cell, "office:date-value"));
  if (type == "time") {
    const std::string_view text = requiredAttribute(cell, "office:time-value");
    std::string time = StringExtension::getRange(text, 2, static_cast<std::int64_t>(text::utf16Length(text)) - 1);
    for (char& c : time) {
      if (c == 'H' || c == 'M' || c == '|') c = ':';
    }
    return time;
  }
  bool any = false;
  std::string joined;
  for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling()) {
    if (!isNamed(child, "text:p")) continue;
    if (any) joined.push_back('\n');
    joined += readString(child);
    any = true;
  }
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
      if (stack.size() == 1) return std::move(frame.text);
      std::string piece = std::move(frame.text);
      stack.pop_back();
      detail::appendNormalizedNewLines(stack.back().text, piece);
      continue;
    }
    const pugi::xml_node node = frame.next;
    frame.next = node.next_sibling();
    if (node.type() == pugi::node_pcdata) {
      detail::appendNormalizedNewLines(frame.text, node.value());
    } else if (node.type() == pugi::node_element) {
      stack.push_back(Frame{node.first_child(), {}});
    }
  }
}

}  // namespace qv
