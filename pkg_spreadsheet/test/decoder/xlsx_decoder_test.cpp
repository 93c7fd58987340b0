// XlsxDecoder on small in-memory workbooks: sheets, rows, cells, number formats, colours and errors.
#include "pkg_spreadsheet/src/decoder/impl/xlsx_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using test::Grid;

// Checks through EXPECT_EQ that the decoder produced exactly one table and returns that table, the
// second half of its name-and-table pair. A wrong count is recorded without stopping the test, and
// at(0) throws std::out_of_range when there are no tables at all.
const SpreadsheetTable& only(const SpreadsheetDecoder& decoder) {
  EXPECT_EQ(decoder.tables().size(), 1u);
  return decoder.tables().at(0).second;
}

// Styles member with the given fills, cell formats and extras; cellStyleXfs present.
std::string styles(const std::string& fills, const std::string& cellXfs, const std::string& extra = "") {
  // `extra` goes before the fills so callers can add numFmts or colors there. The single empty
  // cellStyleXfs entry is what lets cell formats carry colours, as the test without cellStyleXfs
  // shows.
  return "<styleSheet>" + extra + "<fills>" + fills + "</fills><cellStyleXfs><xf/></cellStyleXfs><cellXfs>" +
         cellXfs + "</cellXfs></styleSheet>";
}

// cellCoordsFromCellId gives {column, row}, and letters of either case count the same. Worked
// example: "AB12" gives A=1 and B=2, so 1*26+2 = 28, and "ZZ" gives 26*26+26 = 702.
TEST(XlsxCellReferenceTest, ColumnsAndRowsFromReferences) {
  const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> cases{
      {"A1", 1, 1},
      {"a1", 1, 1},
      {"Z9", 26, 9},
      {"AB12", 28, 12},
      {"ZZ1", 702, 1},
      {"AAA3", 703, 3},
      {"XFD1048576", 16384, 1048576},
  };
  for (const auto& [ref, column, row] : cases) {
    EXPECT_EQ(cellCoordsFromCellId(ref), (std::vector<std::int64_t>{column, row})) << ref;
  }
  // Absolute markers, a missing row, a missing column, a trailing letter after the row and a
  // non-digit row all throw FormatException.
  for (const char* bad : {"$A$1", "A", "1A", "A1B", "A-"}) {
    EXPECT_THROW(cellCoordsFromCellId(bad), FormatException) << bad;
  }
  EXPECT_EQ(lettersToNumeric(""), 0);
  // Letter case makes no difference here: "az" gives 1*26+26 = 52, the same as "AZ" in the
  // round-trip test below.
  EXPECT_EQ(lettersToNumeric("az"), 52);
  EXPECT_EQ(lettersToNumeric("BA"), 53);
  EXPECT_EQ(lettersToNumeric("A$"), 27);  // any other character weighs 1
  // A single non-ASCII character after A weighs 1, like "$", giving 1*26+1 = 27 again.
  EXPECT_EQ(lettersToNumeric("A\u00E9"), 27);
}

// Numbers to letters and back again, across each change in the number of letters.
TEST(XlsxCellReferenceTest, ColumnLettersAndNumbersRoundTrip) {
  // The cases sit on each side of a change in letter count: 26 to 27 goes from one letter to two,
  // and 702 to 703 from two to three. 16384 (XFD) is the last column the limits test accepts.
  const std::vector<std::pair<std::int64_t, const char*>> cases{
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
  };
  for (const auto& [column, letters] : cases) {
    EXPECT_EQ(detail::columnLetters(column), letters) << column;
    EXPECT_EQ(lettersToNumeric(letters), column) << letters;
  }
  // A column below 1 has no letters, so zero and negative numbers give an empty string.
  EXPECT_EQ(detail::columnLetters(0), "");
  EXPECT_EQ(detail::columnLetters(-3), "");
  // leadingLetters counts only the letters at the front, of either case, so a leading "$" gives 0.
  EXPECT_EQ(detail::leadingLetters("xFd12"), 3u);
  EXPECT_EQ(detail::leadingLetters("$A$1"), 0u);
}

