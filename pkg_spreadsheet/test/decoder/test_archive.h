// Small in-memory workbooks for the decoder tests: a ZIP of named members built with libzip, and XLSX and
// ODS skeletons around the XML a test cares about.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "pkg_core/src/text/number_text.h"
#include "pkg_spreadsheet/src/decoder/models/spreadsheet_table.h"
#include "pkg_spreadsheet/test/support/zip_bytes.h"

namespace qv::test {

using Grid = std::vector<std::vector<std::string>>;

// A cell value as a short text: "-" absent, "s:" text, "i:" integer, "r:" real, "b:" truth value.
inline std::string render(const CellValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return "s:" + *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return "i:" + std::to_string(*i);
  if (const auto* r = std::get_if<double>(&value)) return "r:" + text::doubleToString(*r);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "b:true" : "b:false";
  return "-";
}

inline Grid values(const SpreadsheetTable& table) {
  Grid grid;
  for (const auto& row : table.rows) {
    grid.emplace_back();
    for (const CellValue& value : row) grid.back().push_back(render(value));
  }
  return grid;
}

// The background of every style entry, "-" where there is none.
inline Grid backgrounds(const SpreadsheetTable& table) {
  Grid grid;
  for (std::size_t i = 0; i < table.rowStyles.size(); ++i) {
    grid.emplace_back();
    for (std::size_t j = 0; j < table.rowStyles[i].size(); ++j) {
      const CellStyle* style = table.styleAt(i, j);
      grid.back().push_back(style ? style->background : "-");
    }
  }
  return grid;
}

// Sets the process time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty()) unsetenv("TZ");
    else setenv("TZ", old_.c_str(), 1);
    tzset();
  }

 private:
  std::string old_;
};

using testing::Members;

using testing::zipBytes;

inline const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// One sheet of an XLSX skeleton: its name and the XML inside <sheetData>.
struct XlsxSheet {
  std::string name;
  std::string sheetData;
};

// The members of an XLSX workbook with the given sheets; styles and shared strings are added when given.
inline Members xlsxMembers(const std::vector<XlsxSheet>& sheets, const std::string& styles = "",
                           const std::string& sharedStrings = "") {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string workbook = std::string("<workbook xmlns:r=\"") + kRelNs + "\"><sheets>";
  std::string rels = "<Relationships>";
  Members members;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = "rId" + std::to_string(i + 1);
    const std::string target = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
    workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"" +
                id + "\"/>";
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + rel + "worksheet\" Target=\"" + target + "\"/>";
    members.emplace_back("xl/" + target, "<worksheet><sheetData>" + sheets[i].sheetData + "</sheetData></worksheet>");
  }
  if (!styles.empty()) {
    rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    members.emplace_back("xl/styles.xml", styles);
  }
  if (!sharedStrings.empty()) {
    rels += "<Relationship Id=\"rIdT\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    members.emplace_back("xl/sharedStrings.xml", sharedStrings);
  }
  members.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
  members.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  return members;
}

inline std::string xlsxBytes(const std::vector<XlsxSheet>& sheets, const std::string& styles = "",
                             const std::string& sharedStrings = "") {
  return zipBytes(xlsxMembers(sheets, styles, sharedStrings));
}

// An ODS workbook whose content.xml holds `body` inside office:spreadsheet, after `automaticStyles`.
inline std::string odsBytes(const std::string& body, const std::string& automaticStyles = "") {
  const std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
      "<office:automatic-styles>" + automaticStyles + "</office:automatic-styles>"
      "<office:body><office:spreadsheet>" + body + "</office:spreadsheet></office:body>"
      "</office:document-content>";
  return zipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}},
                  true);
}

}  // namespace qv::test
