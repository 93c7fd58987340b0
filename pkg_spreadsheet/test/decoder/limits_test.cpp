// The limits of one decoding and its memory budget, each at its value and just past it (lowered so that
// small workbooks reach them), what the budget is charged with, sheets sharing one member, and the places
// that decoding errors name.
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
#include "pkg_spreadsheet/src/memory_budget.h"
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

// The most memory that decoding `bytes` held at once.
std::uint64_t peakOf(const std::string& bytes) {
  detail::DecodeBudget budget(roomy());
  SpreadsheetDecoder::decodeBytes(bytes, budget);
  return budget.memory().peak();
}

// What decoding `bytes` still holds once it is done: its tables and shared strings.
std::uint64_t heldAfter(const std::string& bytes) {
  detail::DecodeBudget budget(roomy());
  SpreadsheetDecoder::decodeBytes(bytes, budget);
  return budget.memory().held();
}

void lowerMemory(DecodeLimits& limits, std::uint64_t value) { limits.memoryBytes = value; }

TEST(DecodeLimitsTest, LimitsFollowTheSizeOnDisk) {
  const DecodeLimits small = DecodeLimits::forInputSize(300);
  EXPECT_EQ(small.inflatedBytes, detail::kMinInflatedBytes);
  EXPECT_EQ(small.memoryBytes, detail::kMinMemoryBytes);
  const DecodeLimits mid = DecodeLimits::forInputSize(std::uint64_t{10} << 20);  // 10 MiB
  EXPECT_EQ(mid.inflatedBytes, std::uint64_t{1000} << 20);
  EXPECT_EQ(mid.memoryBytes, std::uint64_t{2000} << 20);
  const DecodeLimits huge = DecodeLimits::forInputSize(UINT64_MAX / 2);
  EXPECT_EQ(huge.inflatedBytes, UINT64_MAX);
  EXPECT_EQ(huge.memoryBytes, detail::kMaxMemoryBytes);
  EXPECT_EQ(huge.sheets, detail::kMaxWorkbookSheets);
  EXPECT_EQ(detail::memoryBudgetFor(detail::kMaxMemoryBytes / detail::kMemoryBytesPerInputByte + 1),
            detail::kMaxMemoryBytes);
}

TEST(DecodeLimitsTest, MemoryBudgetAtAndPastItsValue) {
  // Each workbook needs exactly its peak; one byte less ends at the stage that would pass it, named.
  const std::string paddedRows =
      R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="B3"><v>2</v></c></row>)";
  const std::string textRows = "<table:table-row table:number-rows-repeated=\"3\">" +
                               odsText(std::string(40, 'a'), " table:number-columns-repeated=\"2\"") +
                               "</table:table-row><table:table-row/><table:table-row>" + odsText("b") +
                               "</table:table-row>";
  struct Case {
    const char* label;
    std::string bytes;
    std::string place;
  };
  const std::vector<Case> cases{
      {"xlsx padded", test::xlsxBytes({{"S", paddedRows}}), "(member 'xl/worksheets/sheet1.xml', sheet 'S')"},
      {"xlsx two sheets", test::xlsxBytes({{"S", paddedRows}, {"T", paddedRows + paddedRows}}),
       "(member 'xl/worksheets/sheet2.xml', sheet 'T')"},
      {"ods repeated", test::odsBytes(odsTable(textRows)), "(member 'content.xml', sheet 'T')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::uint64_t peak = peakOf(c.bytes);
    expectLimit(c.bytes, lowerMemory, peak,
                "Workbook is too large: reading it needs more than " + std::to_string(peak - 1) +
                    " bytes of memory " + c.place);
  }
}

TEST(DecodeLimitsTest, PaddingIsChargedBeforeItIsBuilt) {
  // One value at A1 and one at AF1048576 pad to 2^25 cells, about 1.5 GB: refused at the real budget
  // before the padding is allocated.
  const std::string far =
      R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="AF1048576"><v>1</v></c></row>)";
  const std::string refused = "Workbook is too large: reading it needs more than 1073741824 bytes of memory";
  EXPECT_EQ(errorOf(test::xlsxBytes({{"S", far}})),
            refused + " (member 'xl/worksheets/sheet1.xml', sheet 'S')");
  // ODS: a row of 32 values repeated over every row of a table.
  const std::string rows = "<table:table-row table:number-rows-repeated=\"1048576\">" +
                           odsText("x", " table:number-columns-repeated=\"32\"") + "</table:table-row>";
  EXPECT_EQ(errorOf(test::odsBytes(odsTable(rows))), refused + " (member 'content.xml', sheet 'T')");
  // Empty rows and padding cost: rows 1 to 1,000 over rows 1 to 2.
  auto book = [](int lastRow, const char* lastColumn) {
    const std::string n = std::to_string(lastRow);
    return test::xlsxBytes({{"S", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r=")" + n + "\"><c r=\"" +
                                      lastColumn + n + "\"><v>1</v></c></row>"}});
  };
  const std::uint64_t rowCost = detail::kDecodedRowBytes + detail::kDecodedCellBytes;
  const std::uint64_t tallBy = heldAfter(book(1000, "A")) - heldAfter(book(2, "A"));
  EXPECT_GE(tallBy, 998 * rowCost);
  EXPECT_LT(tallBy, 998 * rowCost + 64);
  const std::uint64_t wideBy = heldAfter(book(2, "CV")) - heldAfter(book(2, "A"));  // 100 columns, 2 rows
  EXPECT_GE(wideBy, 2 * 99 * detail::kDecodedCellBytes);
  EXPECT_LT(wideBy, 2 * 99 * detail::kDecodedCellBytes + 64);
}