// Each case decodes one sheet and compares its values grid, its row count and its count of style
// rows, which together show how rows and cells are placed.
TEST(XlsxDecoderTest, RowsLandByTheirNumbersOnlyWhenFilled) {
  struct Case {
    const char* label;
    std::string sheetData;
    Grid expected;
  };
  // A row whose number lies past the rows already there is padded up to that number. A row number
  // that doesn't lie past them is appended at the end, as the "row 3 after row 5" case shows.
  // Every row is padded to the table's widest row with "-" cells. For example, rows 1, 2 and 5
  // give five rows of two cells each.
  const std::vector<Case> cases{
      {"rows 1, 2 and 5",
       R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>
          <row r="5"><c r="B5"><v>5</v></c></row>)",
       {{"i:1", "-"}, {"i:2", "-"}, {"-", "-"}, {"-", "-"}, {"-", "i:5"}}},
      {"first row numbered 3", R"(<row r="3"><c r="A3"><v>3</v></c></row>)", {{"-"}, {"-"}, {"i:3"}}},
      {"row 3 after row 5 is appended after it",
       R"(<row r="5"><c r="A5"><v>5</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>)",
       {{"-"}, {"-"}, {"-"}, {"-"}, {"i:5"}, {"i:3"}}},
      {"an empty row adds one row, without filler",
       R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="4"/><row r="9"><c r="A9" s="0"/></row>
          <row r="3"><c r="A3"><v>3</v></c></row>)",
       {{"i:1"}, {"-"}, {"-"}, {"i:3"}}},
      {"cells B1 then A1",
       R"(<row r="1"><c r="B1"><v>2</v></c><c r="A1"><v>1</v></c></row>)",
       {{"-", "i:2", "i:1"}}},
      {"a cell without content holds no place",
       R"(<row r="1"><c r="B1"/><c r="B1"><v>7</v></c></row>)",
       {{"-", "i:7"}}},
      {"the lowest row number is appended where it comes",
       R"(<row r="-9223372036854775808"><c r="A1"><v>1</v></c></row>)",
       {{"i:1"}}},
      {"no rows at all", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", c.sheetData}}));
    const SpreadsheetTable& table = only(*decoder);
    EXPECT_EQ(test::values(table), c.expected);
    // maxRows and the number of style rows must both match the rows in the grid, including the
    // padding rows.
    EXPECT_EQ(table.maxRows, static_cast<std::int64_t>(c.expected.size()));
    EXPECT_EQ(table.rowStyles.size(), c.expected.size());
  }
}

// Covers shared, boolean, error, formula-string, inline and numeric cells in a single row. Each
// expected value shows how that cell type is read.
TEST(XlsxDecoderTest, CellTypesGiveTheirValues) {
  // Entry 1 joins all of its runs, the phonetic run included, into "rich boldphonetic". Entry 2
  // shows that CR LF becomes LF while a lone CR stays. Entry 3 shows that the CDATA section is
  // dropped and only "kept" remains.
  const std::string shared =
      "<sst><si><t>plain</t></si>"
      "<si><r><t>rich </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">bold</t></r>"
      "<rPh><t>phonetic</t></rPh></si>"
      "<si><t>line\r\nbreak\rcr</t></si>"
      "<si><t><![CDATA[cdata]]>kept</t></si></sst>";
  const std::string row =
      R"(<row r="1">
        <c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>
        <c r="D1" t="s"><v>3</v></c>
        <c r="E1" t="b"><v>1</v></c><c r="F1" t="b"><v>0</v></c><c r="G1" t="b"><v>true</v></c>
        <c r="H1" t="e"><v>#DIV/0!</v></c><c r="I1" t="str"><f>A1</f><v>x &amp; y</v></c>
        <c r="J1" t="inlineStr"><is><r><t>first</t></r><r><t>second</t></r></is></c>
        <c r="K1"><v>3</v></c><c r="L1"><v>3.5</v></c><c r="M1"><v>1E-3</v></c><c r="N1" t="n"><v>-0</v></c>
        <c r="O1" t="str"><v> </v></c>
      </row>)";
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, "", shared));
  // Only "1" reads as true, so "true" gives false. A formula is ignored in favour of its decoded
  // value. Inline runs are joined. Whole numbers, "-0" included, become integers, while 3.5 and
  // 1E-3 stay reals.
  EXPECT_EQ(test::values(only(*decoder)),
            (Grid{{"s:plain", "s:rich boldphonetic", "s:line\nbreak\rcr", "s:kept", "b:true", "b:false",
                   "b:false", "s:#DIV/0!", "s:x & y", "s:first", "i:3", "r:3.5", "r:0.001", "i:0", "s: "}}));
}

