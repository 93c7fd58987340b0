#include "pkg_spreadsheet/src/spreadsheet.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/impl/decode_budget.h"
#include "pkg_spreadsheet/src/memory_budget.h"
#include "test_support/error_of.h"
#include "test_support/office_skeleton.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Each test works in a fresh temporary folder, with HOME at a folder that holds Documents and Downloads
// (the standard folders resolve once per process, at the first path operation).
class SpreadsheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qv::test::useTestHome(); }
  void SetUp() override { fs::current_path(dir_.path()); }
  void TearDown() override { fs::current_path(old_); }

  static void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readFile(const std::string& path) { return qv::test::readFile(path); }
  static Rows read(const std::string& path) {
    Spreadsheet book(path);
    return book.readSync().getFirstSheet().data();
  }

  const qv::test::TempDir dir_;
  const fs::path old_ = fs::current_path();
};

using test::errorOf;

TEST_F(SpreadsheetTest, ConstructionChecksTheExtension) {
  EXPECT_EQ(Spreadsheet::getSupportedFileExtensions(),
            (std::vector<std::string>{"xlsx", "xlsm", "ods", "csv", "tsv"}));
  for (const char* ok : {"data.XLSX", "a/b.xlsm", "x.Ods", "y.csv", "z.TSV"})
    EXPECT_NO_THROW(Spreadsheet{ok}) << ok;
  EXPECT_EQ(errorOf<Exception>([] { Spreadsheet("data.xls"); }), "Unhandled format '.xls'.");
  EXPECT_EQ(errorOf<Exception>([] { Spreadsheet("data.XLS"); }), "Unhandled format '.xls'.");
  EXPECT_EQ(errorOf<Exception>([] { Spreadsheet("noext"); }), "Unhandled format '.'.");
}

TEST_F(SpreadsheetTest, WorkbookWithoutFile) {
  Spreadsheet book;
  EXPECT_TRUE(book.isEmpty());
  EXPECT_EQ(&book.getFirstSheet(), &Sheet::zero());
  EXPECT_EQ(errorOf<Exception>([&] { book.readSync(); }),
            "Spreadsheet was not constructed from a file so read() is not possible.");
  const auto missing = book.getSheet("x");
  EXPECT_EQ(missing->name(), "x");
  EXPECT_TRUE(missing->isEmpty());
  EXPECT_TRUE(book.isEmpty());
  EXPECT_TRUE(book.getSheets().empty());
}

TEST_F(SpreadsheetTest, ReadsDelimitedText) {
  struct Case {
    std::string name;
    std::string bytes;
    Rows rows;
  };
  const std::vector<Case> cases{
      {"comma.csv", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"semicolons.csv", "a;b;c", {{"a", "b", "c"}}},
      {"tabs.csv", "a\tb", {{"a", "b"}}},
      {"one_column.csv", "x\ny", {{"x"}, {"y"}}},
      {"empty_first_line.csv", "\na;b", {{""}, {"a;b"}}},
      {"empty.csv", "", {}},
      {"upper.TSV", "a,b\tc", {{"a,b", "c"}}},
      {"quote.tsv", "a\"b\tc", {{"a\"b", "c"}}},
      {"multiline.csv", "\"one\ntwo\",x", {{"one&crlf;two", "x"}}},
      {"doubled.csv", "\"a\"\"b\",c", {{"a\"\"b", "c"}}},
      {"latin1.csv", "\xE9", {{"\xC3\xA9"}}},
      {"latin1_lines.tsv", "\xE9\tb\r\xFF\tc\r\n", {{"\xC3\xA9", "b"}, {"\xC3\xBF", "c"}}},
      {"bom.tsv", "\xEF\xBB\xBFh\tv", {{"h", "v"}}},
      {"endings.tsv", "a\r\nb\rc\n\nd", {{"a"}, {"b"}, {"c"}, {""}, {"d"}}},
      {"ragged.tsv", "a\tb\tc\nd\n\t\t\n", {{"a", "b", "c"}, {"d", "", ""}}},
      {"nul.tsv", std::string("a\0b\tc", 5), {{std::string("a\0b", 3), "c"}}},
      // Cells enter the sheet trimmed and without one leading soft hyphen.
      {"cell_edges.tsv", " a \t\u00ADb\t\u00A0\u00AD c\n", {{"a", "b", " c"}}},
  };
  for (const Case& c : cases) {
    writeFile(c.name, c.bytes);
    EXPECT_EQ(read(c.name), c.rows) << c.name;
  }
  Spreadsheet book("comma.csv");
  book.readSync();
  EXPECT_EQ(book.getSheets(), std::vector<std::string>{"Sheet1"});
  EXPECT_EQ(book.getFirstSheet().style().size(), 2u);
  EXPECT_EQ(book.getFirstSheet().index().columns, (Index::Map{{"a", 0}, {"b", 1}}));
}

