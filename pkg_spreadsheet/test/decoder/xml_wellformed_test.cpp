// What XML 1.0 forbids and pugixml lets through: each form is refused with the member and the offset of the
// fault; the references XML defines are resolved in texts and attribute values.
#include "pkg_spreadsheet/src/decoder/impl/xml_wellformed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using test::errorOf;

// A start tag with 20 attributes a0 to a19, then `more`.
std::string manyAttributes(const std::string& more) {
  std::string element = "<workbook";
  for (int i = 0; i < 20; ++i) element += " a" + std::to_string(i) + "=\"x\"";
  return element + more + "/>";
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(XmlWellFormedTest, MalformedFormsAreRefusedWithTheirOffset) {
  struct Case {
    const char* label;
    std::string workbook;  // the whole xl/workbook.xml member
    std::string fault;     // the message after the member's name
    std::string at;        // the offset is where this first occurs in the member
  };
  const std::string tooLong = "&#" + std::string(40, '0') + "1;";
  const std::vector<Case> cases{
      // References
      {"undefined entity in a text", "<workbook>a &bogus; b</workbook>", "undefined entity '&bogus;'",
       "&bogus;"},
      {"undefined entity in an attribute", "<workbook name=\"&nbsp;\"/>", "undefined entity '&nbsp;'",
       "&nbsp;"},
      {"bare & in a text", "<workbook>Fish & Chips</workbook>", "'&' that starts no reference", "& "},
      {"bare & ending an attribute", "<workbook a=\"x&\"/>", "'&' that starts no reference", "&\""},
      {"& without a name", "<workbook>&;</workbook>", "'&' that starts no reference", "&;"},
      {"& before a space in a name", "<workbook>&a b;</workbook>", "'&' that starts no reference", "&a"},
      {"NUL reference cutting a text", "<workbook>Amstel&#0;GARBAGE</workbook>",
       "character reference '&#0;' to a character that XML does not allow", "&#0;"},
      {"control character reference", "<workbook a=\"&#1;\"/>",
       "character reference '&#1;' to a character that XML does not allow", "&#1;"},
      {"U+FFFE reference", "<workbook>&#xFFFE;</workbook>",
       "character reference '&#xFFFE;' to a character that XML does not allow", "&#"},
      {"U+FFFF reference", "<workbook>&#65535;</workbook>",
       "character reference '&#65535;' to a character that XML does not allow", "&#"},
      {"surrogate reference", "<workbook>a&#xD800;</workbook>",
       "character reference '&#xD800;' to a character that XML does not allow", "&#"},
      {"reference past U+10FFFF", "<workbook>&#x110000;</workbook>",
       "character reference '&#x110000;' to a character that XML does not allow", "&#"},
      {"reference past 32 bits", "<workbook>&#99999999999;</workbook>",
       "character reference '&#99999999999;' to a character that XML does not allow", "&#"},
      {"long reference, quoted cut", "<workbook>" + tooLong + "</workbook>",
       "character reference '" + tooLong.substr(0, 32) + "...' to a character that XML does not allow", "&#"},
      {"long entity name, cut at a character", "<workbook>&" + repeated("\xC3\xA9", 20) + ";</workbook>",
       "undefined entity '&" + repeated("\xC3\xA9", 15) + "...'", "&"},
      {"reference without digits", "<workbook>&#;</workbook>", "malformed character reference", "&#"},
      {"hex reference without digits", "<workbook>&#x;</workbook>", "malformed character reference", "&#"},
      {"upper-case X", "<workbook>&#X41;</workbook>", "malformed character reference", "&#"},
      {"reference without ;", "<workbook>&#65 </workbook>", "malformed character reference", "&#"},
      {"letter in a decimal reference", "<workbook>&#6a;</workbook>", "malformed character reference", "&#"},
      // Attributes
      {"attribute written twice", "<workbook a=\"1\" b=\"2\" a=\"3\"/>", "attribute 'a' written twice",
       "a=\"3\""},
      {"prefixed attribute twice, nested",
       "<workbook><sheets><sheet r:id=\"1\" r:id=\"2\"/></sheets></workbook>",
       "attribute 'r:id' written twice", "r:id=\"2\""},
      {"attribute twice among many", manyAttributes(" a5=\"again\""), "attribute 'a5' written twice",
       "a5=\"again\""},
      {"'<' in an attribute", "<workbook a=\"x<y\"/>", "'<' in an attribute value", "<y"},
      {"'<' after a reference", "<workbook a='&amp;&#x10000;<'/>", "'<' in an attribute value", "<'"},
      // Characters
      {"U+0001 in a text", "<workbook>a\x01 b</workbook>", "character U+0001 that XML does not allow",
       "\x01"},
      {"U+001F in an attribute", "<workbook a=\"\x1F\"/>", "character U+001F that XML does not allow",
       "\x1F"},
      {"U+000B in a comment", "<workbook><!-- \x0B --></workbook>",
       "character U+000B that XML does not allow", "\x0B"},
      {"control character far in", "<workbook>" + std::string(150, 'x') + "\x1B</workbook>",
       "character U+001B that XML does not allow", "\x1B"},
      {"NUL", std::string("<workbook>a\0b</workbook>", 24), "character U+0000 that XML does not allow",
       std::string(1, '\0')},
      {"U+FFFE written out", "<workbook>\xEF\xBF\xBE</workbook>", "character U+FFFE that XML does not allow",
       "\xEF"},
      {"U+FFFF written out", "<workbook a=\"\xEF\xBF\xBF\"/>", "character U+FFFF that XML does not allow",
       "\xEF"},
      // DOCTYPE
      {"DOCTYPE with an internal subset", "<!DOCTYPE workbook [<!ENTITY e \"x\">]><workbook>&e;</workbook>",
       "DOCTYPE with an internal subset", "["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NE(c.workbook.find(c.at), std::string::npos);
    EXPECT_EQ(errorOf(test::zipBytes({{"xl/workbook.xml", c.workbook}})),
              "Invalid XML in 'xl/workbook.xml': " + c.fault + " at offset " +
                  std::to_string(c.workbook.find(c.at)));
  }
}

// The message that the check before parsing gives for `text` (the one byte after it is the parser's end
// mark), or an empty text when it passes and pugixml parses the text.
std::string checkMessage(std::string text) {
  const std::size_t size = text.size();
  text.push_back('\0');
  pugi::xml_document document;
  try {
    const pugi::xml_parse_result result =
        detail::parseWellFormed(document, text.data(), size, pugi::parse_default, "m");
    return result ? "" : "pugixml: " + std::string(result.description());
  } catch (const FormatException& e) {
    return e.what();
  }
}

// What that check should say, worked out one character at a time: strict UTF-8 over the whole text first,
// then the first character outside XML's Char production.
std::string expectedMessage(const std::string& text) {
  if (!text::isValidUtf8(text)) return "Invalid UTF-8 in 'm'";
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    if ((code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0xFFFE || code == 0xFFFF) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
      return "Invalid XML in 'm': character U+" + std::string(hex) + " that XML does not allow at offset " +
             std::to_string(i);
    }
    i += length;
  }
  return "";
}

// UTF-8 and XML's characters are checked in one pass with a fast path over blocks of plain bytes: texts that
// put characters, faults and pairs of them at every offset around those blocks, against the reference above.
TEST(XmlWellFormedTest, OnePassChecksUtf8ThenCharacters) {
  const std::vector<std::string> pieces{
      // Allowed, at the edges of each length and range
      "a", "\t", "\n", "\r", "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
      "\xEF\xBF\xBD", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
      // Characters XML does not allow
      std::string(1, '\0'), "\x01", "\x1F", "\xEF\xBF\xBE", "\xEF\xBF\xBF",
      // No strict UTF-8: lone continuation, overlong, surrogate, past U+10FFFF, bad or missing continuation
      "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80",
      "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3\x28", "\xE2\x82", "\xF0\x9F\x98",
      "\xEF\xBF"};
  for (std::size_t before = 20; before <= 72; ++before) {
    for (const std::string& first : pieces) {
      for (const std::string& second : {std::string("b"), std::string("\x02"), std::string("\xC3\xA9"),
                                        std::string("\xEF\xBF\xBF"), std::string("\xC3")}) {
        for (const std::size_t gap : {0, 5, 40}) {
          const std::string text = "<a>" + std::string(before, 'x') + first + std::string(gap, 'y') + second +
                                   std::string(before % 3 == 0 ? 0 : 30, 'z') + "</a>";
          ASSERT_EQ(checkMessage(text), expectedMessage(text)) << ::testing::PrintToString(text);
        }
      }
    }
  }
  // A fault of either kind is reported even when the other comes first.
  EXPECT_EQ(checkMessage("<a>\x01\xC3\x28</a>"), "Invalid UTF-8 in 'm'");
  EXPECT_EQ(checkMessage("<a>\xEF\xBF\xBE" + std::string(100, 'x') + "\xC3</a>"), "Invalid UTF-8 in 'm'");
}

TEST(XmlWellFormedTest, ReferencesResolveInTextsAndAttributes) {
  struct Case {
    const char* label;
    std::string written;
    std::string read;
  };
  const std::vector<Case> cases{
      {"predefined entities", "&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"escaped references stay text", "&amp;bogus; &amp;#0;", "&bogus; &#0;"},
      {"decimal and hex, leading zeros", "&#65;&#x42;&#x0043;&#00068;&#x65;", "ABCDe"},
      {"edges of the allowed ranges", "a&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;",
       "a \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"text around multi-byte references", "x&#x20AC;y&lt;z&#x1F600;", "x\xE2\x82\xACy<z\xF0\x9F\x98\x80"},
      {"tab and line feed", "a&#9;b&#xA;c", "a\tb\nc"},
      {"'>' written out", "a>b", "a>b"},
      {"no reference", "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string body = "<table:table table:name=\"" + c.written +
                             "\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                             c.written + "</text:p></table:table-cell></table:table-row></table:table>";
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(body));
    ASSERT_EQ(decoder->tables().size(), 1u);
    EXPECT_EQ(decoder->tables()[0].first, c.read);
    EXPECT_EQ(test::values(decoder->tables()[0].second), (test::Grid{{"s:" + c.read}}));
  }
}

TEST(XmlWellFormedTest, MarkupThatXmlAllowsStillReads) {
  // '&' and '<' in comments, processing instructions and CDATA, '>' in attribute values, a DOCTYPE that only
  // names its DTD, literal tabs, line ends, the last characters XML allows and many distinct attributes.
  const std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE workbook SYSTEM \"book[1].dtd\">"
      "<workbook a=\"x>y\" b='\"' c=\"\t\r\n\" d=\"\xEF\xBF\xBD\xF4\x8F\xBF\xBF\">"
      "<!-- a & b < c --><?pi a & b < c?><![CDATA[ & < ]]>\t&amp;<sheets/>" +
      manyAttributes(" b='1' c = \"2\"").replace(1, 8, "many") + "</workbook>";
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::zipBytes({{"xl/workbook.xml", workbook}}));
  EXPECT_TRUE(decoder->tables().empty());
}

}  // namespace
}  // namespace qv
