// Test, bench and fuzz support: the smallest XLSX and ODS workbooks around the XML a caller cares about, as
// ZIP members or as archive bytes. The skeletons carry no XML declarations and no more namespaces than the
// decoders look at.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "test_support/zip_bytes.h"

namespace qv::test {

inline const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The column letters of a 0-based column: "A" for 0, "AA" for 26.
std::string columnName(std::size_t column);

// <row> elements holding `rows` as inline-string cells from A1 on; empty texts are left out, the rest
// escaped.
std::string inlineStringRows(const std::vector<std::vector<std::string>>& rows);

// One sheet of an XLSX skeleton: its name and the XML inside <sheetData>.
struct XlsxSheet {
  std::string name;
  std::string sheetData;
};

// An XLSX workbook from whole parts, for callers that point several sheets at one worksheet or write a
// worksheet member of their own.
struct XlsxParts {
  std::string sheets;  // the <sheet> elements of xl/workbook.xml
  std::vector<std::string>
      worksheets;                  // worksheet k (from 1): xl/worksheets/sheet<k>.xml, relationship rId<k>
  std::string styles = {};         // xl/styles.xml, left out when empty
  std::string sharedStrings = {};  // xl/sharedStrings.xml, left out when empty
  std::string workbookAttributes = {};  // more attributes on the workbook element, each with a leading space
};

// The <sheet> element of a sheet named `name` over worksheet `worksheet` (from 1).
std::string sheetElement(const std::string& name, std::size_t worksheet);

// The members of `parts`, in this order: the worksheets, styles, shared strings, the workbook and its
// relationships.
Members membersOf(XlsxParts parts);

// The members of an XLSX workbook with the given sheets, sheet k over worksheet k; styles and shared strings
// are added when given.
Members xlsxMembers(const std::vector<XlsxSheet>& sheets, const std::string& styles = "",
                    const std::string& sharedStrings = "");

// xlsxMembers, deflated into an archive.
std::string xlsxBytes(const std::vector<XlsxSheet>& sheets, const std::string& styles = "",
                      const std::string& sharedStrings = "");

// The members of an ODS workbook whose content.xml holds `body` inside office:spreadsheet, after
// `automaticStyles`: the mimetype first, then content.xml.
Members odsMembers(const std::string& body, const std::string& automaticStyles = "");

// odsMembers, stored in an archive as office programs store an ODS.
std::string odsBytes(const std::string& body, const std::string& automaticStyles = "");

}  // namespace qv::test
