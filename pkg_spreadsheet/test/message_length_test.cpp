// Every place that quotes a text of the input in an error message, fed a text of about a million
// characters: the message stays short and still names the place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"
#include "pkg_spreadsheet/src/decoder/impl/xml_document.h"
#include "pkg_spreadsheet/src/spreadsheet.h"
#include "test_support/office_skeleton.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

constexpr std::size_t kHuge = 1'000'000;
// A ZIP member's name holds at most 65,535 bytes.
constexpr std::size_t kLongMemberName = 60'000;

// The member `xml`, parsed as `member`.
void parse(const std::string& xml, const std::string& member) {
  detail::MemberBuffer bytes(xml.size() + 1);
  std::memcpy(bytes.data(), xml.data(), xml.size());
  bytes.setSize(xml.size());
  const detail::XmlDocument document(std::move(bytes), member);
  detail::requiredAttribute(document.root().first_child(), "r", member);
}

// An XLSX workbook whose one worksheet is the member `target` under xl/, holding `worksheet`.
std::string workbookWithWorksheet(const std::string& target, const std::string& worksheet) {
  const std::string old = "worksheets/sheet1.xml";
  test::Members members = test::xlsxMembers({{"S", ""}});
  for (auto& [name, text] : members) {
    if (name == "xl/" + old) {
      name = "xl/" + target;
      text = worksheet;
    }
    if (const auto at = text.find(old); at != std::string::npos) text.replace(at, old.size(), target);
  }
  return test::zipBytes(members);
}

TEST(MessageLength, InputTextsOfAMillionCharactersAreQuotedShort) {
  test::useTestHome();  // a Spreadsheet resolves its file against the standard folders
  const std::string huge(kHuge, 'n');
  const std::string hugeNumber = "1" + std::string(kHuge, '0');
  const std::string longTarget = std::string(kLongMemberName, 'w') + ".xml";
  struct Case {
    const char* place;
    std::function<void()> run;
    std::string named;  // a part of the message that names the place
  };
  const Case cases[] = {
      {"cell reference",
       [&] {
         SpreadsheetDecoder::decodeBytes(
             test::xlsxBytes({{"S", "<row r=\"1\"><c r=\"A" + huge + "\"><v>x</v></c></row>"}}));
       },
       "sheet 'S', cell Ann"},
      {"row number",
       [&] {
         SpreadsheetDecoder::decodeBytes(
             test::xlsxBytes({{"S", "<row r=\"" + hugeNumber + "\"><c r=\"A1\"><v>1</v></c></row>"}}));
       },
       "sheet 'S', row 100"},
      {"attribute written twice", [&] { parse("<a " + huge + "=\"1\" " + huge + "=\"2\"/>", "m.xml"); },
       "Invalid XML in 'm.xml': attribute 'nnn"},
      {"member of XML that is not well formed", [&] { parse("<a>", huge); }, "Invalid XML in 'nnn"},
      {"member in the well-formedness scan", [&] { parse("<a b=\"1\" b=\"2\"/>", huge); },
       "Invalid XML in 'nnn"},
      {"member of text outside the root", [&] { parse("<a/>x", huge); }, "Invalid XML in 'nnn"},
      {"member of invalid UTF-8", [&] { parse("<a>\xC3\x28</a>", huge); }, "Invalid UTF-8 in 'nnn"},
      {"member of a missing attribute", [&] { parse("<a/>", huge); }, "Missing attribute 'r' of <a> in 'nnn"},
      {"member named by a relationship",
       [&] { SpreadsheetDecoder::decodeBytes(workbookWithWorksheet(longTarget, "<worksheet>")); },
       "Invalid XML in 'xl/www"},
      {"extension", [&] { Spreadsheet("data." + huge); }, "Unhandled format '.nnn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_LT(message.size(), 1024u) << message.substr(0, 300);
      EXPECT_NE(message.find(c.named), std::string::npos) << message.substr(0, 300);
    }
  }
}

}  // namespace
}  // namespace qv
