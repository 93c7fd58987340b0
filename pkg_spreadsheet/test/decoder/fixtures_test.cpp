// Decodes the workbooks that real office programs wrote (see test/fixtures/README.md) and checks values,
// kinds, styles, sheet order and the cut to maxRows x maxCols.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

// A cell as "kind:value": s text, i integer, r real, b truth value; "-" when absent.
using Grid = std::vector<std::vector<std::string>>;

std::string cellText(const CellValue& value) {
  struct {
    std::string operator()(std::monostate) const { return "-"; }
    std::string operator()(const std::string& s) const { return "s:" + s; }
    std::string operator()(std::int64_t i) const { return "i:" + std::to_string(i); }
    std::string operator()(double d) const {
      char buf[64];
      auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
      return "r:" + std::string(buf, end);
    }
    std::string operator()(bool b) const { return b ? "b:true" : "b:false"; }
  } visitor;
  return std::visit(visitor, value);
}

Grid grid(const SpreadsheetTable& table) {
  Grid out;
  for (const auto& row : table.rows) {
    out.emplace_back();
    for (const auto& value : row) out.back().push_back(cellText(value));
  }
  return out;
}

std::string readFixture(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(QV_FIXTURES_DIR) / name;
  if (!std::filesystem::exists(path)) throw std::runtime_error("missing fixture " + name);
  return test::readFile(path);
}

std::unique_ptr<SpreadsheetDecoder> decode(const std::string& name) {
  return SpreadsheetDecoder::decodeBytes(readFixture(name));
}

std::vector<std::string> sheetNames(const SpreadsheetDecoder& decoder) {
  std::vector<std::string> names;
  for (const auto& entry : decoder.tables()) names.push_back(entry.first);
  return names;
}

const SpreadsheetTable& sheet(const SpreadsheetDecoder& decoder, const std::string& name) {
  for (const auto& entry : decoder.tables()) {
    if (entry.first == name) return entry.second;
  }
  throw std::runtime_error("no sheet " + name);
}

// A finished table holds maxRows x maxCols values and as many style entries, each style in black.
void expectShape(const SpreadsheetTable& table) {
  ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(table.maxRows));
  ASSERT_EQ(table.rowStyles.size(), static_cast<std::size_t>(table.maxRows));
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    ASSERT_EQ(table.rows[i].size(), static_cast<std::size_t>(table.maxCols)) << "row " << i;
    ASSERT_EQ(table.rowStyles[i].size(), static_cast<std::size_t>(table.maxCols)) << "style row " << i;
    for (std::size_t j = 0; j < table.rowStyles[i].size(); ++j) {
      if (const CellStyle* style = table.styleAt(i, j)) {
        EXPECT_EQ(style->foreground, "FF000000");
      }
    }
  }
}

void expectTable(const SpreadsheetTable& table, const Grid& expected) {
  expectShape(table);
  EXPECT_EQ(grid(table), expected);
}

// The background at (i, j), or "(none)" where the table holds no style entry.
std::string background(const SpreadsheetTable& table, std::size_t i, std::size_t j) {
  const CellStyle* style = table.styleAt(i, j);
  return style ? style->background : "(none)";
}

const std::string _ = "-";

// Date and time texts are written in the local zone; the cases are in UTC.
class FixturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> savedTz_;
};

// ---- XLSX

const Grid kValues = {
    {"s:plain", "s:rich bold tail", "b:true", "b:false", _},
    {"s:#DIV/0!", "i:5", "s:ab", "b:true", _},
    {"i:3", "r:2.5", "i:-7", "i:12345678901", "i:1"},
    {"s:two\nlines", "s:  padded  ", "s:Grüße €", _, _},
    {_, _, _, _, _},
    {"s:x", _, _, "s:y", _},
    {_, _, _, _, _},
    {_, "s:last", _, _, _},
};
const Grid kGaps = {
    {"s:r1", _, _}, {"s:r2", _, _}, {_, _, _}, {_, _, _}, {_, _, "s:r5"},
};

