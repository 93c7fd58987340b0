// OdsDecoder on small in-memory workbooks: values, repetitions, paragraphs, styles, limits and errors.
#include <gtest/gtest.h>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"

namespace qv {
namespace {

using test::Grid;

// Wraps rows in a table element whose name defaults to "T"; the name is emitted verbatim, so
// callers can pass padded names such as " Dup " to test trimming.
std::string table(const std::string& rows, const std::string& name = "T") {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

// Attributes are appended straight after the tag name, so each attribute string must start with
// its own space, as every caller's does.
std::string row(const std::string& cells, const std::string& attributes = "") {
  return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

// Builds a string cell holding one paragraph. The attributes land after the value type, so markup
// passed as value, such as spans or CDATA, sits inside the paragraph.
std::string text(const std::string& value, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"string\"" + attributes + "><text:p>" + value +
         "</text:p></table:table-cell>";
}

// Builds a self-closing numeric cell with no paragraph. Nothing checks the value text, so cases
// can pass non-numbers such as "12 EUR".
std::string number(const std::string& type, const std::string& value, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"" + type + "\" office:value=\"" + value + "\"" + attributes +
         "/>";
}

// A million-odd repeated rows of 1024 empty cells each, placed after the data. If the decoder
// expanded repetitions before dropping trailing emptiness, this alone would cost about a billion
// cells.
const std::string filler = row("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                               " table:number-rows-repeated=\"1048000\"");

// Fails the test unless exactly one table was decoded. at(0) still throws when there is none, so a
// missing table stops the case instead of reading past the end.
const SpreadsheetTable& only(const SpreadsheetDecoder& decoder) {
  EXPECT_EQ(decoder.tables().size(), 1u);
  return decoder.tables().at(0).second;
}

TEST(OdsDecoderTest, ValuesByTheirType) {
  // Fixed to UTC so a date without a zone reads as the same midnight on every machine.
  const test::ScopedTimeZone zone("UTC");
  struct Case {
    const char* label;
    std::string cell;
    std::string expected;
  };
  // The cases show that numbers with a whole value come out as integers whatever their type
  // (currency -12 gives i:-12). A TRUE() formula turns only the value 1 into true, so 0.5 gives
  // false, and other formulas keep the number. A boolean is true only for the exact text "TRUE".
  const std::vector<Case> cases{
      {"whole float", number("float", "3"), "i:3"},
      {"real float", number("float", "2.50"), "r:2.5"},
      {"percentage", number("percentage", "0.25"), "r:0.25"},
      {"currency", number("currency", "-12"), "i:-12"},
      {"TRUE() formula", number("float", "1", " table:formula=\"of:=TRUE()\""), "b:true"},
      {"TRUE() formula on a real", number("float", "0.5", " table:formula=\"of:=TRUE()\""), "b:false"},
      {"other formula", number("float", "0", " table:formula=\"of:=FALSE()\""), "i:0"},
      {"number ignores its paragraph",
       "<table:table-cell office:value-type=\"float\" "
       "office:value=\"1\"><text:p>one</text:p></table:table-cell>",
       "i:1"},
      {"boolean TRUE", "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"TRUE\"/>",
       "b:true"},
      {"boolean other", "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"1\"/>",
       "b:false"},
      {"date", "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-31\"/>",
       "s:2024-01-31T00:00:00.000"},
      {"date-time with zone",
       "<table:table-cell office:value-type=\"date\" "
       "office:date-value=\"2024-01-31T10:20:30.123456+02:00\"/>",
       "s:2024-01-31T08:20:30.123456Z"},
      {"time", "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H30M15S\"/>",
       "s:12:30:15"},
      {"time with fraction",
       "<table:table-cell office:value-type=\"time\" office:time-value=\"PT01H05M00.5S\"/>", "s:01:05:00.5"},
      {"paragraph with a space element", text("a<text:s/>b"), "s:ab"},
      {"nested spans and a link", text("<text:span>x<text:a>y</text:a></text:span>z"), "s:xyz"},
      {"two paragraphs",
       "<table:table-cell "
       "office:value-type=\"string\"><text:p>x</text:p><text:p>y</text:p></table:table-cell>",
       "s:x\ny"},
      {"empty paragraph", "<table:table-cell><text:p/></table:table-cell>", "s:"},
      {"CR LF in a paragraph, CDATA dropped", text("a\r\nb<![CDATA[c]]>\r"), "s:a\nb\r"},
      {"unknown type reads its paragraphs",
       "<table:table-cell office:value-type=\"void\"><text:p>v</text:p></table:table-cell>", "s:v"},
      {"string-value without paragraph",
       "<table:table-cell office:value-type=\"string\" office:string-value=\"s\"/>", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A leading "k" cell puts the tested cell in the second column, so a cell that yields nothing
    // shows up as a one-cell row rather than an empty grid.
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(table(row(text("k") + c.cell))));
    // "-" marks a tested cell with no value; the trailing empty cell is dropped, leaving only
    // "s:k".
    const Grid expected = c.expected == "-" ? Grid{{"s:k"}} : Grid{{"s:k", c.expected}};
    EXPECT_EQ(test::values(only(*decoder)), expected);
  }
}

TEST(OdsDecoderTest, RepetitionsAndTrailingEmptiness) {
  struct Case {
    const char* label;
    std::string rows;
    Grid expected;
  };
  // Three empty rows, used between data rows to show that interior emptiness survives while
  // trailing emptiness does not.
  const std::string repeatedEmpty = row("<table:table-cell/>", " table:number-rows-repeated=\"3\"");
  // In these grids "-" marks a row or cell kept without a value. A count of 0 or -2 appends
  // nothing, yet the cells after it still read normally.
  const std::vector<Case> cases{
      {"filler after the data builds nothing", row(text("a")) + row(text("b")) + filler, {{"s:a"}, {"s:b"}}},
      {"trailing empty cells are dropped",
       row(text("a") + "<table:table-cell table:number-columns-repeated=\"1000\"/>"),
       {{"s:a"}}},
      {"empty rows between data rows stay",
       row(text("a")) + repeatedEmpty + row(text("b")),
       {{"s:a"}, {"-"}, {"-"}, {"-"}, {"s:b"}}},
      {"repeated cell",
       row(number("float", "5", " table:number-columns-repeated=\"3\"")),
       {{"i:5", "i:5", "i:5"}}},
      {"repeated row", row(text("r"), " table:number-rows-repeated=\"2\""), {{"s:r"}, {"s:r"}}},
      {"zero and negative counts append nothing",
       row(text("gone", " table:number-columns-repeated=\"0\"") + text("x")) +
           row(text("y"), " table:number-rows-repeated=\"-2\"") + row(text("z")),
       {{"s:x"}, {"s:z"}}},
      {"covered cells read like cells",
       row(text("m", " table:number-columns-spanned=\"2\"") + "<table:covered-table-cell/>" + text("n")),
       {{"s:m", "-", "s:n"}}},
      {"rows inside header and group elements",
       "<table:table-header-rows>" + row(text("h")) + "</table:table-header-rows><table:table-row-group>" +
           row(text("g")) + "</table:table-row-group>",
       {{"s:h"}, {"s:g"}}},
      {"no value anywhere", row("<table:table-cell/>") + filler, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(table(c.rows)));
    const SpreadsheetTable& t = only(*decoder);
    EXPECT_EQ(test::values(t), c.expected);
    // rowStyles holds one entry per kept row, so dropping trailing rows must also drop their
    // styles.
    EXPECT_EQ(t.rowStyles.size(), c.expected.size());
  }
}

// The trailing cells carry a style but no value, so the style alone must not make them count as
// data.
TEST(OdsDecoderTest, TheFillerCaseBuildsNoFillerRows) {
  // A trailing row repeated a million times holding a cell repeated a thousand times, with a style.
  const std::string styled =
      row("<table:table-cell table:style-name=\"ce1\" table:number-columns-repeated=\"1000\"/>",
          " table:number-rows-repeated=\"1048000\"");
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(table(row(text("a")) + styled)));
  EXPECT_EQ(only(*decoder).rows.size(), 1u);
  // Checking capacity, not just size, shows that no storage was reserved for the repeated rows and
  // then trimmed away.
  EXPECT_EQ(only(*decoder).rows.capacity(), 1u);
}

TEST(OdsDecoderTest, CellStylesGiveBackgrounds) {
  // Two names are defined twice. For "later" the second background replaces the first, while for
  // "kept" a second definition without cell properties leaves the first background in place.
  const std::string styles =
      "<style:style style:name=\"yellow\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#ffcc00\"/></style:style>"
      "<style:style style:name=\"clear\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"transparent\"/></style:style>"
      "<style:style style:name=\"plain\" "
      "style:family=\"table-cell\"><style:table-cell-properties/></style:style>"
      "<style:style style:name=\"kept\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#000001\"/></style:style>"
      "<style:style style:name=\"kept\" style:family=\"table-cell\"><style:text-properties/></style:style>"
      "<style:style style:name=\"later\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#111111\"/></style:style>"
      "<style:style style:name=\"later\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#222222\"/></style:style>";
  auto styled = [](const char* name) { return text("v", std::string(" table:style-name=\"") + name + "\""); };
  const std::string rows =
      row(styled("yellow") + styled("clear") + styled("plain") + styled("kept") + styled("later") +
          styled("unknown") + text("v") + "<table:table-cell table:style-name=\"yellow\"/>") +
      row("<table:table-cell table:style-name=\"yellow\"/>", " table:number-rows-repeated=\"5\"");
  // The styles go in the second archive argument, so they are read apart from the table body.
  const auto decoder = SpreadsheetDecoder::decodeBytes(test::odsBytes(table(rows), styles));
  const SpreadsheetTable& t = only(*decoder);
  // The trailing styled cell without a value and the trailing styled rows are dropped with their styles.
  EXPECT_EQ(
      test::backgrounds(t),
      (Grid{{"FFFFCC00", "FFTRANSPARENT", "FFFFFFFF", "FF000001", "FF222222", "FFFFFFFF", "FFFFFFFF"}}));
  // Cells whose style names no text colour get an opaque black foreground.
  EXPECT_EQ(t.styleAt(0, 0)->foreground, "FF000000");
}

TEST(OdsDecoderTest, TablesByNameInDocumentOrder) {
  const std::string nested =
      "<table:table table:name=\"Outer\">" + row(text("o")) +
      row("<table:table-cell>" + table(row(text("i")), "Inner") + "</table:table-cell>") + "</table:table>";
  // " Dup " and "Dup" name the same table once trimmed, so the third table replaces the first
  // one's rows but keeps its first place in the order.
  const auto decoder = SpreadsheetDecoder::decodeBytes(
      test::odsBytes(table(row(text("1")), " Dup ") + table(row(text("2")), "Other") +
                     table(row(text("3")), "Dup") + table(row("<table:table-cell/>"), "Empty") + nested));
  std::vector<std::pair<std::string, Grid>> got;
  for (const auto& [name, t] : decoder->tables()) got.emplace_back(name, test::values(t));
  const std::vector<std::pair<std::string, Grid>> expected{
      {"Dup", {{"s:3"}}},
      {"Other", {{"s:2"}}},
      {"Empty", {}},
      // The nested table's rows count for the outer table too, and it is a table of its own.
      {"Outer", {{"s:o"}, {"-"}, {"s:i"}}},
      {"Inner", {{"s:i"}}},
  };
  // The comparison covers names, order and rows at once. An "Empty" table with only an empty cell
  // still appears, with no rows.
  EXPECT_EQ(got, expected);
}

TEST(OdsDecoderTest, BadCellsAndTablesStopTheDecoding) {
  struct Case {
    const char* label;
    std::string body;
    std::string styles;
  };
  // Each case breaks one required attribute or value. Every one must throw FormatException from
  // decodeBytes, not produce a partial grid.
  const std::vector<Case> formatErrors{
      {"table without name", "<table:table>" + row(text("a")) + "</table:table>", ""},
      {"style without family", table(row(text("a"))), "<style:style style:name=\"s\"/>"},
      {"style without name", table(row(text("a"))), "<style:style style:family=\"table-cell\"/>"},
      {"float without value", table(row("<table:table-cell office:value-type=\"float\"/>")), ""},
      {"float that is no number", table(row(number("currency", "12 EUR"))), ""},
      {"boolean without value", table(row("<table:table-cell office:value-type=\"boolean\"/>")), ""},
      {"date that is no date",
       table(row("<table:table-cell office:value-type=\"date\" office:date-value=\"31-01-2024\"/>")), ""},
      {"bad column count", table(row(text("a", " table:number-columns-repeated=\"x\""))), ""},
      {"bad row count", table(row(text("a"), " table:number-rows-repeated=\"1.5\"")), ""},
  };
  for (const Case& c : formatErrors) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(SpreadsheetDecoder::decodeBytes(test::odsBytes(c.body, c.styles)), FormatException);
  }
  // An empty or bare "PT" duration fails as a RangeError, unlike the other bad values, which fail
  // as FormatException.
  for (const char* time : {"PT", ""}) {
    SCOPED_TRACE(time);
    const std::string cell =
        std::string("<table:table-cell office:value-type=\"time\" office:time-value=\"") + time + "\"/>";
    EXPECT_THROW(SpreadsheetDecoder::decodeBytes(test::odsBytes(table(row(cell)))), RangeError);
  }
  // A bad count on a dropped trailing row or cell is never read.
  const auto decoder = SpreadsheetDecoder::decodeBytes(
      test::odsBytes(table(row(text("a") + "<table:table-cell table:number-columns-repeated=\"x\"/>") +
                           row("<table:table-cell/>", " table:number-rows-repeated=\"y\""))));
  // The two bad counts sit on a trailing empty cell and a trailing empty row. Since nothing is
  // read from them, only the "a" cell remains.
  EXPECT_EQ(test::values(only(*decoder)), (Grid{{"s:a"}}));
}

TEST(OdsDecoderTest, RepetitionsPastTheGridAreRefused) {
  // Grid limits are 1048576 rows by 16384 columns. 1048576 repeated rows plus "b" make 1048577,
  // and 16384 repeated cells plus "b" make 16385, one past each limit.
  const std::string pastGrid = "Table 'Huge' is too large";
  // Rows within the grid can still pad to more cells than the memory budget holds.
  const std::string pastMemory = "Workbook is too large: reading it needs more than";
  // The int64-maximum count must be refused, not wrapped into a small or negative count. The
  // "cells" case stays within the grid (4097 rows) but pads 16384 × 4096, about 67 million cells,
  // past the memory budget.
  const std::vector<std::tuple<const char*, std::string, std::string>> cases{
      {"rows", row(text("a"), " table:number-rows-repeated=\"1048576\"") + row(text("b")), pastGrid},
      {"columns", row(text("a", " table:number-columns-repeated=\"16384\"") + text("b")), pastGrid},
      {"counts as large as int64 goes",
       row(text("a") + text("b", " table:number-columns-repeated=\"9223372036854775807\"") + text("c")),
       pastGrid},
      {"cells",
       row(text("a", " table:number-columns-repeated=\"16384\""), " table:number-rows-repeated=\"4096\"") +
           row(text("b")),
       pastMemory},
  };
  for (const auto& [label, rows, expected] : cases) {
    SCOPED_TRACE(label);
    // Only the message text is checked. Any other exception type escapes the catch and fails the
    // test.
    try {
      SpreadsheetDecoder::decodeBytes(test::odsBytes(table(rows, "Huge")));
      ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
  // Up to the last row and the last column is fine.
  const auto decoder = SpreadsheetDecoder::decodeBytes(
      test::odsBytes(table(row(text("a"), " table:number-rows-repeated=\"1048575\"") + row(text("b"))) +
                     table(row(text("a", " table:number-columns-repeated=\"16383\"") + text("b")), "Wide")));
  EXPECT_EQ(decoder->tables().at(0).second.maxRows, 1048576);
  EXPECT_EQ(decoder->tables().at(1).second.maxCols, 16384);
}

TEST(OdsDecoderTest, MissingOrBrokenContentFails) {
  // The ODS media type, so each archive below gets past the type check and fails only on its
  // content.
  const std::string type = "application/vnd.oasis.opendocument.spreadsheet";
  // In order: no content.xml at all, mismatched tags, the byte 0xff, which is never valid UTF-8,
  // and text with no element.
  for (const std::string& bytes : {
           test::zipBytes({{"mimetype", type}}),
           test::zipBytes({{"mimetype", type}, {"content.xml", "<a><b></a>"}}),
           test::zipBytes({{"mimetype", type}, {"content.xml", "<a>\xff</a>"}}),
           test::zipBytes({{"mimetype", type}, {"content.xml", "text only"}}),
       }) {
    EXPECT_THROW(SpreadsheetDecoder::decodeBytes(bytes), FormatException);
  }
}

}  // namespace
}  // namespace qv