TEST(XlsxDecoderTest, NumberFormatsDecideHowNumbersRead) {
  // Pins UTC so that the date texts don't depend on the machine's zone.
  const test::ScopedTimeZone zone("UTC");
  struct Case {
    const char* label;
    std::string numFmtId;    // of the cell's format
    std::string formatCode;  // a custom code for that id, "" for none, "-" for an entry without a code
    std::string value;
    std::string expected;
  };
  // Serial 0 is 1899-12-30, so 2.5 is 1900-01-01 at noon and -1 is 1899-12-29. Time formats drop
  // whole days: 1.25 gives 06:00:00. 0.333333333333333 days is just under 28800 seconds, and its
  // fraction is cut rather than rounded, giving 07:59:59. A custom "0.0" turns whole values into
  // text but keeps fractions and 1e21 as reals. A date code that isn't recognised, such as
  // yyyy-mm-dd, reads as a plain number unless the id is a built-in date.
  const std::vector<Case> cases{
      {"general id", "0", "", "42", "i:42"},
      {"built-in date", "14", "", "45322", "s:2024-01-31T00:00:00.000"},
      {"built-in date-time", "22", "", "2.5", "s:1900-01-01T12:00:00.000"},
      {"built-in time", "21", "", "0.75", "s:18:00:00"},
      {"time past a day", "46", "", "1.25", "s:06:00:00"},
      {"time a hair short of a second", "20", "", "0.333333333333333", "s:07:59:59"},
      {"date before the epoch of serials", "14", "", "-1", "s:1899-12-29T00:00:00.000"},
      {"custom General", "164", "General", "7.25", "r:7.25"},
      {"custom 0.0 on a whole real", "164", "0.0", "12", "s:12"},
      {"custom 0.0 on negative zero", "164", "0.0", "-0", "s:-0"},
      {"custom 0.0 on a fraction", "164", "0.0", "2.5", "r:2.5"},
      {"custom 0.0 on a huge real", "164", "0.0", "1e21", "r:1e+21"},
      {"custom text", "164", "@", "007", "s:007"},
      {"custom dd/mm/yyyy", "164", "dd/mm/yyyy", "45351", "s:2024-02-29T00:00:00.000"},
      {"custom dd/mm/yy", "164", "dd/mm/yy", "45322.5", "s:2024-01-31T12:00:00.000"},
      {"custom hh:mm:ss", "164", "hh:mm:ss", "0.625", "s:15:00:00"},
      {"custom grouped number", "164", "#,##0.00", "1234.5", "r:1234.5"},
      {"custom other date code reads as a number", "164", "yyyy-mm-dd", "45322", "i:45322"},
      {"custom other code on a built-in date id", "14", "yyyy-mm-dd", "1", "s:1899-12-31T00:00:00.000"},
      {"custom entry without a code goes by its id", "14", "-", "1", "s:1899-12-31T00:00:00.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // "-" writes an entry without formatCode; a later entry for the same id replaces an earlier one.
    const std::string code = c.formatCode == "-" ? "" : " formatCode=\"" + c.formatCode + "\"";
    // The entry without numFmtId and the "@" entry for the same id come before the tested one. For
    // "custom General" the later entry wins, giving r:7.25 instead of the text that "@" would
    // give.
    const std::string numFmts = c.formatCode.empty()
                                    ? ""
                                    : "<numFmts><numFmt formatCode=\"@\"/><numFmt numFmtId=\"" + c.numFmtId +
                                          "\" formatCode=\"@\"/><numFmt numFmtId=\"" + c.numFmtId + "\"" +
                                          code + "/></numFmts>";
    // Cell format 0 stays plain and format 1 carries the tested numFmtId; the cell below selects
    // it with s="1".
    const std::string style = styles("<fill><patternFill patternType=\"none\"/></fill>",
                                     "<xf/><xf numFmtId=\"" + c.numFmtId + "\"/>", numFmts);
    const std::string row = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + c.value + "</v></c></row>";
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, style));
    EXPECT_EQ(test::values(only(*decoder)), (Grid{{c.expected}}));
  }
}

