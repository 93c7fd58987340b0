// The shared counting and normalising, the table model and the format choice.
#include <gtest/gtest.h>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using Row = std::vector<CellValue>;
const CellValue absent{};

// Opens the shared steps to the tests, the way a decoder uses them.
struct Steps : SpreadsheetDecoder {
  using SpreadsheetDecoder::countFilledColumn;
  using SpreadsheetDecoder::countFilledRow;
  using SpreadsheetDecoder::isEmptyRow;
  using SpreadsheetDecoder::isNotEmptyRow;
  using SpreadsheetDecoder::normalizeTable;
  using SpreadsheetDecoder::putTable;

  // Appends rows the way a decoder does: value by value, then the row.
  static void append(SpreadsheetTable& table, const std::vector<Row>& rows) {
    for (const Row& source : rows) {
      Row row;
      std::vector<StyleRef> styles;
      for (const CellValue& value : source) {
        row.push_back(value);
        styles.push_back(kNoStyle);
        countFilledColumn(table, row, value);
      }
      table.rows.push_back(row);
      table.rowStyles.push_back(styles);
      countFilledRow(table, row);
    }
  }
};

TEST(DecoderBaseTest, EmptyRowMeansEveryValueAbsent) {
  EXPECT_TRUE(Steps::isEmptyRow({}));
  EXPECT_TRUE(Steps::isEmptyRow({absent, absent}));
  EXPECT_FALSE(Steps::isEmptyRow({absent, CellValue{std::string()}}));  // an empty text is a value
  EXPECT_FALSE(Steps::isEmptyRow({CellValue{false}}));
  EXPECT_TRUE(Steps::isNotEmptyRow({CellValue{std::int64_t{0}}}));
}

TEST(DecoderBaseTest, NormalisingCutsTrailingEmptinessAndPadsTheRest) {
  struct Case {
    const char* label;
    std::vector<Row> rows;
    std::int64_t maxRows, maxCols;
    std::vector<Row> expected;
  };
  const CellValue x{std::string("x")};
  const std::vector<Case> cases{
      {"no value at all", {{absent}, {}, {absent, absent}}, 0, 0, {}},
      {"single value at row 3, column 4",
       {{}, {absent}, {absent, absent, absent, x}},
       3,
       4,
       {{absent, absent, absent, absent}, {absent, absent, absent, absent}, {absent, absent, absent, x}}},
      {"trailing rows and columns go, inner gaps stay",
       {{x, absent, absent}, {}, {absent, x}, {absent, absent, absent, absent}},
       3,
       2,
       {{x, absent}, {absent, absent}, {absent, x}}},
      {"false and empty text count as filled",
       {{CellValue{false}}, {absent, CellValue{std::string()}}},
       2,
       2,
       {{CellValue{false}, absent}, {absent, CellValue{std::string()}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SpreadsheetTable table;
    Steps::append(table, c.rows);
    Steps::normalizeTable(table);
    EXPECT_EQ(table.maxRows, c.maxRows);
    EXPECT_EQ(table.maxCols, c.maxCols);
    EXPECT_EQ(table.rows, c.expected);
    ASSERT_EQ(table.rowStyles.size(), c.expected.size());
    for (const auto& styles : table.rowStyles) EXPECT_EQ(styles.size(), static_cast<std::size_t>(c.maxCols));
  }
}

TEST(DecoderBaseTest, PuttingAKnownNameReplacesTheTableInItsPlace) {
  Steps decoder;
  decoder.putTable("a").maxRows = 1;
  decoder.putTable("b").maxRows = 2;
  decoder.putTable("a").maxCols = 3;
  ASSERT_EQ(decoder.tables().size(), 2u);
  EXPECT_EQ(decoder.tables()[0].first, "a");
  EXPECT_EQ(decoder.tables()[0].second.maxRows, 0);  // a fresh table, not the old one
  EXPECT_EQ(decoder.tables()[0].second.maxCols, 3);
  EXPECT_EQ(decoder.tables()[1].first, "b");
}

TEST(DecoderBaseTest, CellStyleTextAndStyleLookup) {
  EXPECT_EQ(CellStyle::defaultStyle().toString(), "CellStyle(foreground: FF000000, background: FFFFFFFF)");
  SpreadsheetTable table;
  const StyleRef red = table.addStyle(CellStyle{"FF000000", "FFFF0000"});
  table.rowStyles = {{kNoStyle, red}};
  EXPECT_EQ(table.styleAt(0, 0), nullptr);
  ASSERT_NE(table.styleAt(0, 1), nullptr);
  EXPECT_EQ(table.styleAt(0, 1)->background, "FFFF0000");
  EXPECT_EQ(table.styleAt(0, 2), nullptr);
  EXPECT_EQ(table.styleAt(1, 0), nullptr);
}

// What the format choice makes of archives by their members.
TEST(DecoderBaseTest, FormatIsChosenByTheArchiveMembersAlone) {
  const std::string odsType = "application/vnd.oasis.opendocument.spreadsheet";
  const std::string ods =
      "<office:document-content><office:body><office:spreadsheet>"
      "<table:table table:name=\"T\"/></office:spreadsheet></office:body>"
      "</office:document-content>";
  const test::Members xlsx = test::xlsxMembers({{"S", ""}});
  auto with = [](test::Members members, test::Members more) {
    members.insert(members.end(), more.begin(), more.end());
    return members;
  };
  struct Case {
    const char* label;
    test::Members members;
    const char* firstTable;  // nullptr: refused as unsupported
  };
  const std::vector<Case> cases{
      {"ods", {{"mimetype", odsType}, {"content.xml", ods}}, "T"},
      {"xlsx", xlsx, "S"},
      {"xlsx with macros", with(xlsx, {{"xl/vbaProject.bin", "\x01\x02"}}), "S"},
      {"ods type with a line break", {{"mimetype", odsType + "\n"}, {"content.xml", ods}}, nullptr},
      {"other mimetype beside a workbook",
       with(xlsx, {{"mimetype", "application/vnd.oasis.opendocument.text"}}), nullptr},
      {"workbook member in other case", {{"xl/Workbook.xml", "<workbook/>"}}, nullptr},
      {"empty archive", {}, nullptr},
      {"mimetype member in other case", {{"MimeType", odsType}, {"content.xml", ods}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = test::zipBytes(c.members);
    if (c.firstTable) {
      const auto decoder = SpreadsheetDecoder::decodeBytes(bytes);
      ASSERT_FALSE(decoder->tables().empty());
      EXPECT_EQ(decoder->tables()[0].first, c.firstTable);
    } else {
      try {
        SpreadsheetDecoder::decodeBytes(bytes);
        ADD_FAILURE() << "expected UnsupportedError";
      } catch (const UnsupportedError& e) {
        EXPECT_STREQ(e.what(), "Spreadsheet format unsupported");
      }
    }
  }
}

TEST(DecoderBaseTest, BadArchivesEndInAFormatError) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"not a zip", "PK\x03\x04 this is not an archive"},
      {"mimetype not UTF-8", test::zipBytes({{"mimetype", "\xff\xfe"}})},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    EXPECT_THROW(SpreadsheetDecoder::decodeBytes(bytes), FormatException);
  }
}

}  // namespace
}  // namespace qv
