/*
 * Builds the XML text of minimal XLSX and ODS workbooks by string concatenation and hands the
 * resulting members to zipBytes. Sheet XML from inlineStringRows and sheetElement goes into
 * XlsxParts, which membersOf turns into worksheet, styles, shared-string, workbook and
 * relationship members; xlsxMembers is the common path that fills XlsxParts from named sheets. The
 * ODS side wraps a caller's body in one content.xml placed after a mimetype member.
 */
#include "test_support/office_skeleton.h"

#include <utility>

namespace qv::test {
namespace {

// Replaces only &, < and >, the characters element text needs escaped; quotes and every other byte
// are copied unchanged.
std::string escapeXml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string columnName(std::size_t column) {
  std::string letters;
  // Bijective base 26 with digits A to Z: n starts one above the column and each step takes the
  // last letter from n-1. For column 27, n=28 gives 'B', then n=1 gives 'A', so the result is
  // "AB".
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

std::string inlineStringRows(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Rows are numbered from 1, and that number is reused in every cell reference of the row.
    const std::string number = std::to_string(r + 1);
    out += "<row r=\"" + number + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // An empty text emits no cell, but c still advances, so {"a","","c"} in the first row gives
      // cells A1 and C1; a row with no texts still becomes an empty <row>.
      if (rows[r][c].empty()) continue;
      out += "<c r=\"" + columnName(c) + number + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
             escapeXml(rows[r][c]) + "</t></is></c>";
    }
    out += "</row>";
  }
  return out;
}

std::string sheetElement(const std::string& name, std::size_t worksheet) {
  const std::string k = std::to_string(worksheet);
  // sheetId and r:id share the number, so sheet k points at relationship rId<k>, which membersOf
  // gives to xl/worksheets/sheet<k>.xml.
  return "<sheet name=\"" + name + "\" sheetId=\"" + k + "\" r:id=\"rId" + k + "\"/>";
}

// Takes parts by value so that the worksheets, styles and shared strings can be moved into the
// members rather than copied.
Members membersOf(XlsxParts parts) {
  const std::string rel = std::string(kRelNs) + "/";
  std::string rels = "<Relationships>";
  Members members;
  for (std::size_t k = 1; k <= parts.worksheets.size(); ++k) {
    const std::string target = "worksheets/sheet" + std::to_string(k) + ".xml";
    rels += "<Relationship Id=\"rId" + std::to_string(k) + "\" Type=\"" + rel + "worksheet\" Target=\"" +
            target + "\"/>";
    members.emplace_back("xl/" + target, std::move(parts.worksheets[k - 1]));
  }
  if (!parts.styles.empty()) {
    // The styles and shared-strings relationships use the ids rIdS and rIdT, which cannot clash
    // with the numbered worksheet ids.
    rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    members.emplace_back("xl/styles.xml", std::move(parts.styles));
  }
  if (!parts.sharedStrings.empty()) {
    rels += "<Relationship Id=\"rIdT\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    members.emplace_back("xl/sharedStrings.xml", std::move(parts.sharedStrings));
  }
  // workbookAttributes is spliced in raw right after the namespace declaration, which is why each
  // attribute needs its own leading space.
  members.emplace_back("xl/workbook.xml", std::string("<workbook xmlns:r=\"") + kRelNs + "\"" +
                                              parts.workbookAttributes + "><sheets>" + parts.sheets +
                                              "</sheets></workbook>");
  members.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  return members;
}

Members xlsxMembers(const std::vector<XlsxSheet>& sheets, const std::string& styles,
                    const std::string& sharedStrings) {
  XlsxParts parts{.sheets = "", .worksheets = {}, .styles = styles, .sharedStrings = sharedStrings};
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // Sheet i (counted from 0) becomes both sheet and worksheet i+1.
    parts.sheets += sheetElement(sheets[i].name, i + 1);
    parts.worksheets.push_back("<worksheet><sheetData>" + sheets[i].sheetData + "</sheetData></worksheet>");
  }
  return membersOf(std::move(parts));
}

std::string xlsxBytes(const std::vector<XlsxSheet>& sheets, const std::string& styles,
                      const std::string& sharedStrings) {
  return zipBytes(xlsxMembers(sheets, styles, sharedStrings));
}

Members odsMembers(const std::string& body, const std::string& automaticStyles) {
  std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
      "<office:automatic-styles>" +
      automaticStyles +
      "</office:automatic-styles>"
      "<office:body><office:spreadsheet>" +
      body +
      "</office:spreadsheet></office:body>"
      "</office:document-content>";
  // The mimetype member is put first, as ODF packages expect.
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"content.xml", std::move(content)}};
}

std::string odsBytes(const std::string& body, const std::string& automaticStyles) {
  return zipBytes(odsMembers(body, automaticStyles), true);
}

}  // namespace qv::test
