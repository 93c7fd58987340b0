#include "app/test/merge_workspace.h"

#include "pkg_spreadsheet/test/support/zip_bytes.h"

namespace qv::testing {
namespace {

std::string escapeXml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string columnLetters(std::size_t column) {
  std::string letters;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

}  // namespace

std::string tsv(const Table& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out += (i > 0 ? "\t" : "") + row[i];
    out += "\n";
  }
  return out;
}

std::string xlsxOf(const Table& rows) {
  std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string number = std::to_string(r + 1);
    sheet += "<row r=\"" + number + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].empty()) continue;
      sheet += "<c r=\"" + columnLetters(c) + number + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
               escapeXml(rows[r][c]) + "</t></is></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  const std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const std::string relations =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
  return zipBytes({{"xl/workbook.xml", workbook},
                {"xl/_rels/workbook.xml.rels", relations},
                {"xl/worksheets/sheet1.xml", sheet}});
}

MergeWorkspace::MergeWorkspace() : previous_(std::filesystem::current_path()) {
  useTestHome();
  std::filesystem::create_directories(assets());
  std::filesystem::current_path(dir_.path());
}

MergeWorkspace::~MergeWorkspace() { std::filesystem::current_path(previous_); }

void MergeWorkspace::writeDistribution(const Table& rows) const { writeAsset(kDistributionFile, tsv(rows)); }

void MergeWorkspace::writeBoxCounts(const Table& rows) const { writeAsset(kBoxCountFile, xlsxOf(rows)); }

void MergeWorkspace::writeAsset(const std::string& name, const std::string& bytes) const {
  dir_.write("assets/" + name, bytes);
}

std::string MergeWorkspace::readAsset(const std::string& name) const { return readFile(assets() / name); }

}  // namespace qv::testing