TEST_F(FixturesTest, XlsxwriterWorkbookGivesEveryKindOfValueInSheetOrder) {
  for (const char* file : {"xlsxwriter_values.xlsx", "odd_absolute_sheet_target.xlsx"}) {
    SCOPED_TRACE(file);
    auto decoder = decode(file);
    EXPECT_EQ(sheetNames(*decoder), (std::vector<std::string>{"Values", "Gaps", "Empty"}));
    const auto& values = sheet(*decoder, "Values");
    expectTable(values, kValues);
    expectTable(sheet(*decoder, "Gaps"), kGaps);
    const auto& empty = sheet(*decoder, "Empty");
    expectShape(empty);
    EXPECT_EQ(empty.maxRows, 0);
    EXPECT_EQ(empty.maxCols, 0);

    EXPECT_EQ(background(values, 0, 0), "FFFFFFFF");  // no style of its own
    EXPECT_EQ(background(values, 2, 4), "FFFFFFFF");  // solid red: bgColor indexed 64 is no palette entry
    EXPECT_EQ(background(values, 3, 0), "FFFFFFFF");  // a format with fill "none"
    EXPECT_EQ(background(values, 0, 4), "(none)");    // padding
    EXPECT_EQ(background(values, 4, 0), "(none)");    // the missing row 5
    EXPECT_EQ(background(values, 6, 0), "(none)");    // the content-less cell's style is lost
  }
}

TEST_F(FixturesTest, GnumericInlineStringsKeepTheFirstRunAndFillsTakeBgColor) {
  auto decoder = decode("gnumeric_values.xlsx");
  EXPECT_EQ(sheetNames(*decoder), (std::vector<std::string>{"Values", "Gaps", "Empty"}));
  Grid expected = kValues;
  expected[0][1] = "s:rich ";
  const auto& values = sheet(*decoder, "Values");
  expectTable(values, expected);
  expectTable(sheet(*decoder, "Gaps"), kGaps);
  EXPECT_EQ(sheet(*decoder, "Empty").maxRows, 0);
  // gnumeric writes the red fill as fgColor red on bgColor black; the background is the bgColor.
  EXPECT_EQ(background(values, 2, 4), "FF000000");
  EXPECT_EQ(background(values, 3, 0), "FFFFFFFF");
}

TEST_F(FixturesTest, NumberFormatsGiveDatesTimesTextsOrNumbers) {
  struct Case {
    const char* label;
    const char* value;
  };
  const Case cases[] = {
      {"id 14", "s:2024-01-31T00:00:00.000"},
      {"id 15", "s:2024-01-31T00:00:00.000"},
      {"id 16", "s:2024-01-31T00:00:00.000"},
      {"id 17", "s:2024-01-31T00:00:00.000"},
      {"id 22", "s:2024-01-31T13:30:00.000"},
      {"id 22 serial 2.5", "s:1900-01-01T12:00:00.000"},
      {"id 18", "s:18:00:00"},
      {"id 19", "s:18:00:00"},
      {"id 20", "s:13:30:00"},
      {"id 21", "s:13:30:15"},
      {"id 21 a hair short", "s:07:59:59"},
      {"id 45", "s:06:00:00"},
      {"id 46", "s:06:00:00"},
      {"id 47", "s:12:00:00"},
      {"dd/mm/yyyy", "s:2024-02-29T00:00:00.000"},
      {"dd/mm/yy", "s:2024-01-31T00:00:00.000"},
      {"hh:mm:ss", "s:15:00:00"},
      {"yyyy-mm-dd", "i:45322"},
      {"0.0 whole", "s:12"},
      {"0.0 fraction", "r:2.5"},
      {"#,##0", "i:1234"},
      {"#,##0.00", "r:1234.5"},
      {"percent id 10", "r:0.25"},
      {"currency", "r:12.5"},
      {"text id 49", "i:7"},
      {"id 2", "r:0.001"},
  };
  auto decoder = decode("xlsxwriter_formats.xlsx");
  const auto& table = sheet(*decoder, "Formats");
  expectShape(table);
  const Grid cells = grid(table);
  ASSERT_EQ(cells.size(), std::size(cases) + 1);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"s:format", "s:value"}));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cells[i + 1][0], std::string("s:") + cases[i].label);
    EXPECT_EQ(cells[i + 1][1], cases[i].value) << cases[i].label;
  }
}

