// Memory running out at every allocation of a small reading: each run ends in the clear out-of-memory error
// or with the same result as a reading with memory to spare; never with std::bad_alloc, another error, a
// crash or a block left behind. Runs in an executable of its own, whose global allocator can fail.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"
#include "pkg_spreadsheet/test/decoder/test_archive.h"
#include "test_support/allocation_walk_report.h"
#include "test_support/failing_allocator.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

// Reads a test file from the folder named by QV_FIXTURES_DIR, as the bytes of an archive to
// decode.
std::string fixture(const std::string& name) {
  return test::readFile(std::filesystem::path(QV_FIXTURES_DIR) / name);
}

// Everything a decoding gives, as one text.
std::string describe(const SpreadsheetDecoder& decoder) {
  // Each table gives a header with its name and its maxRows by maxCols size, then one line per row
  // of values and one per row of backgrounds, each cell followed by a tab. Two decodings give the
  // same text only when names, sizes, values and backgrounds all match.
  std::string out;
  for (const auto& [name, table] : decoder.tables()) {
    out += "[" + name + "] " + std::to_string(table.maxRows) + "x" + std::to_string(table.maxCols) + "\n";
    for (const auto& row : test::values(table)) {
      for (const auto& cell : row) out += cell + "\t";
      out += "\n";
    }
    for (const auto& row : test::backgrounds(table)) {
      for (const auto& cell : row) out += cell + "\t";
      out += "\n";
    }
  }
  return out;
}

// Everything a reading gives, as one text.
std::string describe(const Spreadsheet& spreadsheet) {
  // Sheets come in the order getSheets gives them, each with its data rows and then its style rows
  // written out through toString. A run counts as equal only if both agree.
  std::string out;
  for (const std::string& name : spreadsheet.getSheets()) {
    const auto sheet = spreadsheet.getSheet(name);
    out += "[" + name + "]\n";
    for (const auto& row : sheet->data()) {
      for (const auto& cell : row) out += cell + "\t";
      out += "\n";
    }
    for (const auto& row : sheet->style()) {
      for (std::size_t i = 0; i < row.size(); ++i) out += row[i].toString() + "\t";
      out += "\n";
    }
  }
  return out;
}

// The label names the case in the walk's report, and for a file on disk it is also the file's
// name. The bytes are the whole file or archive.
struct Input {
  std::string label;
  std::string bytes;
};

// A workbook whose second sheet names the first one's worksheet member, so that its table is a copy.
std::string sharedMemberXlsx() {
  // The inline text is long enough to allocate when copied, so the copied table of the second
  // sheet has allocations of its own for the walk to fail.
  const std::string row =
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a text longer than a short one</t></is></c>)"
      R"(<c r="B1"><v>2</v></c></row>)";
  // Both sheet elements name worksheet 1, and only one worksheet is given, so the two sheets share
  // one member.
  return test::zipBytes(
      test::membersOf({.sheets = test::sheetElement("S", 1) + test::sheetElement("Copy", 1),
                       .worksheets = {"<worksheet><sheetData>" + row + "</sheetData></worksheet>"}}));
}