TEST(XlsxDecoderTest, DatesAddElapsedTimeInTheLocalZone) {
  // Amsterdam kept local mean time (+00:19:32) in 1899; the elapsed time from that midnight shows on
  // today's clock (+01:00 in winter, +02:00 in summer) moved by the difference.
  const test::ScopedTimeZone zone("Europe/Amsterdam");
  // Cell format 0 is the built-in date id 14 and format 1 is id 18, which renders only the time of
  // day.
  const std::string style =
      styles("<fill><patternFill/></fill>", "<xf numFmtId=\"14\"/><xf numFmtId=\"18\"/>");
  const std::string row = R"(<row r="1"><c r="A1" s="0"><v>45322</v></c><c r="B1" s="0"><v>45474</v></c>
                               <c r="C1" s="1"><v>0.5</v></c></row>
                             <row r="2"><c r="A2" s="0"><v>45382</v></c><c r="B2" s="0"><v>45382.05</v></c>
                               <c r="C2" s="0"><v>45382.0625</v></c><c r="D2" s="0"><v>45382.125</v></c></row>)";
  // Worked example: 01:00:00 winter offset minus the 00:19:32 mean-time offset gives 00:40:28 at
  // local midnight, and the summer 02:00:00 gives 01:40:28. Row 1 gains a "-" fourth cell because
  // row 2 has four cells.
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, style));
  // Row 2 crosses the spring-forward change of 31 March 2024 (01:00 UTC).
  EXPECT_EQ(test::values(only(*decoder)),
            (Grid{{"s:2024-01-31T00:40:28.000", "s:2024-07-01T01:40:28.000", "s:12:00:00", "-"},
                  {"s:2024-03-31T00:40:28.000", "s:2024-03-31T01:52:28.000", "s:2024-03-31T03:10:28.000",
                   "s:2024-03-31T04:40:28.000"}}));
}

