// The workbook budgets of one decoding, each at its value and just past it (lowered so that small
// workbooks reach them), sheets sharing one member, and the places that decoding errors name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/impl/decode_budget.h"
#include "pkg_spreadsheet/src/decoder/impl/xml_arena.h"
#include "pkg_spreadsheet/src/decoder/impl/xml_document.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using detail::DecodeLimits;
using test::errorOf;
using test::Grid;

// Limits that a small workbook never meets.
DecodeLimits roomy() { return DecodeLimits::forInputSize(0); }

// Decodes within `limits` lowered by `lower` to `value`, then to `value` - 1: the first must pass, the
// second must fail with a message ending in `expected`.
void expectLimit(const std::string& bytes, const std::function<void(DecodeLimits&, std::uint64_t)>& lower,
                 std::uint64_t value, const std::string& expected) {
  DecodeLimits at = roomy();
  lower(at, value);
  EXPECT_EQ(errorOf(bytes, at), "no error");
  DecodeLimits past = roomy();
  lower(past, value - 1);
  const std::string message = errorOf(bytes, past);
  EXPECT_TRUE(message.ends_with(expected)) << message;
}

std::string odsTable(const std::string& rows, const std::string& name = "T") {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

std::string odsText(const std::string& value, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"string\"" + attributes + "><text:p>" + value +
         "</text:p></table:table-cell>";
}

TEST(DecodeLimitsTest, BudgetsFollowTheSizeOnDisk) {
  const DecodeLimits small = DecodeLimits::forInputSize(300);
  EXPECT_EQ(small.inflatedBytes, detail::kMinInflatedBytes);
  EXPECT_EQ(small.xmlTreeBytes, detail::kMinXmlTreeBytes);
  EXPECT_EQ(small.cells, detail::kMinWorkbookCells);
  EXPECT_EQ(small.textBytes, detail::kMinTextBytes);
  const DecodeLimits mid = DecodeLimits::forInputSize(std::uint64_t{3} << 20);  // 3 MiB
  EXPECT_EQ(mid.inflatedBytes, std::uint64_t{300} << 20);
  EXPECT_EQ(mid.xmlTreeBytes, std::uint64_t{3000} << 20);
  EXPECT_EQ(mid.cells, std::int64_t{48} << 20);
  EXPECT_EQ(mid.textBytes, std::uint64_t{768} << 20);
  EXPECT_EQ(DecodeLimits::forInputSize(std::uint64_t{1} << 20).textBytes, detail::kMinTextBytes);
  const DecodeLimits huge = DecodeLimits::forInputSize(UINT64_MAX / 2);
  EXPECT_EQ(huge.xmlTreeBytes, detail::kMaxXmlTreeBytes);
  EXPECT_EQ(huge.cells, detail::kMaxWorkbookCells);
  EXPECT_EQ(huge.textBytes, detail::kMaxTextBytes);
  EXPECT_EQ(huge.xmlTreeBytesPerMember, detail::kMaxXmlTreeBytesPerMember);
  EXPECT_EQ(huge.sheets, detail::kMaxWorkbookSheets);
}

TEST(DecodeLimitsTest, SheetsPerWorkbook) {
  auto sheets = [](DecodeLimits& limits, std::uint64_t value) {
    limits.sheets = static_cast<std::int64_t>(value);
  };
  expectLimit(test::xlsxBytes({{"A", ""}, {"B", ""}, {"A", ""}}), sheets, 3, "more than 2 sheets");
  expectLimit(test::odsBytes(odsTable("", "A") + odsTable("", "B") + odsTable("", "C")), sheets, 3,
              "more than 2 sheets");
}

TEST(DecodeLimitsTest, CellsPerWorkbookCountPaddingAndEmptyRows) {
  auto cells = [](DecodeLimits& limits, std::uint64_t value) {
    limits.cells = static_cast<std::int64_t>(value);
  };
  // A1 and B3: the rows hold 1, 0 (filler) and 2 cells, charged 1 + 1 + 2, and the grid pads to 3 x 2.
  const std::string sheet =
      R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="B3"><v>2</v></c></row>)";
  expectLimit(test::xlsxBytes({{"S", sheet}}), cells, 6,
              "more than 5 cells in its tables (member 'xl/worksheets/sheet1.xml', sheet 'S')");
  expectLimit(test::xlsxBytes({{"S", sheet}, {"T", sheet}}), cells, 12,
              "(member 'xl/worksheets/sheet2.xml', sheet 'T')");
  // ODS: a row of 2 cells repeated 3 times, then an empty row (one cell), then a row of 1 cell: grid 5 x 2.
  const std::string rows = "<table:table-row table:number-rows-repeated=\"3\">" +
                           odsText("a", " table:number-columns-repeated=\"2\"") +
                           "</table:table-row><table:table-row/><table:table-row>" + odsText("b") +
                           "</table:table-row>";
  expectLimit(test::odsBytes(odsTable(rows)), cells, 10,
              "more than 9 cells in its tables (member 'content.xml', sheet 'T')");
  // Rows of a nested table are copies that every table around it pays for.
  std::string nested = odsTable("<table:table-row>" + odsText("x") + "</table:table-row>", "In");
  for (int depth = 0; depth < 3; ++depth) {
    nested =
        odsTable("<table:table-row><table:table-cell>" + nested + "</table:table-cell></table:table-row>",
                 "L" + std::to_string(depth));
  }
  // 4 tables; the innermost row is listed 4 times (3 copies) and decoded into 4 tables; each outer row
  // (3 of them) shows up in the tables below it too.
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(nested), roomy());
  EXPECT_EQ(decoder->tables().size(), 4u);
  EXPECT_EQ(test::values(decoder->tables().at(0).second), (Grid{{"-"}, {"-"}, {"-"}, {"s:x"}}));
}

