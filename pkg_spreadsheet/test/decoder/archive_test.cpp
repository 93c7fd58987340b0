// Damaged and hostile archives and members: each ends in a clear error before anything is built.
#include <gtest/gtest.h>

#include <cstring>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using test::errorOf;

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size of every member, in its local header and in the central directory.
std::string withDeclaredSize(std::string bytes, std::uint32_t size) {
  for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
    if (bytes.compare(at, 4, "PK\x03\x04") == 0) putU32(bytes, at + 22, size);
    if (bytes.compare(at, 4, "PK\x01\x02") == 0) putU32(bytes, at + 24, size);
  }
  return bytes;
}

TEST(ArchiveTest, DamagedMembersAreRefused) {
  const std::string workbook = "<workbook/>";
  const std::string stored = test::zipBytes({{"xl/workbook.xml", workbook}}, true);
  const std::string deflated = test::zipBytes({{"xl/workbook.xml", std::string(4096, ' ') + workbook}});
  std::string corrupt = stored;
  corrupt[corrupt.find("<workbook/>") + 1] = 'x';  // the CRC no longer matches
  struct Case {
    const char* label;
    std::string bytes;
    const char* expected;  // part of the message
  };
  const std::vector<Case> cases{
      {"declared past 1 GiB", withDeclaredSize(deflated, 0x40000001u), "is too large: 1073741825 bytes"},
      {"declared smaller than the data", withDeclaredSize(deflated, 100), "xl/workbook.xml"},
      {"declared larger than the data", withDeclaredSize(deflated, 100000), "xl/workbook.xml"},
      {"CRC mismatch", corrupt, "xl/workbook.xml"},
      {"cut short", deflated.substr(0, deflated.size() / 2), "Invalid ZIP archive"},
      {"not an archive", "just some text", "Invalid ZIP archive"},
      {"no bytes", "", "Invalid ZIP archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string message = errorOf(c.bytes);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  // No bytes are refused exactly like any other text that is not an archive.
  EXPECT_EQ(errorOf(""), errorOf("just some text"));
  // 1 GiB itself is allowed: the refusal is about the limit, so the member then fails as damaged instead.
  EXPECT_EQ(errorOf(withDeclaredSize(deflated, 0x40000000u)).find("too large"), std::string::npos);
}

// Renames every member called `from` to `to`, of the same length, in the local headers and the central
// directory: libzip itself writes no two members of one name.
std::string renamed(std::string bytes, const std::string& from, const std::string& to) {
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

TEST(ArchiveTest, MembersOfTheSamePathAreRefused) {
  const std::string odsType = "application/vnd.oasis.opendocument.spreadsheet";
  test::Members xlsx = test::xlsxMembers({{"S", ""}});
  xlsx.emplace_back("xl/workbook.xm_", "<workbook/>");
  test::Members unread = test::xlsxMembers({{"S", ""}});
  unread.emplace_back("docProps/app.xml", "<a/>");
  unread.emplace_back("docProps/app.xm_", "<b/>");
  struct Case {
    const char* label;
    std::string bytes;
    const char* name;
  };
  const std::vector<Case> cases{
      {"the workbook twice", renamed(test::zipBytes(xlsx), "xl/workbook.xm_", "xl/workbook.xml"),
       "xl/workbook.xml"},
      {"the mimetype twice, stored",
       renamed(
           test::zipBytes({{"mimetype", odsType}, {"mimetyp_", "text/plain"}, {"content.xml", "<a/>"}}, true),
           "mimetyp_", "mimetype"),
       "mimetype"},
      {"a member no decoder reads", renamed(test::zipBytes(unread), "docProps/app.xm_", "docProps/app.xml"),
       "docProps/app.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(errorOf(c.bytes), std::string("Invalid ZIP archive: two members named '") + c.name + "'");
  }
  // A long path is quoted cut, with its length.
  const std::string longPath = "docProps/" + std::string(141, 'a');
  test::Members twice = test::xlsxMembers({{"S", ""}});
  twice.emplace_back(longPath, "<a/>");
  twice.emplace_back(longPath.substr(0, 149) + "_", "<b/>");
  EXPECT_EQ(
      errorOf(renamed(test::zipBytes(twice), longPath.substr(0, 149) + "_", longPath)),
      "Invalid ZIP archive: two members named '" + longPath.substr(0, 100) + "\u2026' (150 characters)");
}

TEST(ArchiveTest, MembersMustBeOneWellFormedUtf8Document) {
  struct Case {
    const char* label;
    std::string workbook;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"bad UTF-8", "<workbook>\xC3\x28</workbook>", "Invalid UTF-8 in 'xl/workbook.xml'"},
      {"overlong UTF-8", "<workbook>\xC0\xAF</workbook>", "Invalid UTF-8"},
      {"empty text", "", "Invalid XML in 'xl/workbook.xml'"},
      {"not well formed", "<workbook><sheets></workbook>", "Invalid XML in 'xl/workbook.xml'"},
      {"two root elements", "<workbook/><workbook/>", "more than one root element"},
      {"text after the root", "<workbook/>tail", "text outside the root element"},
      {"comment only", "<!-- nothing -->", "Invalid XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string message = errorOf(test::zipBytes({{"xl/workbook.xml", c.workbook}}));
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  // Declarations, comments, processing instructions and white space around the root are fine.
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::zipBytes(
      {{"xl/workbook.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c --><?pi x?>\n<workbook/>\n"}}));
  EXPECT_TRUE(decoder->tables().empty());
}

}  // namespace
}  // namespace qv