TEST(DecodeLimitsTest, EveryCopyOfATextIsCharged) {
  // A shared string of 1,000 characters shown by one cell, then by three.
  auto book = [](int cells) {
    std::string row = R"(<row r="1">)";
    for (int c = 0; c < cells; ++c) row += "<c r=\"" + test::columnName(c) + "1\" t=\"s\"><v>0</v></c>";
    return test::xlsxBytes({{"S", row + "</row>"}}, "",
                           "<sst><si><t>" + std::string(1000, 'a') + "</t></si></sst>");
  };
  const std::uint64_t copies = heldAfter(book(3)) - heldAfter(book(1));
  EXPECT_GE(copies, 2 * detail::textHeapBytes(1000));
  EXPECT_LT(copies, 2 * detail::textHeapBytes(1000) + 512);
}

TEST(DecodeLimitsTest, TextHeldFollowsTheTextNotTheCompressionRatio) {
  // As XlsxWriter writes it, at a hundredth of 300,000 rows: 3,000 rows that each show one shared text of
  // 2,000 characters, 6 MB of text from a file of a few KB. The reading holds about the text once.
  std::string rows;
  for (int r = 1; r <= 3000; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\" spans=\"1:1\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c></row>";
  }
  const std::string bytes =
      test::xlsxBytes({{"S", rows}}, "", "<sst><si><t>" + std::string(2000, 'x') + "</t></si></sst>");
  ASSERT_GT(3000u * 2000u / bytes.size(), 300u);  // text bytes a byte on disk: 375 in the full workbook
  const std::uint64_t text = 3000 * detail::textHeapBytes(2000);
  const std::uint64_t peak = peakOf(bytes);
  EXPECT_GT(peak, text);
  EXPECT_LT(peak, text + text / 2);  // with its tree and cells; a second copy would double it
  const auto decoder = SpreadsheetDecoder::decodeBytes(bytes);
  EXPECT_EQ(decoder->tables().at(0).second.rows.size(), 3000u);
}

TEST(DecodeLimitsTest, TreesAreGivenBackOnceTheirMemberIsDecoded) {
  // Comments are tree nodes that hold no cell: each sheet's tree is large, its table tiny.
  std::string comments;
  for (int i = 0; i < 20000; ++i) comments += "<!--c-->";
  const std::string sheet = R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + comments;
  const std::uint64_t one = peakOf(test::xlsxBytes({{"S", sheet}}));
  const std::uint64_t three = peakOf(test::xlsxBytes({{"S", sheet}, {"T", sheet}, {"U", sheet}}));
  EXPECT_LT(three, one + one / 10);
  detail::DecodeBudget budget(roomy());
  SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", sheet}, {"T", sheet}, {"U", sheet}}), budget);
  EXPECT_LT(budget.memory().held(), one / 10);
}

TEST(DecodeLimitsTest, SheetsPerWorkbook) {
  auto sheets = [](DecodeLimits& limits, std::uint64_t value) {
    limits.sheets = static_cast<std::int64_t>(value);
  };
  expectLimit(test::xlsxBytes({{"A", ""}, {"B", ""}, {"A", ""}}), sheets, 3, "more than 2 sheets");
  expectLimit(test::odsBytes(odsTable("", "A") + odsTable("", "B") + odsTable("", "C")), sheets, 3,
              "more than 2 sheets");
}