TEST(OutOfMemory, DecodingEndsInTheClearErrorAtEveryAllocation) {
  // The second fill is solid, and C1 points at the xf that uses it, so reading backgrounds is part
  // of the walk.
  const std::string styles =
      "<styleSheet><fills><fill><patternFill/></fill><fill><patternFill patternType=\"solid\"><fgColor "
      "rgb=\"FFFF0000\"/></patternFill></fill></fills><cellXfs><xf/><xf fillId=\"1\"/><xf "
      "numFmtId=\"14\"/></cellXfs></styleSheet>";
  const std::vector<Input> inputs{
      {"xlsx",
       test::xlsxBytes({{"Stores", R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr">)"
                                   R"(<is><t>name</t></is></c><c r="C1" s="1"><v>3</v></c></row>)"
                                   R"(<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" s="2">)"
                                   R"(<v>45000.5</v></c><c r="D3"><v>-2.5</v></c></row>)"},
                        {"Empty", ""}},
                       styles, "<sst><si><t>a code longer than a short text</t></si></sst>")},
      {"ods",
       test::odsBytes(
           R"(<table:table table:name="Stores"><table:table-row><table:table-cell office:value-type="string">)"
           R"(<text:p>code</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2" )"
           R"(office:value-type="string"><text:p>a text longer than a short one</text:p></table:table-cell>)"
           R"(<table:table-cell table:style-name="red" )"
           R"(office:value-type="float" office:value="3"/></table:table-row><table:table-row )"
           R"(table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" )"
           R"(office:value-type="date" office:date-value="2024-05-01"/></table:table-row></table:table>)",
           R"(<style:style style:name="red" style:family="table-cell"><style:table-cell-properties )"
           R"(fo:background-color="#ff0000"/></style:style>)")},
      {"xlsx with two sheets of one member", sharedMemberXlsx()},
      {"xlsx written by xlsxwriter", fixture("xlsxwriter_values.xlsx")},
      {"ods written by LibreOffice", fixture("libreoffice_values.ods")},
  };
  // Texts too long to sit inside a string allocate when copied; repeated cells and rows, and the table of a
  // member that two sheets name, are copied.
  for (const Input& input : inputs) {
    // The expected text comes from a run with memory to spare, made before the walk. Every run
    // that ends with a result must give this same text.
    const std::string expected = describe(*SpreadsheetDecoder::decodeBytes(input.bytes));
    const auto start = std::chrono::steady_clock::now();
    // The checker returns an empty text for an outcome it accepts: a result equal to the expected
    // one, or a FormatException that says memory ran out. Any other outcome returns a text that
    // names what went wrong.
    const auto walk = test::failEachAllocation(
        [&] { return SpreadsheetDecoder::decodeBytes(input.bytes); },
        [&](const std::unique_ptr<SpreadsheetDecoder>* result,
            const std::exception_ptr& error) -> std::string {
          // The result pointer is null when the run threw, and then only the error is judged.
          if (result) return describe(**result) == expected ? "" : "a different result";
          return test::unexpectedError<FormatException>(error, test::saysOutOfMemory);
        });
    // The time the walk took goes to the report together with its outcomes.
    test::expectCleanWalk(walk, input.label, std::chrono::steady_clock::now() - start);
  }
}

TEST(OutOfMemory, ReadingAFileEndsInTheClearErrorAtEveryAllocation) {
  // A Spreadsheet resolves its file against the standard folders, so the test home must be set
  // before any is built.
  test::useTestHome();
  const test::TempDir dir;
  const std::vector<Input> inputs{
      {"list.tsv", "Nr\tPlaats\tWinkel\n1\tStad\tShop (101)\n2\t\"Dorp\"\tShop (102)\n"},
      {"latin1.tsv", "Nr\tPlaats\n1\tK\xf6ln\n"},
      {"list.csv", "Nr,Plaats\n1,\"Stad, Oost\"\n"},
      {"values.xlsx", fixture("xlsxwriter_values.xlsx")},
      {"values.ods", fixture("libreoffice_values.ods")},
  };
  for (const Input& input : inputs) {
    // The label becomes the file's name, so its extension decides which reader is used.
    const std::string path = dir.write(input.label, input.bytes).string();
    auto read = [&] {
      auto spreadsheet = [&] {
        // Allocations while building the Spreadsheet are not counted, so failures are only forced
        // during readSync.
        const test::UncountedAllocations setUp;
        return std::make_unique<Spreadsheet>(path);
      }();
      spreadsheet->readSync();
      return spreadsheet;
    };
    // This first reading with memory to spare gives the text that every completed run in the walk
    // must match.
    const std::string expected = describe(*read());
    const auto start = std::chrono::steady_clock::now();
    const auto walk = test::failEachAllocation(
        read,
        [&](const std::unique_ptr<Spreadsheet>* result, const std::exception_ptr& error) -> std::string {
          if (result) return describe(**result) == expected ? "" : "a different result";
          return test::unexpectedError<FormatException>(error, test::saysOutOfMemory);
        });
    test::expectCleanWalk(walk, input.label, std::chrono::steady_clock::now() - start);
  }
}

}  // namespace
}  // namespace qv