TEST_F(SpreadsheetTest, DelimitedTextErrors) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"esc.tsv", "a\x1B"},
      {"bad_quote.csv", "a\"b,c"},
      {"open.csv", "a,b\n\"never closed\nmore"},
  };
  for (const auto& [name, bytes] : cases) writeFile(name, bytes);
  EXPECT_EQ(errorOf<Exception>([] { read("esc.tsv"); }), "Invalid row!");
  EXPECT_EQ(errorOf<Exception>([] { read("bad_quote.csv"); }), "Invalid row!");
  EXPECT_EQ(errorOf<Exception>([] { read("open.csv"); }), "incomplete or invalid last row");

  const std::string missing = (dir_.path() / "missing.tsv").string();
  const std::string message = errorOf<FileSystemException>([&] { read(missing); });
  EXPECT_NE(message.find("missing.tsv"), std::string::npos) << message;
}

TEST_F(SpreadsheetTest, RereadingReplacesSheet1AndAFailedReadKeepsIt) {
  writeFile("list.tsv", "a\tb\n");
  Spreadsheet book("list.tsv");
  Sheet& first = book.readSync().getFirstSheet();
  writeFile("list.tsv", "c\td\n");
  book.readSync();
  EXPECT_EQ(book.getSheets(), std::vector<std::string>{"Sheet1"});
  EXPECT_EQ(book.getFirstSheet().toString(), "c\td\n");
  EXPECT_EQ(first.toString(), "a\tb\n");  // a replaced sheet stays valid
  writeFile("list.tsv", "\x1B");
  EXPECT_THROW(book.readSync(), Exception);
  EXPECT_EQ(book.getFirstSheet().toString(), "c\td\n");
}