TEST_F(FixturesTest, OpenpyxlFillsFollowTheFillListAndThePalette) {
  // The fg-only fill appends no text, so every later fill moves up one place; fillId 7 then falls past
  // the fill texts and is read as a palette index.
  struct Case {
    const char* label;
    const char* fullPalette;   // 64 colours read, alpha 00: they replace the defaults
    const char* shortPalette;  // 2 colours read: at 64 and 65, behind the defaults
  };
  const Case cases[] = {
      {"fg only", "FF00B050", "FF00B050"},      {"bg rgb", "ff00ccff", "ff00ccff"},
      {"bg rgb lower", "00FF0000", "FFFF0000"}, {"bg indexed 10", "FFFFFFFF", "FF123456"},
      {"bg indexed 64", "null", "null"},        {"bg theme", "0000FFFF", "FF00FFFF"},
      {"gray125", "gray125", "gray125"},        {"no fill", "null", "null"},
      {"unstyled", "FFFFFFFF", "FFFFFFFF"},
  };
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full palette" : "short palette");
    auto decoder = decode(full ? "openpyxl_fills.xlsx" : "openpyxl_short_palette.xlsx");
    EXPECT_EQ(sheetNames(*decoder), std::vector<std::string>{"Fills"});
    const auto& table = sheet(*decoder, "Fills");
    expectShape(table);
    ASSERT_EQ(table.maxRows, 9);  // the last row's cell has no content
    ASSERT_EQ(table.maxCols, 2);
    const Grid cells = grid(table);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(cells[i][0], std::string("s:") + cases[i].label);
      EXPECT_EQ(cells[i][1], "i:" + std::to_string(i + 1));
      EXPECT_EQ(background(table, i, 0), "FFFFFFFF");
      EXPECT_EQ(background(table, i, 1), full ? cases[i].fullPalette : cases[i].shortPalette)
          << cases[i].label;
    }
  }
}

TEST_F(FixturesTest, LibreofficeXlsmReadsLikeXlsxInWorkbookOrder) {
  auto decoder = decode("libreoffice_sheets.xlsm");
  EXPECT_EQ(sheetNames(*decoder), (std::vector<std::string>{"Zeta", "Alpha", "Middle"}));
  expectTable(sheet(*decoder, "Zeta"), Grid{{"s:z", "i:4"}});
  // LibreOffice writes the date under its own code m/d/yyyy, which reads as the serial number.
  expectTable(sheet(*decoder, "Alpha"), Grid{{"s:a", "i:5", "i:45322"}});
  expectTable(sheet(*decoder, "Middle"), Grid{{"s:m", "i:6"}});
}

// ---- ODS

TEST_F(FixturesTest, LibreofficeOdsGivesValuesRepetitionsAndColours) {
  auto decoder = decode("libreoffice_values.ods");
  EXPECT_EQ(sheetNames(*decoder), (std::vector<std::string>{"Data", "Second", "Blank"}));
  const auto& data = sheet(*decoder, "Data");
  expectTable(
      data,
      Grid{
          {"s:Text", "s:Integer", "s:Real", "s:Percent", "s:Currency", "s:Date", "s:Time", "s:Truth"},
          {"s:plain", "i:3", "r:2.5", "r:0.25", "r:12.5", "s:2024-01-31T00:00:00.000", "s:12:30:15",
           "b:true"},
          {"s:line one\nline two", "s:rich bold tail", "r:-0.125", "i:1", _, "s:2024-02-29T13:30:00.000",
           "s:01:05:00.5", "i:0"},  // FALSE() is a float without the TRUE() rule
          {_, _, _, _, _, _, _, _},
          {_, _, _, _, _, _, _, _},
          {_, _, _, _, _, _, _, _},
          {"i:5", "i:5", "i:5", "s:coloured", "i:8", _, _, _},
          {"s:merged", _, "s:after", _, _, _, _, _},
      });
  EXPECT_EQ(background(data, 6, 3), "FFFFCC00");
  EXPECT_EQ(background(data, 6, 4), "FF00B050");
  EXPECT_EQ(background(data, 6, 5), "(none)");    // the trailing coloured empty cell is dropped
  EXPECT_EQ(background(data, 1, 3), "FFFFFFFF");  // a cell style without a background
  EXPECT_EQ(background(data, 2, 4), "FFFFFFFF");  // an empty cell inside the row
  EXPECT_EQ(background(data, 7, 1), "FFFFFFFF");  // the covered cell
  EXPECT_EQ(background(data, 4, 0), "(none)");    // a repeated empty row is padding

  expectTable(sheet(*decoder, "Second"), Grid{{"s:only"}});
  const auto& blank = sheet(*decoder, "Blank");
  expectShape(blank);
  EXPECT_EQ(blank.maxRows, 0);
  EXPECT_EQ(blank.maxCols, 0);
}