TEST(DecodeLimitsTest, NestedOdsRowsAreCopiesEveryTableHolds) {
  // Rows of a nested table are copies that every table around it pays for.
  std::string nested = odsTable("<table:table-row>" + odsText("x") + "</table:table-row>", "In");
  for (int depth = 0; depth < 3; ++depth) {
    nested =
        odsTable("<table:table-row><table:table-cell>" + nested + "</table:table-cell></table:table-row>",
                 "L" + std::to_string(depth));
  }
  // 4 tables; the innermost row is listed 4 times (3 copies) and decoded into 4 tables; each outer row
  // (3 of them) shows up in the tables below it too.
  const std::string bytes = test::odsBytes(nested);
  const auto decoder = SpreadsheetDecoder::decodeBytes(bytes, roomy());
  EXPECT_EQ(decoder->tables().size(), 4u);
  EXPECT_EQ(test::values(decoder->tables().at(0).second), (Grid{{"-"}, {"-"}, {"-"}, {"s:x"}}));
  const std::uint64_t peak = peakOf(bytes);
  expectLimit(bytes, lowerMemory, peak, "bytes of memory (member 'content.xml', sheet 'In')");
}

TEST(DecodeLimitsTest, BytesInflatedPerWorkbook) {
  auto inflated = [](DecodeLimits& limits, std::uint64_t value) { limits.inflatedBytes = value; };
  // Two sheets naming one worksheet member: each member is inflated once, so the budget is their sum.
  const test::Members members = test::membersOf(
      {.sheets = test::sheetElement("S", 1) + test::sheetElement("Copy", 1) + test::sheetElement("S", 1),
       .worksheets = {
           R"(<worksheet><sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>)"}});
  std::uint64_t total = 0;
  for (const auto& [name, text] : members) total += text.size();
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

TEST(DecodeLimitsTest, XmlTreeMemoryIsHeldWhileTheDocumentLives) {
  std::string rows;
  for (int i = 1; i <= 100; ++i) rows += "<row r=\"" + std::to_string(i) + "\"/>";
  const std::string xml = "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
  auto buffer = [&] {
    detail::MemberBuffer bytes(xml.size() + 1);
    std::memcpy(bytes.data(), xml.data(), xml.size());
    bytes.setSize(xml.size());
    return bytes;
  };
  // The member's bytes and its tree, held until the document is gone.
  std::uint64_t need = 0;
  {
    detail::DecodeBudget budget(roomy());
    { const detail::XmlDocument document(buffer(), "m.xml", &budget); }
    need = budget.memory().peak();
    EXPECT_EQ(budget.memory().held(), 0u);
  }
  ASSERT_GT(need, 2 * xml.size());
  for (const std::uint64_t limit : {need, need - 1, std::uint64_t{xml.size()} + 1}) {
    DecodeLimits limits = roomy();
    limits.memoryBytes = limit;
    detail::DecodeBudget budget(limits);
    std::string message = "no error";
    try {
      const detail::XmlDocument document(buffer(), "m.xml", &budget);
      EXPECT_EQ(budget.memory().held(), need);
    } catch (const FormatException& e) {
      message = e.what();
    }
    EXPECT_EQ(budget.memory().held(), 0u);
    EXPECT_EQ(message, limit == need
                           ? "no error"
                           : "Workbook is too large: reading it needs more than " + std::to_string(limit) +
                                 " bytes of memory (member 'm.xml', its XML tree)");
  }
  // Through a whole decoding, the error names the member and the limit.
  DecodeLimits limits = roomy();
  limits.memoryBytes = 100000;
  std::string manyRows;
  for (int i = 1; i <= 5000; ++i) manyRows += "<row r=\"" + std::to_string(i) + "\"/>";
  const std::string message = errorOf(test::xlsxBytes({{"S", manyRows}}), limits);
  EXPECT_TRUE(
      message.starts_with("Workbook is too large: reading it needs more than 100000 bytes of memory "
                          "(member 'xl/worksheets/sheet1.xml'"))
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
  // A sheet padded to 1,400 x 16,384 cells (about 1 GB, within the budget) in a process held to 768 MiB.
  const std::string bytes = test::xlsxBytes(
      {{"Big", R"(<row r="1"><c r="XFD1"><v>1</v></c></row><row r="1400"><c r="A1400"><v>1</v></c></row>)"}});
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
      // Input texts past 100 characters are quoted cut, with their length.
      {"xlsx long number and sheet name",
       test::xlsxBytes({{std::string(150, 's'),
                         "<row r=\"1\"><c r=\"A1\"><v>" + std::string(5000, '9') + "x</v></c></row>"}}),
       "Invalid number: '" + std::string(100, '9') + "\u2026' (5001 characters) (member " +
           "'xl/worksheets/sheet1.xml', sheet '" + std::string(100, 's') +
           "\u2026' (150 characters), cell A1)"},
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
    return test::zipBytes(test::membersOf(
        {.sheets = sheet,
         .worksheets = {
             R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)"}}));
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