TEST_F(SpreadsheetTest, LongLinesAndManyRowsRead) {
  std::string text(10'000'000, 'x');
  text += "\tend\n";
  for (int i = 0; i < 50'000; ++i) {
    text += 'r';
    text += std::to_string(i);
    text += "\tv\r\n";
  }
  writeFile("big.tsv", text);
  const Rows rows = read("big.tsv");
  ASSERT_EQ(rows.size(), 50'001u);
  EXPECT_EQ(rows[0][0].size(), 10'000'000u);
  EXPECT_EQ(rows[50'000], (std::vector<std::string>{"r49999", "v"}));
}

TEST_F(SpreadsheetTest, PieceBoundariesAndLateLatin1Bytes) {
  const std::size_t piece = std::size_t{1} << 20;  // the reader's piece size
  // A CR LF and a two-byte character each cut by the end of a piece.
  writeFile("crlf.tsv",
            std::string(piece - 1, 'x') + "\r\n\xC3\xA9\r" + std::string(piece - 4, 'y') + "\xC3\xA9\n");
  EXPECT_EQ(read("crlf.tsv"),
            (Rows{{std::string(piece - 1, 'x')}, {"\xC3\xA9"}, {std::string(piece - 4, 'y') + "\xC3\xA9"}}));
  // A byte that is not UTF-8 two pieces in makes the whole file Latin-1, its first line too.
  writeFile("late.tsv", "\xC3\xA9\n" + std::string(2 * piece, 'z') + "\n\xE9");
  const Rows late = read("late.tsv");
  ASSERT_EQ(late.size(), 3u);
  EXPECT_EQ(late[0][0], "\xC3\x83\xC2\xA9");
  EXPECT_EQ(late[2][0], "\xC3\xA9");
  // An error in the first line still comes from the Latin-1 read.
  writeFile("late_error.tsv", "\x1B\n" + std::string(2 * piece, 'z') + "\n\xE9");
  EXPECT_EQ(errorOf<Exception>([] { read("late_error.tsv"); }), "Invalid row!");
  // A sequence cut off by the end of the file is not UTF-8.
  writeFile("cut.csv", "a,\xE2\x80");
  EXPECT_EQ(read("cut.csv"), (Rows{{"a", "\xC3\xA2\xC2\x80"}}));
}

TEST_F(SpreadsheetTest, AnyBytesReadOrFailWithAnError) {
  std::mt19937 rng(3);
  const std::string alphabet = "ab,;\t\"\x1B\r\n \xC2\xAD\xE2\x80\xA8\xE9\xFF\xEF\xBB\xBF";
  for (int i = 0; i < 300; ++i) {
    std::string bytes;
    for (auto n = rng() % 40; n > 0; --n) bytes += alphabet[rng() % alphabet.size()];
    const std::string name = i % 2 ? "f.csv" : "f.tsv";
    writeFile(name, bytes);
    try {
      const Rows rows = read(name);
      for (const auto& row : rows) {
        ASSERT_EQ(row.size(), rows[0].size());
        for (const auto& cell : row) ASSERT_EQ(cell.find_first_of("\t\r\n"), std::string::npos);
      }
    } catch (const Exception& e) {
      const std::string message = e.what();
      ASSERT_TRUE(message == "Invalid row!" || message == "incomplete or invalid last row") << message;
    }
  }
}

// The message of the FileSystemException that reading `path` throws, or "<none>".
std::string fileErrorOf(const std::string& path) {
  return errorOf<FileSystemException>([&] { Spreadsheet(path).readSync(); });
}

TEST_F(SpreadsheetTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
  // A FIFO without a writer would block forever, /dev/zero would be read until memory runs out.
  ASSERT_EQ(::mkfifo("pipe.tsv", 0600), 0);
  ASSERT_EQ(::mkfifo("pipe.xlsx", 0600), 0);
  fs::create_symlink("/dev/zero", "zero.tsv");
  fs::create_symlink("/dev/zero", "zero.ods");
  fs::create_directory("folder.csv");
  for (const char* name : {"pipe.tsv", "pipe.xlsx", "zero.tsv", "zero.ods"}) {
    EXPECT_EQ(fileErrorOf(name), "Cannot read file: not a regular file, path = '" + std::string(name) + "'");
  }
  EXPECT_EQ(fileErrorOf("folder.csv"), "Cannot read file: it is a folder, path = 'folder.csv'");

  // A sparse file one byte past the limit is refused before anything is read.
  for (const char* name : {"huge.tsv", "huge.xlsx"}) {
    { std::ofstream(name, std::ios::binary) << ""; }
    fs::resize_file(name, (std::uint64_t{1} << 30) + 1);
    EXPECT_EQ(fileErrorOf(name),
              "File is larger than the limit of 1073741824 bytes, path = '" + std::string(name) + "'");
  }
}

// The address sanitizer reserves more address space than any cap of it leaves.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

// The cap is measured from /proc/self/statm.
#if defined(__linux__) && !defined(QV_ADDRESS_SANITIZER)
// In a child process: reads `path` with the address space cut to `room` bytes more than the process holds;
// prints the FormatException's message and exits with 0, or exits with 1 when there is none.
[[noreturn]] void readWithLittleMemory(const std::string& path, rlim_t room) {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room;
  struct rlimit cap {};
  cap.rlim_cur = cap.rlim_max = limit;
  ::setrlimit(RLIMIT_AS, &cap);
  try {
    Spreadsheet(path).readSync();
  } catch (const FormatException& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(0);
  }
  std::exit(1);
}

TEST_F(SpreadsheetTest, RunningOutOfMemoryNamesTheFileAsTooLarge) {
  // 4 million one-field rows take about 300 MB as a sheet.
  std::string text;
  for (int i = 0; i < 4'000'000; ++i) text += "a\n";
  writeFile("long.tsv", text);
  text = {};
  EXPECT_EXIT(readWithLittleMemory("long.tsv", rlim_t{150} << 20), ::testing::ExitedWithCode(0),
              "The input file 'long.tsv' is too large: there is not enough memory to read it");
}
#endif

TEST_F(SpreadsheetTest, DecodedTablesBecomeSheets) {
  SpreadsheetTable table;
  table.rows = {{std::string("text"), std::int64_t{5}, 5.0, true},
                {std::monostate{}, std::int64_t{-12}, 1e21, false}};
  const StyleRef red = table.addStyle(CellStyle{"FF000000", "FFFF0000"});
  const StyleRef gray = table.addStyle(CellStyle{"FF000000", "gray125"});
  table.rowStyles = {{red, kNoStyle, kNoStyle, kNoStyle}, {kNoStyle, kNoStyle, gray}};
  table.maxRows = 2;
  table.maxCols = 4;
  const auto sheet = detail::sheetFromTable("T", table);
  EXPECT_EQ(sheet->data(), (Rows{{"text", "5", "5.0", "true"}, {"", "-12", "1e+21", "false"}}));
  EXPECT_EQ(sheet->style()[0][0], Style("left", "FF000000", "FFFF0000", false, false));
  EXPECT_EQ(sheet->style()[0][1], Style::defaultStyle());
  EXPECT_EQ(sheet->style()[1][2], Style("left", "FF000000", "gray125", false, false));
  EXPECT_EQ(sheet->style()[1][3], Style::defaultStyle());

  table.maxRows = 3;
  EXPECT_THROW(detail::sheetFromTable("T", table), RangeError);
}

TEST_F(SpreadsheetTest, DecodedTablesBecomeSheetsWithinTheBudget) {
  // Each row of the sheet is charged before it is built and its decoded row given back, so the texts
  // move over instead of being held twice.
  SpreadsheetTable table;
  const std::string longText(1000, 'x');
  for (int r = 0; r < 10; ++r) table.rows.push_back({longText, std::int64_t{r}});
  table.rowStyles.assign(10, {kNoStyle, kNoStyle});
  table.maxRows = 10;
  table.maxCols = 2;
  const std::uint64_t text = 10 * detail::textHeapBytes(1000);
  const std::uint64_t decoded = 10 * (detail::kDecodedRowBytes + 2 * detail::kDecodedCellBytes) + text;
  auto convert = [&](std::uint64_t memory) {
    detail::DecodeLimits limits;
    limits.memoryBytes = memory;
    detail::DecodeBudget budget(limits);
    budget.charge(decoded);  // as the decoder leaves it
    const auto sheet = detail::sheetFromTable("T", table, &budget);
    EXPECT_LT(budget.memory().peak(), decoded + text / 2);
    return sheet->data().size();
  };
  detail::DecodeLimits roomy;
  detail::DecodeBudget probe(roomy);
  probe.charge(decoded);
  detail::sheetFromTable("T", table, &probe);
  const std::uint64_t need = probe.memory().peak();
  EXPECT_EQ(convert(need), 10u);
  try {
    convert(need - 1);
    ADD_FAILURE() << "no error";
  } catch (const FormatException& e) {
    EXPECT_EQ(std::string(e.what()), "Workbook is too large: reading it needs more than " +
                                         std::to_string(need - 1) + " bytes of memory (sheet 'T')");
  }
}

// Past a limit of the decoder (here the memory budget and the row limit), readSync names the file in front
// of the decoder's message, which names the member and sheet, and stores no sheet.
TEST_F(SpreadsheetTest, AWorkbookPastALimitIsNamedByItsFile) {
  struct Case {
    const char* file;
    std::string rows;
    std::string start;  // of the message
    std::string place;  // the member or table, within it
  };
  const std::vector<Case> cases{
      {"far.xlsx",
       R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="AF1048576"><v>1</v></c></row>)",
       "'far.xlsx': Workbook is too large: reading it needs more than ",
       "(member 'xl/worksheets/sheet1.xml', sheet 'S')"},
      {"long.xlsx", R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)",
       "'long.xlsx': Table 'S' is too large: more than 1048576 rows", "Table 'S'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(c.file, test::xlsxBytes({{"S", c.rows}}));
    Spreadsheet book(c.file);
    try {
      book.readSync();
      ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(c.start)) << message;
      EXPECT_NE(message.find(c.place), std::string::npos) << message;
    }
    EXPECT_TRUE(book.getSheets().empty());
  }
}

TEST_F(SpreadsheetTest, ReadsOfficeWorkbooksInSheetOrder) {
  fs::copy_file(fs::path(QV_FIXTURES_DIR) / "libreoffice_sheets.xlsm", "book.XLSM");
  Spreadsheet book("book.XLSM");
  book.readSync();
  EXPECT_EQ(book.getSheets(), (std::vector<std::string>{"Zeta", "Alpha", "Middle"}));
  fs::copy_file(fs::path(QV_FIXTURES_DIR) / "odd_empty_archive.xlsx", "empty.xlsx");
  Spreadsheet empty("empty.xlsx");
  EXPECT_EQ(errorOf<UnsupportedError>([&] { empty.readSync(); }), "Spreadsheet format unsupported");
  EXPECT_TRUE(empty.isEmpty());
  // A file without any bytes is no ZIP archive, like any other file that is not one.
  std::ofstream("nothing.ods").close();
  Spreadsheet nothing("nothing.ods");
  EXPECT_EQ(errorOf<FormatException>([&] { nothing.readSync(); }), "Invalid ZIP archive: Not a zip archive");
  EXPECT_TRUE(nothing.isEmpty());
}

// The extension picks the reader; among office workbooks the archive's members pick the decoder.
TEST_F(SpreadsheetTest, TheExtensionChoosesTheReaderAndTheArchiveTheDecoder) {
  const fs::path fixtures(QV_FIXTURES_DIR);
  fs::copy_file(fixtures / "libreoffice_sheets.xlsm", "xlsx_named.ods");
  EXPECT_EQ(Spreadsheet("xlsx_named.ods").readSync().getSheets(),
            (std::vector<std::string>{"Zeta", "Alpha", "Middle"}));
  fs::copy_file(fixtures / "gnumeric_values.ods", "ods_named.xlsx");
  EXPECT_FALSE(Spreadsheet("ods_named.xlsx").readSync().isEmpty());
  // A workbook behind a text extension is text to the delimited-text reader, never decoded.
  fs::copy_file(fixtures / "libreoffice_sheets.xlsm", "workbook.csv");
  EXPECT_EQ(errorOf<Exception>([] { read("workbook.csv"); }), "Invalid row!");
  writeFile("text.xlsx", "a\tb\n");
  EXPECT_THROW(read("text.xlsx"), FormatException);
}

TEST_F(SpreadsheetTest, AddedSheetsShareTablesAndReplaceInPlace) {
  Sheet a("A", Rows{{"k", "v"}});
  Sheet b("B", Rows{{"x"}});
  Spreadsheet book;
  Sheet& added = book.doAddSheet(a);
  book.doAddSheet(b);
  EXPECT_NE(&added, &a);
  added.doInsertRowAt(1, {"n", "1"});
  EXPECT_EQ(a.toString(), "k\tv\nn\t1\n");
  a.setCell(1, 1, "2");
  EXPECT_EQ(added.getRow(1), (std::vector<std::string>{"n", "2"}));

  Sheet a2("A", Rows{{"other"}});
  Sheet& replaced = book.doAddSheet(a2);
  EXPECT_EQ(book.getSheets(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(book.getSheet("A").get(), &replaced);
  EXPECT_EQ(&book.getFirstSheet(), &replaced);
  EXPECT_EQ(added.toString(), "k\tv\nn\t2\n");  // still alive
  EXPECT_EQ(book.getSheet("B")->toString(), "x\n");
  EXPECT_EQ(book.getSheet("C")->name(), "C");
  EXPECT_EQ(book.getSheets(), (std::vector<std::string>{"A", "B"}));  // a missing name is not stored
}

TEST_F(SpreadsheetTest, WritesOneTsvFilePerSheet) {
  Spreadsheet book;
  Sheet a("A", Rows{{"a", "b"}, {"c", "d"}});
  Sheet b("B", Rows{});
  book.doAddSheet(a);
  book.doAddSheet(b);
  fs::create_directory("out");
  writeFile("out/res_A.tsv", "old content that is longer");
  EXPECT_EQ(book.writeSync("out/res.tsv"), (std::vector<std::string>{"out/res_A.tsv", "out/res_B.tsv"}));
  EXPECT_EQ(readFile("out/res_A.tsv"), "a\tb\nc\td\n");
  EXPECT_EQ(readFile("out/res_B.tsv"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 2);

  Spreadsheet single;
  Sheet s1("Sheet1", Rows{{"x\ty", "z"}});
  single.doAddSheet(s1);
  EXPECT_EQ(single.writeSync("output.tsv"), std::vector<std::string>{"./output_Sheet1.tsv"});
  EXPECT_EQ(readFile("output_Sheet1.tsv"), "x&tab;y\tz\n");
  fs::create_directory("assets");
  EXPECT_EQ(single.writeSync("assets/output.tsv"), std::vector<std::string>{"assets/output_Sheet1.tsv"});
  EXPECT_EQ(single.writeSync("assets//list.v2.tsv"), std::vector<std::string>{"assets/list.v2_Sheet1.tsv"});
  EXPECT_EQ(single.writeSync(dir_.path().string() + "/noext"),
            std::vector<std::string>{dir_.path().string() + "/noext_Sheet1.tsv"});

  EXPECT_TRUE(Spreadsheet().writeSync("nowhere/x.tsv").empty());

  // Two separators in a row become one anywhere in the path, the sheet's name too, pairs taken from the
  // left: three stay two.
  Spreadsheet slashes;
  Sheet s2("p///q//r", Rows{{"s"}});
  slashes.doAddSheet(s2);
  fs::create_directories("a/b/res_p/q");
  EXPECT_EQ(slashes.writeSync("a//b/res.tsv"), std::vector<std::string>{"a/b/res_p//q/r.tsv"});
  EXPECT_EQ(readFile("a/b/res_p/q/r.tsv"), "s\n");
}

TEST_F(SpreadsheetTest, WritingIntoAMissingFolderFailsAfterEarlierFiles) {
  Spreadsheet book;
  Sheet a("A", Rows{{"a"}});
  Sheet b("sub/B", Rows{{"b"}});
  book.doAddSheet(a);
  book.doAddSheet(b);
  EXPECT_THROW(book.writeSync("res.tsv"), FileSystemException);
  EXPECT_EQ(readFile("res_A.tsv"), "a\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qv