TEST_F(FixturesTest, GnumericOdsGivesItsOwnBooleansTimesAndBackgrounds) {
  auto decoder = decode("gnumeric_values.ods");
  EXPECT_EQ(sheetNames(*decoder), (std::vector<std::string>{"Data", "Second", "Blank"}));
  const auto& data = sheet(*decoder, "Data");
  expectTable(
      data, Grid{
                {"s:Text", "s:Integer", "s:Real", "s:Percent", "s:Currency", "s:Date", "s:Time", "s:Truth"},
                // The time value is PT012H30M15S: its text is cut, not parsed.
                {"s:plain", "i:3", "r:2.5", "r:0.25", "r:12.5", "s:2024-01-31T00:00:00.000", "s:012:30:15",
                 "b:true"},
                // A line-break element adds nothing.
                {"s:line oneline two", "s:rich bold tail", "r:-0.125", "i:1", _, "s:2024-02-29T13:30:00.000",
                 "s:01:05:01", "b:false"},
                {_, _, _, _, _, _, _, _},
                {_, _, _, _, _, _, _, _},
                {_, _, _, _, _, _, _, _},
                {"i:5", "i:5", "i:5", "s:coloured", "i:8", _, _, _},
                {"s:merged", _, "s:after", _, _, _, _, _},
            });
  EXPECT_EQ(background(data, 0, 0), "FFTRANSPARENT");
  EXPECT_EQ(background(data, 6, 3), "FFFFCC00");
  EXPECT_EQ(background(data, 6, 4), "FF00B050");
  EXPECT_EQ(background(data, 6, 5), "(none)");
  EXPECT_EQ(background(data, 7, 1), "FFFFFFFF");  // a covered cell without a style name
  expectTable(sheet(*decoder, "Second"), Grid{{"s:only"}});
  EXPECT_EQ(sheet(*decoder, "Blank").maxRows, 0);
}

// ---- Archives that do not decode

enum class Fails { Unsupported, Format, Range, AnyError };

TEST_F(FixturesTest, BadArchivesFailWithTheirError) {
  struct Case {
    const char* file;
    Fails fails;
  };
  const Case cases[] = {
      {"odd_mimetype_newline.ods", Fails::Unsupported},
      {"odd_text_mimetype.xlsx", Fails::Unsupported},
      {"odd_workbook_case.xlsx", Fails::Unsupported},
      {"odd_empty_archive.xlsx", Fails::Unsupported},
      {"odd_truncated.xlsx", Fails::AnyError},
      {"odd_missing_worksheet.xlsx", Fails::AnyError},
      {"odd_missing_rels.xlsx", Fails::AnyError},
      {"odd_missing_styles.xlsx", Fails::Range},  // a styled number without number formats
      {"odd_absolute_styles_target.xlsx", Fails::Range},
      {"odd_missing_shared_strings.xlsx", Fails::Range},
      {"odd_bad_utf8.xlsx", Fails::Format},
      {"odd_bad_utf8.ods", Fails::Format},
      {"odd_malformed.xlsx", Fails::AnyError},
      {"odd_malformed.ods", Fails::AnyError},
      {"odd_empty_file.xlsx", Fails::Format},
      {"odd_duplicate_member.xlsx", Fails::Format},
      {"odd_undefined_entity.xlsx", Fails::Format},
      {"odd_nul_reference.ods", Fails::Format},
      {"openpyxl_formula.xlsx", Fails::Format},  // <v></v>: an empty text is no number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = readFixture(c.file);
    try {
      SpreadsheetDecoder::decodeBytes(bytes);
      ADD_FAILURE() << "decoded without error";
    } catch (const UnsupportedError& e) {
      EXPECT_TRUE(c.fails == Fails::Unsupported || c.fails == Fails::AnyError) << e.toString();
      EXPECT_STREQ(e.what(), "Spreadsheet format unsupported");
    } catch (const FormatException& e) {
      EXPECT_TRUE(c.fails == Fails::Format || c.fails == Fails::AnyError) << e.toString();
    } catch (const RangeError& e) {
      EXPECT_TRUE(c.fails == Fails::Range || c.fails == Fails::AnyError) << e.toString();
    } catch (const Error& e) {
      EXPECT_EQ(c.fails, Fails::AnyError) << e.toString();
    }
  }
}

TEST_F(FixturesTest, OdsWithoutContentHoldsNoTablesOrFails) {
  try {
    auto decoder = decode("odd_missing_content.ods");
    EXPECT_TRUE(decoder->tables().empty());
  } catch (const Error&) {
    // Either outcome is allowed; a crash or a foreign exception is not.
  }
}

}  // namespace
}  // namespace qv