TEST(XlsxDecoderTest, FillsAndPaletteGiveBackgrounds) {
  struct Case {
    const char* label;
    std::string fills;
    std::string extra;  // before the fills: indexedColors
    std::string fillId;
    std::string expected;
  };
  const std::string usual = R"(<fill><patternFill patternType="none"/></fill>
      <fill><patternFill patternType="gray125"/></fill>
      <fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>)";
  // Two read colours, the second without an rgb attribute. They are appended after the 64
  // defaults, at indexes 64 and 65.
  const std::string two =
      R"(<colors><indexedColors><rgbColor rgb="FF123456"/><rgbColor/></indexedColors></colors>)";
  // Exactly 64 read colours take the defaults' places, so index 64 falls past them.
  std::string sixtyFour = "<colors><indexedColors>";
  for (int i = 0; i < 64; ++i) sixtyFour += "<rgbColor rgb=\"00ABCDEF\"/>";
  sixtyFour += "</indexedColors></colors>";
  auto bg = [](const std::string& attributes) {
    return "<fill><patternFill patternType=\"solid\"><bgColor " + attributes + "/></patternFill></fill>";
  };
  // The background text is an rgb string, a pattern type name such as "gray125" or "solid", or
  // "null" when only a theme or no colour is given. The fill index is trimmed, "TRUE" reads as 1
  // and unreadable text reads as 0. A fill index past the fills falls back to the palette: 10
  // gives the default FFFF0000, and 64 gives FFFFFFFF.
  const std::vector<Case> cases{
      {"none", usual, "", "0", "FFFFFFFF"},
      {"gray125", usual, "", "1", "gray125"},
      {"solid colour sits in fgColor", usual, "", "2", "FFFFFFFF"},
      {"rgb kept in its case", bg("rgb=\"ff00ccff\""), "", "0", "ff00ccff"},
      {"indexed from the default palette", bg("indexed=\"10\""), "", "0", "FFFF0000"},
      {"theme only", bg("theme=\"4\""), "", "0", "null"},
      {"short palette goes behind the defaults", bg("indexed=\"64\""), two, "0", "FF123456"},
      {"missing rgb of a read colour", bg("indexed=\"65\""), two, "0", "null"},
      {"64 read colours replace the defaults", bg("indexed=\"64\""), sixtyFour, "0", "FFFFFFFF"},
      {"64 read colours at a low index", bg("indexed=\"3\""), sixtyFour, "0", "00ABCDEF"},
      {"fill index past the fills reads the palette", usual, "", "10", "FFFF0000"},
      {"fill index past the palette", usual, "", "64", "FFFFFFFF"},
      {"fill index with spaces", usual, "", " 1 ", "gray125"},
      {"fill index TRUE", usual, "", "TRUE", "gray125"},
      {"fill index unreadable", usual, "", "abc", "FFFFFFFF"},
      {"childless solid fill", "<fill><patternFill patternType=\"solid\"/></fill>", "", "0", "solid"},
      {"childless fill without type", "<fill><patternFill/></fill>", "", "0", "null"},
      {"white space only moves later fills", "<fill><patternFill> </patternFill></fill>" + usual, "", "1",
       "gray125"},
      {"gradient fill appends nothing", "<fill><gradientFill/></fill>" + usual, "", "1", "gray125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string style = styles(c.fills, "<xf fillId=\"" + c.fillId + "\"/>", c.extra);
    const std::string row = R"(<row r="1"><c r="A1" s="0"><v>1</v></c><c r="B1"><v>2</v></c></row>)";
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, style));
    // B1 has no s attribute, so its "FFFFFFFF" is the default for unstyled cells in every case.
    EXPECT_EQ(test::backgrounds(only(*decoder)), (Grid{{c.expected, "FFFFFFFF"}}));
  }
  // Without a fillId the index is 0.
  const std::string style = styles(usual, "<xf/>");
  const std::string row = R"(<row r="1"><c r="A1" s="0"><v>1</v></c></row>)";
  EXPECT_EQ(test::backgrounds(only(*SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, style)))),
            (Grid{{"FFFFFFFF"}}));
}