TEST(DecodeLimitsTest, TextBytesPerWorkbook) {
  auto text = [](DecodeLimits& limits, std::uint64_t value) { limits.textBytes = value; };
  // The shared string itself (4 bytes) and each of its 3 copies.
  const std::string cells =
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="s"><v>0</v></c></row>)";
  expectLimit(test::xlsxBytes({{"S", cells}}, "", "<sst><si><t>abcd</t></si></sst>"), text, 16,
              "more than 15 bytes of cell text (member 'xl/worksheets/sheet1.xml', sheet 'S')");
  // ODS: "abcd" repeated over 3 columns and 2 rows.
  const std::string rows = "<table:table-row table:number-rows-repeated=\"2\">" +
                           odsText("abcd", " table:number-columns-repeated=\"3\"") + "</table:table-row>";
  expectLimit(test::odsBytes(odsTable(rows)), text, 24,
              "more than 23 bytes of cell text (member 'content.xml', sheet 'T')");
}

TEST(DecodeLimitsTest, BytesInflatedPerWorkbook) {
  auto inflated = [](DecodeLimits& limits, std::uint64_t value) { limits.inflatedBytes = value; };
  // Two sheets naming one worksheet member: each member is inflated once, so the budget is their sum.
  test::Members members = test::xlsxMembers({{"S", R"(<row r="1"><c r="A1"><v>7</v></c></row>)"}});
  std::uint64_t total = 0;
  for (auto& [name, text] : members) {
    if (name == "xl/workbook.xml") {
      text = std::string("<workbook xmlns:r=\"") + test::kRelNs +
             "\"><sheets><sheet name=\"S\" r:id=\"rId1\"/><sheet name=\"Copy\" r:id=\"rId1\"/>"
             "<sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
    }
    if (name != "[Content_Types].xml") total += text.size();
  }
  const std::string bytes = test::zipBytes(members);
  expectLimit(bytes, inflated, total,
              "members inflate to more than " + std::to_string(total - 1) +
                  " bytes (member 'xl/worksheets/sheet1.xml')");
  const auto decoder = SpreadsheetDecoder::decodeBytes(bytes, roomy());
  ASSERT_EQ(decoder->tables().size(), 2u);
  EXPECT_EQ(decoder->tables().at(1).first, "Copy");
  EXPECT_EQ(test::values(decoder->tables().at(1).second), (Grid{{"i:7"}}));
  EXPECT_EQ(test::backgrounds(decoder->tables().at(1).second), (Grid{{"FFFFFFFF"}}));
}