TEST(XlsxDecoderTest, StylesWithoutCellStyleXfsOrFormatsLeaveCellsDefault) {
  // No cellStyleXfs: no cell format has colours, so a styled cell gets the default like an unstyled one;
  // a style index past the formats and a negative one do the same.
  const std::string style = R"(<styleSheet><fills><fill><patternFill patternType="gray125"/></fill></fills>
      <cellXfs><xf numFmtId="0"/></cellXfs></styleSheet>)";
  // Cell D1 is never written, so padding fills that place without a style and backgrounds() shows
  // "-" for it.
  const std::string row = R"(<row r="1"><c r="A1" s="0"><v>1</v></c><c r="B1" s="-1" t="str"><v>x</v></c>
      <c r="C1" s="7" t="str"><v>y</v></c><c r="E1" t="str"><v>z</v></c></row>)";
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"S", row}}, style));
  const SpreadsheetTable& table = only(*decoder);
  EXPECT_EQ(test::backgrounds(table), (Grid{{"FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "-", "FFFFFFFF"}}));
  // The default foreground is opaque black.
  EXPECT_EQ(table.styleAt(0, 0)->foreground, "FF000000");
  // Cells share their table's few distinct styles.
  EXPECT_EQ(table.styles.size(), 1u);
}

// The decoded sheets follow the workbook's sheet list rather than the member order, and take its
// names.
TEST(XlsxDecoderTest, SheetsFollowTheWorkbookOrderAndNames) {
  const test::Members base = test::xlsxMembers({{"one", R"(<row r="1"><c r="A1"><v>1</v></c></row>)"},
                                                {"two", R"(<row r="1"><c r="A1"><v>2</v></c></row>)"}});
  // Copies the two-sheet base and swaps the content of one named member, keeping the member order.
  auto replace = [&](const std::string& member, const std::string& content) {
    test::Members members = base;
    for (auto& [name, text] : members) {
      if (name == member) text = content;
    }
    return test::zipBytes(members);
  };
  const std::string ns = test::kRelNs;
  struct Case {
    const char* label;
    std::string workbook;
    std::vector<std::pair<std::string, std::string>> expected;  // name, first value
  };
  // Names are trimmed before they are compared. A later sheet with an equal name replaces the
  // earlier table but keeps its place, so " X" and "X " give one X holding sheet two's value. Two
  // sheets may share one relationship id. The relationships namespace is matched by its URI,
  // whatever its prefix.
  const std::vector<Case> cases{
      {"reversed order",
       "<workbook xmlns:r=\"" + ns +
           "\"><sheets><sheet name=\"B\" r:id=\"rId2\"/><sheet name=\"A\" r:id=\"rId1\"/>"
           "</sheets></workbook>",
       {{"B", "i:2"}, {"A", "i:1"}}},
      {"equal names after trimming",
       "<workbook xmlns:r=\"" + ns +
           "\"><sheet name=\" X\" r:id=\"rId1\"/><sheet name=\"Y\" r:id=\"rId1\"/>"
           "<sheet name=\"X \" r:id=\"rId2\"/></workbook>",
       {{"X", "i:2"}, {"Y", "i:1"}}},
      {"another prefix for the relationships namespace",
       "<x:workbook xmlns:x=\"main\" xmlns:rel=\"" + ns +
           "\"><sheet name=\"P\" rel:id=\"rId2\"/></x:workbook>",
       {{"P", "i:2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Only workbook.xml changes; the relationships and both worksheets come from `base`.
    const auto decoder = SpreadsheetDecoder::decodeBytes(replace("xl/workbook.xml", c.workbook));
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [name, table] : decoder->tables())
      got.emplace_back(name, test::values(table).at(0).at(0));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(XlsxDecoderTest, TargetsAreJoinedToXlWithoutResolving) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string style =
      styles("<fill><patternFill patternType=\"gray125\"/></fill>", "<xf fillId=\"0\"/>");
  const test::Members members{
      {"xl/workbook.xml",
       std::string("<workbook xmlns:r=\"") + test::kRelNs + "\"><sheet name=\"S\" r:id=\"a\"/></workbook>"},
      {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"a\" Type=\"" + rel +
                                         "worksheet\" Target=\"/xl/ws.xml\"/>"
                                         "<Relationship Id=\"b\" Type=\"" +
                                         rel +
                                         "styles\" Target=\"/xl/styles.xml\"/>"
                                         "<Relationship Id=\"c\" Type=\"" +
                                         rel + "sharedStrings\" Target=\"/xl/sst.xml\"/></Relationships>"},
      {"xl/ws.xml",
       R"(<worksheet><sheetData><row r="1"><c r="A1" s="0" t="str"><v>x</v></c></row></sheetData></worksheet>)"},
      {"xl/styles.xml", style},
      {"xl/sst.xml", "<sst><si><t>never read</t></si></sst>"},
  };
  // The worksheet's leading "/" is dropped; the styles target becomes "xl//xl/styles.xml", which is missing.
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::zipBytes(members));
  // The worksheet resolves to "xl/ws.xml" and is read, so its value is present.
  EXPECT_EQ(test::values(only(*decoder)), (Grid{{"s:x"}}));
  // The styles member is not found, so s="0" leaves the default instead of gray125, and no error
  // follows.
  EXPECT_EQ(test::backgrounds(only(*decoder)), (Grid{{"FFFFFFFF"}}));
}

// Runs a decoding that must fail with error type E and, when given, exactly `message`.
template <class E>
void expectError(const std::string& bytes, const char* message = nullptr) {
  // Runs the decoding that is expected to fail.
  try {
    SpreadsheetDecoder::decodeBytes(bytes);
    ADD_FAILURE() << "no error";
  } catch (const E& e) {
    if (message) {
      EXPECT_STREQ(e.what(), message);
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other error: " << e.what();
  }
}

// Groups the cases by the error type they end in. Each SCOPED_TRACE stays active to the end of the
// test, so later failures list the earlier labels as well.
TEST(XlsxDecoderTest, BadSheetsAndCellsStopTheDecoding) {
  auto sheet = [](const std::string& sheetData, const std::string& style = "", const std::string& sst = "") {
    return test::xlsxBytes({{"S", sheetData}}, style, sst);
  };
  const std::string plainStyles = styles("<fill><patternFill/></fill>", "<xf/>");
  SCOPED_TRACE("format errors");
  // The cases are: an absolute reference, a row without r, an unreadable row number, a cell
  // without r, non-numeric text in a number cell, an unreadable style index, non-numeric text
  // under a date format, and an unreadable numFmtId. Unlike an unreadable fillId, which reads as
  // 0, each of these fails.
  for (const std::string& bytes : {
           sheet(R"(<row r="1"><c r="$A$1"><v>1</v></c></row>)"),
           sheet(R"(<row><c r="A1"><v>1</v></c></row>)"),
           sheet(R"(<row r="x"/>)"),
           sheet(R"(<row r="1"><c><v>1</v></c></row>)"),
           sheet(R"(<row r="1"><c r="A1"><v>one</v></c></row>)"),
           sheet(R"(<row r="1"><c r="A1" t="str" s="x"><v>1</v></c></row>)"),
           sheet(R"(<row r="1"><c r="A1" s="0"><v>abc</v></c></row>)", styles("", "<xf numFmtId=\"14\"/>")),
           sheet("", "<styleSheet><cellXfs><xf numFmtId=\"x\"/></cellXfs></styleSheet>"),
       }) {
    expectError<FormatException>(bytes);
  }
  SCOPED_TRACE("no element");
  // A cell with neither value nor usable content, and a styles member that has cellStyleXfs but no
  // cellXfs, end in StateError "No element".
  for (const std::string& bytes : {
           sheet(R"(<row r="1"><c r="A1"> </c></row>)"),
           sheet(R"(<row r="1"><c r="A1"><f>1+1</f></c></row>)"),
           sheet(R"(<row r="1"><c r="A1" t="s"><f/></c></row>)"),
           sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is/></c></row>)"),
           sheet("", "<styleSheet><cellStyleXfs/></styleSheet>"),
       }) {
    expectError<StateError>(bytes, "No element");
  }
  SCOPED_TRACE("range errors");
  // Shared-string indexes 1 and -1 fall outside one entry. Style 0 has no styles member to index,
  // style 1 is past a single format, and fill -1 is negative. Each ends in RangeError, whereas the
  // styles without cellStyleXfs above fell back to defaults.
  for (const std::string& bytes : {
           sheet(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", "", "<sst><si><t>a</t></si></sst>"),
           sheet(R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)", "", "<sst><si><t>a</t></si></sst>"),
           sheet(R"(<row r="1"><c r="A1" s="0"><v>1</v></c></row>)"),
           sheet(R"(<row r="1"><c r="A1" s="1"><v>1</v></c></row>)", plainStyles),
           sheet("", styles("<fill><patternFill/></fill>", "<xf fillId=\"-1\"/>")),
       }) {
    expectError<RangeError>(bytes);
  }
}

TEST(XlsxDecoderTest, BadWorkbookStructureStopsTheDecoding) {
  const test::Members base = test::xlsxMembers({{"S", ""}});
  // A null content removes the member, while any other content replaces its text. The remaining
  // members keep the base order.
  auto edit = [&](const std::string& member, const char* content) {
    test::Members members;
    for (const auto& [name, text] : base) {
      if (name != member)
        members.emplace_back(name, text);
      else if (content)
        members.emplace_back(name, content);
    }
    return test::zipBytes(members);
  };
  const std::string ns = test::kRelNs;
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Missing required parts end in a format error naming what is missing.
  for (const std::string& bytes : {
           edit("xl/_rels/workbook.xml.rels", nullptr),  // no sheet has a target
           edit("xl/worksheets/sheet1.xml", nullptr),    // an empty text is no XML document
           edit("xl/workbook.xml",
                ("<workbook xmlns:r=\"" + ns + "\"><sheet r:id=\"rId1\"/></workbook>").c_str()),
           edit("xl/workbook.xml", "<workbook><sheet name=\"S\" r:id=\"rId1\"/></workbook>"),
           edit("xl/workbook.xml",
                ("<workbook xmlns:r=\"" + ns + "/strict\"><sheet name=\"S\" r:id=\"rId1\"/></workbook>")
                    .c_str()),
           edit("xl/_rels/workbook.xml.rels", ("<Relationships><Relationship Type=\"" + rel +
                                               "worksheet\" Target=\"a.xml\"/></Relationships>")
                                                  .c_str()),
           edit("xl/worksheets/sheet1.xml", "<worksheet><sheetData></worksheet>"),
           edit("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet><worksheet/>"),
           edit("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>\xC3\x28"),
       }) {
    // The cases are: no relationships, no worksheet, a sheet without a name, no relationships
    // namespace, a namespace that differs from it, a relationship without Id, an unclosed element,
    // two roots and trailing bytes that are not valid UTF-8. Each ends in a FormatException.
    expectError<FormatException>(bytes);
  }
  // A worksheet whose root or sheetData element is missing gives StateError instead.
  for (const char* worksheet : {"<sheet><sheetData/></sheet>", "<worksheet><data/></worksheet>"}) {
    expectError<StateError>(edit("xl/worksheets/sheet1.xml", worksheet), "No element");
  }
  // A workbook without a styles or shared-strings member is fine.
  const auto decoder = SpreadsheetDecoder::decodeBytes(
      edit("xl/_rels/workbook.xml.rels", ("<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                          "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                          "<Relationship Id=\"s\" Type=\"" +
                                          rel +
                                          "styles\" Target=\"missing.xml\"/>"
                                          "<Relationship Id=\"t\" Type=\"" +
                                          rel + "sharedStrings\"/></Relationships>")
                                             .c_str()));
  // The styles target names a missing member and the sharedStrings relationship has no Target, yet
  // the sheet still decodes.
  EXPECT_EQ(decoder->tables().size(), 1u);
}

// The row and column limits match the 1,048,576 by 16,384 grid used above. Checks match by
// substring, because the memory message goes on past its prefix.
TEST(XlsxDecoderTest, TablesStayWithinTheirLimits) {
  const std::string pastGrid = "Table 'Big' is too large";
  struct Case {
    const char* sheetData;
    std::string expected;
  };
  for (
      const Case& c : {
          // Row 1048577, column XFE (16385) and the largest int64 row number each lie one past or
          // far past the grid.
          Case{R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)", pastGrid},
          Case{R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", pastGrid},
          Case{R"(<row r="9223372036854775807"><c r="A1"><v>1</v></c></row>)", pastGrid},
          // each row within the limits, but padded together 1,048,576 x 16,384 cells: past the memory budget
          Case{
              R"(<row r="1"><c r="XFD1"><v>1</v></c></row><row r="1048576"><c r="A1048576"><v>1</v></c></row>)",
              "Workbook is too large: reading it needs more than"},
      }) {
    SCOPED_TRACE(c.sheetData);
    try {
      SpreadsheetDecoder::decodeBytes(test::xlsxBytes({{"Big", c.sheetData}}));
      ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
      // Only FormatException is caught, so any other error escapes and fails the test as an
      // uncaught exception.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // The last row and the last column of the grid are still fine.
  const auto decoder = SpreadsheetDecoder::decodeBytes(
      test::xlsxBytes({{"Rows", R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row>)"},
                       {"Cols", R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)"}}));
  // Tables follow the sheet order, so index 0 is "Rows" and index 1 is "Cols".
  EXPECT_EQ(decoder->tables().at(0).second.maxRows, 1048576);
  EXPECT_EQ(decoder->tables().at(1).second.maxCols, 16384);
}

}  // namespace
}  // namespace qv