TEST(DecodeLimitsTest, XmlTreeMemoryPerMemberAndPerWorkbook) {
  std::string rows;
  for (int i = 1; i <= 100; ++i) rows += "<row r=\"" + std::to_string(i) + "\"/>";
  const std::string xml = "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
  auto buffer = [&] {
    detail::MemberBuffer bytes(xml.size());
    std::memcpy(bytes.data(), xml.data(), xml.size());
    bytes.setSize(xml.size());
    return bytes;
  };
  detail::useXmlArena();
  std::uint64_t tree = 0;
  {
    detail::XmlTreeMeter meter(UINT64_MAX);
    const detail::XmlDocument document(buffer(), "m.xml");
    tree = meter.used();
  }
  ASSERT_GT(tree, 0u);
  struct Case {
    std::uint64_t perMember, workbook;
    const char* expected;
  };
  for (const Case& c : {Case{tree, tree, "no error"}, Case{tree - 1, tree, "XML of 'm.xml' is too large"},
                        Case{tree, tree - 1, "its XML trees need more than"}}) {
    DecodeLimits limits = roomy();
    limits.xmlTreeBytesPerMember = c.perMember;
    limits.xmlTreeBytes = c.workbook;
    detail::DecodeBudget budget(limits);
    std::string message = "no error";
    try {
      const detail::XmlDocument document(buffer(), "m.xml", &budget);
    } catch (const FormatException& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
  // Through a whole decoding, the error names the member and the limit.
  DecodeLimits limits = roomy();
  limits.xmlTreeBytesPerMember = 100000;
  std::string manyRows;
  for (int i = 1; i <= 5000; ++i) manyRows += "<row r=\"" + std::to_string(i) + "\"/>";
  const std::string message = errorOf(test::xlsxBytes({{"S", manyRows}}), limits);
  EXPECT_NE(
      message.find("XML of 'xl/worksheets/sheet1.xml' is too large: its tree needs more than 100000 bytes"),
      std::string::npos)
      << message;
}

TEST(DecodeLimitsTest, OdsTablesNestedDeepDecodeEachRowOnce) {
  std::string nested =
      odsTable("<table:table-row>" + odsText("x") + odsText("y") + "</table:table-row>", "In");
  const int depth = 200;
  for (int level = 0; level < depth; ++level) {
    nested =
        odsTable("<table:table-row><table:table-cell>" + nested + "</table:table-cell></table:table-row>",
                 "L" + std::to_string(level));
  }
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(nested));
  ASSERT_EQ(decoder->tables().size(), static_cast<std::size_t>(depth + 1));
  // The outermost table holds one row per level and then the inner row; the innermost only that row.
  const SpreadsheetTable& outer = decoder->tables().front().second;
  EXPECT_EQ(outer.maxRows, depth + 1);
  EXPECT_EQ(test::values(outer).back(), (std::vector<std::string>{"s:x", "s:y"}));
  EXPECT_EQ(test::values(decoder->tables().back().second), (Grid{{"s:x", "s:y"}}));
}

TEST(DecodeLimitsTest, RunningOutOfMemoryEndsInAClearError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit below allows";
#else
  // A sheet padded to the table cell limit (about 1.4 GB of cells) in a process held to 768 MiB.
  const std::string bytes = test::xlsxBytes(
      {{"Big", R"(<row r="1"><c r="XFD1"><v>1</v></c></row><row r="2048"><c r="A2048"><v>1</v></c></row>)"}});
  auto decodeInLittleMemory = [&] {
    const rlimit limit{std::uint64_t{768} << 20, std::uint64_t{768} << 20};
    setrlimit(RLIMIT_AS, &limit);
    try {
      SpreadsheetDecoder::decodeBytes(bytes);
    } catch (const FormatException& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::_Exit(3);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(
      decodeInLittleMemory(), ::testing::ExitedWithCode(3),
      "Workbook is too large for the memory available \\(member 'xl/worksheets/sheet1.xml', sheet 'Big'\\)");
#endif
}

TEST(DecodeErrorPlaceTest, CellErrorsNameMemberSheetAndCell) {
  const std::string dateStyles =
      "<styleSheet><cellStyleXfs/><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  struct Case {
    const char* label;
    std::string bytes;
    std::string expected;  // the whole message
  };
  const std::vector<Case> cases{
      {"xlsx number",
       test::xlsxBytes({{"Sheet1", R"(<row r="7"><c r="A7"><v>1</v></c><c r="B7"><v></v></c></row>)"}}),
       "Invalid number: '' (member 'xl/worksheets/sheet1.xml', sheet 'Sheet1', cell B7)"},
      {"xlsx date",
       test::xlsxBytes({{"D", R"(<row r="2"><c r="C2" s="1"><v>1e300</v></c></row>)"}}, dateStyles),
       "Date value out of range (member 'xl/worksheets/sheet1.xml', sheet 'D', cell C2)"},
      {"xlsx shared string",
       test::xlsxBytes({{"S", R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)"}}, "",
                       "<sst><si><t>a</t></si></sst>"),
       "Invalid shared string index: 3 (member 'xl/worksheets/sheet1.xml', sheet 'S', cell A1)"},
      {"xlsx style step",
       test::xlsxBytes({{"S", ""}}, "<styleSheet><cellXfs><xf numFmtId=\"x\"/></cellXfs></styleSheet>"),
       "Invalid integer: 'x' (member 'xl/styles.xml')"},
      {"xlsx row number", test::xlsxBytes({{"S", R"(<row r="x"><c r="A1"><v>1</v></c></row>)"}}),
       "Invalid integer: 'x' (member 'xl/worksheets/sheet1.xml', sheet 'S', row x)"},
      {"ods number after repeated cells",
       test::odsBytes(
           odsTable("<table:table-row>" + odsText("a") + "</table:table-row><table:table-row>" +
                    odsText("a", " table:number-columns-repeated=\"2\"") +
                    "<table:table-cell office:value-type=\"float\" office:value=\"x\"/></table:table-row>")),
       "Invalid number: 'x' (member 'content.xml', table 'T', cell C2)"},
      {"ods date in a trailing row",
       test::odsBytes(
           odsTable("<table:table-row table:number-rows-repeated=\"4\">" + odsText("a") +
                    "</table:table-row><table:table-row><table:table-cell office:value-type=\"date\" "
                    "office:date-value=\"soon\"/></table:table-row>")),
       "Invalid date format: 'soon' (member 'content.xml', table 'T', cell A5)"},
  };
  const test::ScopedTimeZone zone("UTC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string message = "no error";
    try {
      SpreadsheetDecoder::decodeBytes(c.bytes);
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.expected);
  }
}

// A missing element keeps the fixed text "No element"; where it was missing travels beside it as place().
TEST(DecodeErrorPlaceTest, MissingElementsKeepTheirTextAndCarryTheirPlace) {
  test::Members noSheetData = test::xlsxMembers({{"S", ""}});
  for (auto& [name, text] : noSheetData) {
    if (name == "xl/worksheets/sheet1.xml") text = "<worksheet/>";
  }
  const std::vector<std::pair<std::string, std::string>> cases{
      {test::xlsxBytes({{"S", R"(<row r="1"><c r="A1"> </c></row>)"}}),
       "member 'xl/worksheets/sheet1.xml', sheet 'S', cell A1, element 'v'"},
      {test::xlsxBytes({{"T", R"(<row r="4"><c r="C4" t="inlineStr"><is/></c></row>)"}}),
       "member 'xl/worksheets/sheet1.xml', sheet 'T', cell C4, element 't'"},
      {test::zipBytes(noSheetData), "member 'xl/worksheets/sheet1.xml', sheet 'S', element 'sheetData'"},
      {test::xlsxBytes({{"S", ""}}, "<styleSheet><cellStyleXfs/></styleSheet>"),
       "member 'xl/styles.xml', element 'cellXfs'"},
  };
  for (const auto& [bytes, place] : cases) {
    SCOPED_TRACE(place);
    try {
      SpreadsheetDecoder::decodeBytes(bytes);
      ADD_FAILURE() << "no error";
    } catch (const StateError& e) {
      EXPECT_STREQ(e.what(), "No element");
      EXPECT_EQ(e.toString(), "Bad state: No element");
      EXPECT_EQ(e.place(), place);
    }
  }
}

TEST(DecodeErrorPlaceTest, SheetIdsResolveTheNearestNamespaceDeclaration) {
  const std::string rel = test::kRelNs;
  auto workbook = [&](const std::string& sheet) {
    test::Members members = test::xlsxMembers({{"S", R"(<row r="1"><c r="A1"><v>1</v></c></row>)"}});
    for (auto& [name, text] : members) {
      if (name == "xl/workbook.xml")
        text = "<workbook xmlns:r=\"" + rel + "\"><sheets>" + sheet + "</sheets></workbook>";
    }
    return test::zipBytes(members);
  };
  // An id in another namespace comes first and is passed over; a prefix declared again on the element
  // itself wins over the workbook's declaration.
  for (const std::string& sheet : {
           std::string("<sheet name=\"S\" xmlns:o=\"other\" o:id=\"nothing\" r:id=\"rId1\"/>"),
           "<sheet name=\"S\" xmlns:x=\"" + rel + "\" xmlns:r=\"other\" r:id=\"nothing\" x:id=\"rId1\"/>",
       }) {
    EXPECT_EQ(SpreadsheetDecoder::decodeBytes(workbook(sheet))->tables().size(), 1u) << sheet;
  }
  EXPECT_NE(errorOf(workbook("<sheet name=\"S\" xmlns:r=\"other\" r:id=\"rId1\"/>"), roomy()).find("r:id"),
            std::string::npos);
}

}  // namespace
}  // namespace qv
