// Hostile inputs for the readers and the merge: files of a few MB that can cost minutes of work or
// gigabytes of memory. Each case writes its input into a folder of its own, then reads it (or merges it) in
// a child process under an address-space limit and a wall-time cap, so a case that blows up ends as
// "killed" and the next one runs. One row per case: the input's size on disk, the wall time, the peak
// resident memory (from wait4) and the outcome: ok, the qv error's text form, or killed.
//
//   stress_bench [--memory=GiB] [--time=seconds] [case]
//
// --memory sets the children's address-space limit (default 4), --time their wall-time cap (default 60);
// `case` runs only the cases whose name contains it. The cases run one after another, never in parallel.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/src/merge_action.h"
#include "app/test/merge_workspace.h"
#include "bench/bench_support.h"
#include "bench/merge_inputs.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"
#include "test_support/office_skeleton.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qv::bench::Clock;
using qv::bench::secondsSince;
using qv::test::sheetElement;
using qv::test::Table;

// ---------------------------------------------------------------------------------------------------------
// Writing the inputs

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// `text` repeated `count` times.
std::string repeat(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// `count` pieces made by `piece(i)`, joined.
std::string joined(std::size_t count, const std::function<std::string(std::size_t)>& piece) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece(i);
  return out;
}

constexpr const char* kXmlHeader = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The opening tag of a worksheet member, up to its sheet data.
std::string worksheetStart() { return std::string(kXmlHeader) + "<worksheet xmlns=\"" + kMainNs + "\">"; }

// A worksheet member whose sheet data holds `rows` (row elements).
std::string worksheet(const std::string& rows) {
  return worksheetStart() + "<sheetData>" + rows + "</sheetData></worksheet>";
}

// An XLSX workbook of the given parts, deflated.
std::string xlsx(qv::test::XlsxParts parts) {
  return qv::test::zipBytes(qv::test::membersOf(std::move(parts)));
}

// A shared-string table of the given <si> items.
std::string sharedStringTable(const std::string& items) {
  return std::string(kXmlHeader) + "<sst xmlns=\"" + kMainNs + "\">" + items + "</sst>";
}

// An ODS workbook whose spreadsheet body holds `tables`, deflated.
std::string ods(const std::string& tables) { return qv::test::zipBytes(qv::test::odsMembers(tables)); }

// Pseudo-random numbers that are the same on every run.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// ---------------------------------------------------------------------------------------------------------
// The merge's inputs: a distribution list of stores and a box-count workbook, under assets/.

using qv::bench::countRow;
using qv::bench::countsHeader;
using qv::bench::exactText;
using qv::bench::storeName;

// A distribution list of `stores` rows; the store text of row i is `storeText(i)`.
Table storeList(std::size_t stores, const std::function<std::string(std::size_t)>& storeText) {
  Table list = qv::bench::distributionHeader();
  list.reserve(stores + 1);
  for (std::size_t i = 0; i < stores; ++i) list.push_back(qv::bench::distributionRow(i, storeText(i)));
  return list;
}

void writeMerge(const fs::path& dir, const Table& list, const Table& counts) {
  writeFile(dir / "assets" / qv::test::kDistributionFile, qv::test::tsv(list));
  writeFile(dir / "assets" / qv::test::kBoxCountFile, qv::test::xlsxOf(counts));
}

// ---------------------------------------------------------------------------------------------------------
// Running the code on them (in the child)

// What a case's run reports beside its outcome: the seconds to show (the whole run when not set) and a
// note after "ok".
struct Run {
  std::optional<double> seconds;
  std::string note;
};

Run readBook(const fs::path& file) {
  qv::Spreadsheet book(file.string());
  book.readSync();
  return {std::nullopt, "sheets: " + std::to_string(book.getSheets().size())};
}

// One merge in `dir`, as the button runs it; returns its seconds.
double merge(const fs::path& dir) {
  fs::current_path(dir);
  const auto start = Clock::now();
  qv::bench::quietMerge();
  return secondsSince(start);
}

Run runMerge(const fs::path& dir) { return {merge(dir), ""}; }

// The merge, then the I/O inside it alone: both reads, and the write of the expanded sheet.
Run runMergeAgainstIo(const fs::path& dir) {
  const double seconds = merge(dir);
  qv::Spreadsheet expanded(std::string("assets/") + qv::test::kOutputFile);
  expanded.readSync();
  const auto start = Clock::now();
  qv::bench::mergeIo(expanded.getFirstSheet());
  const double io = secondsSince(start);
  char note[96];
  std::snprintf(note, sizeof note, "I/O %.2f s, merge %.1f x I/O", io, seconds / io);
  return {seconds, note};
}

// ---------------------------------------------------------------------------------------------------------
// The inputs, one generator each; the table of cases follows.

constexpr const char* kOneCell = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";

// 2,000 sheets name one worksheet member of 16 MiB (mostly a comment of random letters, so that it inflates
// only about 7-fold): the member is inflated and parsed once per sheet.
void sheetsOverOneMember(const fs::path& dir) {
  Random random;
  std::string member = worksheetStart() + "<sheetData>" + kOneCell + "</sheetData><!--";
  const std::size_t body = std::size_t{16} << 20;
  member.reserve(member.size() + body + 32);
  for (std::size_t i = 0; i < body; ++i) member.push_back(random.next() & 1 ? 'a' : 'b');
  member += "--></worksheet>";
  const std::string sheets =
      joined(2000, [](std::size_t i) { return sheetElement("S" + std::to_string(i), 1); });
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheets, .worksheets = {std::move(member)}}));
}

// 100,000 tiny sheets (all over one small member): each sheet is looked up by name.
void manySheets(const fs::path& dir) {
  const std::string sheets =
      joined(100000, [](std::size_t i) { return sheetElement("S" + std::to_string(i), 1); });
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheets, .worksheets = {worksheet(kOneCell)}}));
}

// One <sheet> with 100,000 namespace-prefixed "id" attributes, each prefix declared on the root: the
// relationship id's namespace is looked up attribute by attribute.
void manyNamespacedAttributes(const fs::path& dir) {
  const std::string declarations = joined(100000, [](std::size_t i) {
    return " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
  });
  const std::string attributes =
      joined(100000, [](std::size_t i) { return " p" + std::to_string(i) + ":id=\"rId1\""; });
  const std::string sheet = "<sheet name=\"S\" sheetId=\"1\"" + attributes + " r:id=\"rId1\"/>";
  writeFile(dir / "book.xlsx",
            xlsx({.sheets = sheet, .worksheets = {worksheet(kOneCell)}, .workbookAttributes = declarations}));
}

// A worksheet member holding 256 MiB of <x/>: the XML tree is many times the member's size.
void manyEmptyElements(const fs::path& dir) {
  std::string member =
      worksheetStart() + "<sheetData/>" + repeat("<x/>", std::size_t{64} << 20) + "</worksheet>";
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheetElement("S", 1), .worksheets = {std::move(member)}}));
}

void manySharedStrings(const fs::path& dir) {
  const std::string cell = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
  writeFile(dir / "book.xlsx",
            xlsx({.sheets = sheetElement("S", 1),
                  .worksheets = {worksheet(cell)},
                  .sharedStrings = sharedStringTable(repeat("<si><t>a</t></si>", 10'000'000))}));
}

// `count` rows of 32 cells, A to AF, that each show shared string 0.
std::string rowsOfSharedString(std::size_t count) {
  return joined(count, [](std::size_t r) {
    const std::string number = std::to_string(r + 1);
    std::string row = "<row r=\"" + number + "\">";
    for (std::size_t c = 0; c < 32; ++c) {
      row += "<c r=\"" + qv::test::columnName(c) + number + "\" t=\"s\"><v>0</v></c>";
    }
    return row + "</row>";
  });
}

// One shared string of 1 MiB used by 2,048 cells (64 rows of A to AF).
void oneLargeStringInManyCells(const fs::path& dir) {
  const std::string rows = rowsOfSharedString(64);
  const std::string text = "<si><t>" + std::string(1 << 20, 'a') + "</t></si>";
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheetElement("S", 1),
                                     .worksheets = {worksheet(rows)},
                                     .sharedStrings = sharedStringTable(text)}));
}

// Three sheets each at the cell cap of one table: values at AF1 and A1048576 pad to 1,048,576 x 32 cells.
void threeSheetsAtCellCap(const fs::path& dir) {
  const std::string rows =
      R"(<row r="1"><c r="AF1"><v>1</v></c></row><row r="1048576"><c r="A1048576"><v>1</v></c></row>)";
  const std::string sheets = sheetElement("S1", 1) + sheetElement("S2", 2) + sheetElement("S3", 3);
  writeFile(dir / "book.xlsx",
            xlsx({.sheets = sheets, .worksheets = {worksheet(rows), worksheet(rows), worksheet(rows)}}));
}

void manyEmptyTables(const fs::path& dir) {
  writeFile(dir / "book.ods", ods(joined(200000, [](std::size_t i) {
              return "<table:table table:name=\"T" + std::to_string(i) + "\"/>";
            })));
}

// A 4 KiB text cell repeated 16,384 columns x 64 rows.
void repeatedLargeCell(const fs::path& dir) {
  writeFile(
      dir / "book.ods",
      ods(R"(<table:table table:name="T"><table:table-row table:number-rows-repeated="64">)"
          R"(<table:table-cell table:number-columns-repeated="16384" office:value-type="string"><text:p>)" +
          std::string(4096, 'a') + "</text:p></table:table-cell></table:table-row></table:table>"));
}

// Tables nested 200 deep, each with 160 rows of 1,000 cells "x" and the next table in a cell of a row after
// them: the outer table holds just under the cell cap, and each level's rows are decoded again for every
// table around it.
void nestedTables(const fs::path& dir) {
  constexpr int kDepth = 200;
  const std::string rows =
      R"(<table:table-row table:number-rows-repeated="160">)"
      R"(<table:table-cell table:number-columns-repeated="1000" office:value-type="string">)"
      "<text:p>x</text:p></table:table-cell></table:table-row>";
  std::string tables;
  for (int k = 0; k < kDepth; ++k) {
    tables += "<table:table table:name=\"T" + std::to_string(k) + "\">" + rows;
    if (k + 1 < kDepth) tables += "<table:table-row><table:table-cell>";
  }
  for (int k = 0; k < kDepth; ++k) {
    tables += "</table:table>";
    if (k + 1 < kDepth) tables += "</table:table-cell></table:table-row>";
  }
  writeFile(dir / "book.ods", ods(tables));
}

// 300,000 date-and-time cells of varying values (1,000 rows of 300).
std::string dateTime(int year, int month, int day, int hour, int minute, int second) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

void manyDates(const fs::path& dir) {
  Random random;
  std::string tables = "<table:table table:name=\"Dates\">";
  for (int r = 0; r < 1000; ++r) {
    tables += "<table:table-row>";
    for (int c = 0; c < 300; ++c) {
      const int year = random.below(40), month = 1 + random.below(12), day = 1 + random.below(28);
      const int hour = random.below(24), minute = random.below(60), second = random.below(60);
      char cell[128];
      std::snprintf(cell, sizeof cell,
                    R"(<table:table-cell office:value-type="date" office:date-value="%s"/>)",
                    dateTime(2000 + year, month, day, hour, minute, second).c_str());
      tables += cell;
    }
    tables += "</table:table-row>";
  }
  writeFile(dir / "book.ods", ods(tables + "</table:table>"));
}

void oneVeryLongRow(const fs::path& dir) {
  std::string text = repeat("x\t", 999'999) + "x\n";
  for (int r = 0; r < 300; ++r) text += "a\tb\tc\td\te\tf\tg\th\n";
  writeFile(dir / "list.tsv", text);
}

void tabsOnOneLine(const fs::path& dir) {
  writeFile(dir / "list.tsv", std::string(std::size_t{64} << 20, '\t') + "\n");
}

void fifo(const fs::path& dir) {
  if (::mkfifo((dir / "list.tsv").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

void linkToDevZero(const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "list.tsv"); }

// Stores whose list texts differ slightly from "name (code)", so that every key falls to the code or name
// rule; and the realistic mix of 100,000 stores (see qv::bench::Mix).
void mergeMix(const fs::path& dir, std::size_t stores, qv::bench::Mix mix) {
  const qv::bench::MergeInputs inputs = qv::bench::mergeInputs(stores, mix);
  writeMerge(dir, inputs.list, inputs.counts);
}

// The matched row's address starts with a soft hyphen and a blank: read once it keeps the blank, so each
// copy changes on entering the sheet again. 100,000 rows, 20,000 boxes for the first store.
void rowThatChangesWhenCopied(const fs::path& dir) {
  Table list = storeList(100000, exactText);
  list[1][4] = "\u00AD Zelmo\u00ADstraat 1";
  Table counts = countsHeader();
  counts.push_back(countRow(0, "20000"));
  writeMerge(dir, list, counts);
}

void manyBoxesForManyStores(const fs::path& dir) {
  Table counts = countsHeader();
  for (std::size_t i = 0; i < 10000; ++i) counts.push_back(countRow(i, "1000"));
  writeMerge(dir, storeList(10000, exactText), counts);
}

void countRowWithoutCode(const fs::path& dir) {
  Table counts = countsHeader();
  counts.push_back(countRow(0, "1"));
  counts.push_back({"", storeName(1), "2"});
  writeMerge(dir, storeList(3, exactText), counts);
}

void hugeCountText(const fs::path& dir) {
  Table counts = countsHeader();
  counts.push_back(countRow(0, "1e300"));
  writeMerge(dir, storeList(3, exactText), counts);
}

// ---------------------------------------------------------------------------------------------------------
// One memory budget per reading: small files that once sat just under several separate budgets at once.

// `count` characters that do not compress (six bits each), for a comment that brings a file to its size.
std::string incompressible(std::size_t count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+.";
  Random random;
  std::string out(count, ' ');
  for (char& c : out) c = kAlphabet[random.next() % 64];
  return out;
}

// A workbook of `sheetData` and `tail` (after it) in one worksheet, with an incompressible comment added so
// that it takes about `bytesOnDisk`.
void bookOfSize(const fs::path& dir, const std::string& sheetData, const std::string& tail,
                const std::string& sharedStrings, std::size_t bytesOnDisk) {
  auto build = [&](std::size_t filler) {
    std::string member = worksheetStart() + "<sheetData>" + sheetData + "</sheetData>" + tail;
    if (filler > 0) member += "<!--" + incompressible(filler) + "-->";
    return xlsx({.sheets = sheetElement("S", 1),
                 .worksheets = {member + "</worksheet>"},
                 .sharedStrings = sharedStrings});
  };
  std::string bytes = build(0);
  if (bytes.size() < bytesOnDisk) bytes = build((bytesOnDisk - bytes.size()) * 4 / 3);
  writeFile(dir / "book.xlsx", bytes);
}

// Cells padded to 1,048,576 x 32, 480 cells showing one shared string of 1 MiB, and 12 million empty
// elements, in a file of `bytesOnDisk`.
void stackedNearLimits(const fs::path& dir, std::size_t bytesOnDisk) {
  std::string rows = rowsOfSharedString(15);
  rows += R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row>)";
  bookOfSize(dir, rows, repeat("<x/>", 12'000'000),
             sharedStringTable("<si><t>" + std::string(1 << 20, 'a') + "</t></si>"), bytesOnDisk);
}

// Nothing but empty elements, as many as inflate within 95 times the file's size of `bytesOnDisk`.
void markupOnly(const fs::path& dir, std::size_t bytesOnDisk) {
  bookOfSize(dir, "", repeat("<x/>", bytesOnDisk * 95 / 4), "", bytesOnDisk);
}

// One value at A1 and one at AF1048576: padded to 2^25 cells.
void oneFarCell(const fs::path& dir) {
  const std::string rows =
      R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="AF1048576"><v>1</v></c></row>)";
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheetElement("S", 1), .worksheets = {worksheet(rows)}}));
}

// One row of 16,384 fields over 2,040 rows of one field: padded to 33 million cells.
void wideRowOverShortRows(const fs::path& dir) {
  writeFile(dir / "list.tsv", repeat("x\t", 16383) + "x\n" + repeat("r\n", 2040));
}

// As XlsxWriter writes it: 300,000 rows that each show one text of 2,000 characters, shared.
void longSharedTextInEveryRow(const fs::path& dir) {
  const std::string rows = joined(300000, [](std::size_t r) {
    const std::string number = std::to_string(r + 1);
    return "<row r=\"" + number + "\" spans=\"1:1\"><c r=\"A" + number + "\" t=\"s\"><v>0</v></c></row>";
  });
  const std::string text = "<si><t>" + std::string(2000, 'x') + "</t></si>";
  writeFile(dir / "book.xlsx", xlsx({.sheets = sheetElement("S", 1),
                                     .worksheets = {worksheet(rows)},
                                     .sharedStrings = sharedStringTable(text)}));
}

// One store whose row carries a note of `noteBytes`, a million boxes: with a 1,000-byte note, 6 KB that
// would print and write 2 GB; with a 400-byte one, just under the output limit.
void longRowCopiedAMillionTimes(const fs::path& dir, std::size_t noteBytes) {
  Table list = storeList(1, exactText);
  list[1][7] = std::string(noteBytes, 'n');
  Table counts = countsHeader();
  counts.push_back(countRow(0, "1048575"));
  writeMerge(dir, list, counts);
}

// One store row of 4,096 cells of 200 bytes, 8,000 boxes: within the row and cell limits, 6.6 GB of output.
void wideRowCopied8000Times(const fs::path& dir) {
  Table list = {std::vector<std::string>(4096, "h")};
  list[0][2] = "Winkel";
  list.push_back(std::vector<std::string>(4096, std::string(200, 'w')));
  list[1][2] = exactText(0);
  list[1][3] = "";
  Table counts = countsHeader();
  counts.push_back(countRow(0, "8000"));
  writeMerge(dir, list, counts);
}

// A store text that loses one soft hyphen and blank per copy, 80 times over. Keys of count 2 copy its
// newest version until it settles; one key then puts 500,000 copies of version 71 and 72 before the rows
// of version 70, and 2,000 keys ask for version 70 again, behind them.
void versionWalk(const fs::path& dir) {
  std::string pairs;
  for (int i = 0; i < 80; ++i) pairs += "\u00AD ";
  Table list = storeList(20, exactText);
  list[1][2] = pairs + "W (1)";
  Table counts = countsHeader();
  for (int i = 0; i < 82; ++i) counts.push_back({"X1", "W", "2"});
  // Read in, this name drops one soft hyphen: the key is then the store text of version 70.
  const std::string version70 = pairs.substr(0, 10 * std::string("\u00AD ").size()) + "W";
  counts.push_back({"X1", version70, "500000"});
  for (int i = 0; i < 2000; ++i) counts.push_back({"X1", version70, "0"});
  writeMerge(dir, list, counts);
}

void countOf20MillionDigits(const fs::path& dir) {
  Table counts = countsHeader();
  counts.push_back(countRow(0, std::string(20'000'000, '7')));
  writeMerge(dir, storeList(3, exactText), counts);
}

void storeNameOf5MillionCharacters(const fs::path& dir) {
  Table counts = countsHeader();
  counts.push_back({"F" + qv::bench::storeCode(0), std::string(5'000'000, 'a'), "2000000"});
  writeMerge(dir, storeList(3, exactText), counts);
}

struct Case {
  std::string name;
  std::function<void(const fs::path& dir)> make;  // writes the input into the case's folder
  std::function<Run(const fs::path& dir)> run;    // reads or merges it, in the child
  double timeCap = 0;                             // seconds; 0 for the default cap
};

std::function<Run(const fs::path&)> reads(const std::string& file) {
  return [file](const fs::path& dir) { return readBook(dir / file); };
}

Case codeAndNameRule(std::size_t stores) {
  return {"merge-code-name-rule-" + std::to_string(stores / 1000) + "k",
          [stores](const fs::path& dir) { mergeMix(dir, stores, qv::bench::Mix::codeRule); }, runMerge};
}

std::vector<Case> cases() {
  return {
      {"xlsx-2000-sheets-one-member", sheetsOverOneMember, reads("book.xlsx")},
      {"xlsx-100k-sheets", manySheets, reads("book.xlsx")},
      {"xlsx-100k-ns-attributes", manyNamespacedAttributes, reads("book.xlsx")},
      {"xlsx-256mib-of-x-elements", manyEmptyElements, reads("book.xlsx")},
      {"xlsx-10m-shared-strings", manySharedStrings, reads("book.xlsx")},
      {"xlsx-1mib-string-2048-cells", oneLargeStringInManyCells, reads("book.xlsx")},
      {"xlsx-3-sheets-at-cell-cap", threeSheetsAtCellCap, reads("book.xlsx")},
      {"ods-200k-empty-tables", manyEmptyTables, reads("book.ods")},
      {"ods-4kib-cell-16384x64", repeatedLargeCell, reads("book.ods")},
      {"ods-tables-nested-200-deep", nestedTables, reads("book.ods")},
      {"ods-300k-date-cells", manyDates, reads("book.ods")},
      {"budget-stacked-100kb", [](const fs::path& dir) { stackedNearLimits(dir, 100'000); },
       reads("book.xlsx")},
      {"budget-stacked-1mb", [](const fs::path& dir) { stackedNearLimits(dir, 1'000'000); },
       reads("book.xlsx")},
      {"budget-stacked-2mb", [](const fs::path& dir) { stackedNearLimits(dir, 2'000'000); },
       reads("book.xlsx")},
      {"budget-markup-2mb", [](const fs::path& dir) { markupOnly(dir, 2'000'000); }, reads("book.xlsx")},
      {"budget-markup-3mb", [](const fs::path& dir) { markupOnly(dir, 3'000'000); }, reads("book.xlsx")},
      {"budget-markup-5mb", [](const fs::path& dir) { markupOnly(dir, 5'000'000); }, reads("book.xlsx")},
      {"budget-a1-and-af1048576", oneFarCell, reads("book.xlsx")},
      {"budget-tsv-wide-row-over-2040", wideRowOverShortRows, reads("list.tsv")},
      {"budget-300k-rows-of-2000-chars", longSharedTextInEveryRow, reads("book.xlsx")},
      {"tsv-1m-fields-then-300-rows", oneVeryLongRow, reads("list.tsv")},
      {"tsv-64mib-of-tabs", tabsOnOneLine, reads("list.tsv")},
      {"tsv-fifo", fifo, reads("list.tsv"), 5},
      {"tsv-link-to-dev-zero", linkToDevZero, reads("list.tsv")},
      codeAndNameRule(25000),
      codeAndNameRule(50000),
      codeAndNameRule(100000),
      {"merge-realistic-100k", [](const fs::path& dir) { mergeMix(dir, 100000, qv::bench::Mix::realistic); },
       runMergeAgainstIo},
      {"merge-soft-hyphen-100k-x-20k", rowThatChangesWhenCopied, runMerge},
      {"merge-10k-stores-x-1000-boxes", manyBoxesForManyStores, runMerge},
      {"merge-count-row-empty-code", countRowWithoutCode, runMerge},
      {"merge-count-1e300", hugeCountText, runMerge},
      {"merge-1000-byte-row-x-1m", [](const fs::path& dir) { longRowCopiedAMillionTimes(dir, 1000); },
       runMerge},
      {"merge-400-byte-row-x-1m", [](const fs::path& dir) { longRowCopiedAMillionTimes(dir, 400); },
       runMerge},
      {"merge-4096-x-200-byte-row-x-8000", wideRowCopied8000Times, runMerge},
      {"merge-80-versions-walk", versionWalk, runMerge},
      {"merge-count-of-20m-digits", countOf20MillionDigits, runMerge},
      {"merge-store-name-of-5m-chars", storeNameOf5MillionCharacters, runMerge},
  };
}

// ---------------------------------------------------------------------------------------------------------
// The runner

struct Limits {
  double memoryGiB = 4;
  double seconds = 60;
};

struct Row {
  std::string name;
  std::uintmax_t bytesOnDisk = 0;
  double seconds = 0;
  double peakBytes = 0;
  std::string outcome;
  bool ok = false;
};

// The child: runs one case on its folder and writes "<seconds>\n<outcome>" into `resultFile`.
int runChild(const std::string& name, const fs::path& dir, const fs::path& resultFile) {
  ::unsetenv("TZ");  // as on most desktops: the zone comes from the system's zone file
  std::string outcome;
  double seconds = 0;
  for (const Case& c : cases()) {
    if (c.name != name) continue;
    const auto start = Clock::now();
    try {
      const Run run = c.run(dir);
      seconds = run.seconds.value_or(secondsSince(start));
      outcome = run.note.empty() ? "ok" : "ok: " + run.note;
    } catch (const qv::Error& e) {
      seconds = secondsSince(start);
      outcome = e.toString();
    } catch (const std::bad_alloc&) {
      seconds = secondsSince(start);
      outcome = "killed: memory (std::bad_alloc)";
    } catch (const std::exception& e) {
      seconds = secondsSince(start);
      outcome = std::string("std::exception: ") + e.what();
    }
  }
  std::ofstream(resultFile) << seconds << "\n" << outcome;
  return 0;
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGKILL:
      return "SIGKILL";
    default:
      return "signal " + std::to_string(signal);
  }
}

std::uintmax_t bytesOnDisk(const fs::path& dir) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (fs::is_regular_file(entry.symlink_status())) total += entry.file_size();
  }
  return total;
}

// Writes the case's input in a child of its own: the memory that generating takes stays out of this
// process, whose resident pages every case's child starts with (and counts in its peak).
void makeInput(const Case& c, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int status = 0;
    try {
      c.make(dir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: cannot make the input: %s\n", c.name.c_str(), e.what());
      status = 1;
    }
    std::fflush(stderr);
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("no input for " + c.name);
}

// Makes the case's input, runs it in a child under the limits and reads how it ended.
Row runCase(const Case& c, const Limits& limits, const fs::path& self, const fs::path& root) {
  Row row;
  row.name = c.name;
  const fs::path dir = root / c.name;
  fs::create_directories(dir);
  makeInput(c, dir);
  row.bytesOnDisk = bytesOnDisk(dir);
  const fs::path resultFile = root / (c.name + ".result");
  const double cap = c.timeCap > 0 ? std::min(c.timeCap, limits.seconds) : limits.seconds;

  std::cout.flush();
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const auto bytes = static_cast<rlim_t>(limits.memoryGiB * 1024 * 1024 * 1024);
    const rlimit memory{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execl(self.c_str(), self.c_str(), "--child", c.name.c_str(), dir.c_str(), resultFile.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  bool timedOut = false;
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (secondsSince(start) > cap) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  row.seconds = secondsSince(start);
  row.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;

  std::ifstream result(resultFile);
  if (timedOut) {
    row.seconds = cap;
    row.outcome = "killed: time (over " + std::to_string(static_cast<int>(cap)) + " s)";
  } else if (double seconds = 0; result >> seconds) {
    row.seconds = seconds;
    result >> std::ws;
    std::getline(result, row.outcome, '\0');
    row.ok = row.outcome.rfind("ok", 0) == 0;
  } else if (WIFSIGNALED(status)) {
    // Under the address-space limit an allocation that fails outside an exception's reach ends in a
    // signal; a peak near the limit tells it apart from a plain crash.
    const bool nearLimit = row.peakBytes > limits.memoryGiB * 1024 * 1024 * 1024 / 2;
    row.outcome = (nearLimit ? "killed: memory (" : "crash (") + signalName(WTERMSIG(status)) + ")";
  } else {
    row.outcome = "exit status " + std::to_string(WEXITSTATUS(status)) + " without a result";
  }
  for (char& ch : row.outcome) {
    if (ch == '\n' || ch == '\t') ch = ' ';
  }
  // Paths in messages are shown relative to the case's folder, which leaves room for the rest.
  const std::string folder = dir.string() + "/";
  for (std::size_t at; (at = row.outcome.find(folder)) != std::string::npos;)
    row.outcome.erase(at, folder.size());
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::remove(resultFile, ignored);
  return row;
}

std::string sizeText(double bytes) {
  char text[32];
  if (bytes < 10 * 1024)
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  else if (bytes < 10 * 1024 * 1024)
    std::snprintf(text, sizeof text, "%.0f KiB", bytes / 1024);
  else
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / 1024 / 1024);
  return text;
}

// At most `width` characters of `text` (bytes, as the table is meant for a terminal).
std::string shortened(const std::string& text, std::size_t width) {
  return text.size() <= width ? text : text.substr(0, width - 3) + "...";
}

void printRow(const Row& row) {
  // A long outcome is cut, with its full length, so that a message that quotes its input whole shows.
  const std::string outcome = row.outcome.size() <= 110 ? row.outcome
                                                        : shortened(row.outcome, 96) + " (" +
                                                              std::to_string(row.outcome.size()) + " B)";
  std::printf("%-30s %9s %8.2f %9s  %s\n", row.name.c_str(),
              sizeText(static_cast<double>(row.bytesOnDisk)).c_str(), row.seconds,
              sizeText(row.peakBytes).c_str(), outcome.c_str());
  std::fflush(stdout);
}

int usage() {
  std::cerr << "usage: stress_bench [--memory=GiB] [--time=seconds] [case]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") return runChild(argv[2], argv[3], argv[4]);

  Limits limits;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    try {
      if (arg.rfind("--memory=", 0) == 0)
        limits.memoryGiB = std::stod(arg.substr(9));
      else if (arg.rfind("--time=", 0) == 0)
        limits.seconds = std::stod(arg.substr(7));
      else if (arg.rfind("--", 0) == 0 || !filter.empty())
        return usage();
      else
        filter = arg;
    } catch (const std::exception&) {
      return usage();
    }
  }

  // The children inherit HOME, which must hold Documents and Downloads for the readers and the merge.
  qv::test::useTestHome();
  const qv::test::TempDir root;
  const fs::path self = fs::read_symlink("/proc/self/exe");

  std::printf("address-space limit %.1f GiB, wall-time cap %.0f s\n", limits.memoryGiB, limits.seconds);
  std::printf("%-30s %9s %8s %9s  %s\n", "case", "on disk", "wall s", "peak RSS", "outcome");
  std::map<std::string, Row> rows;
  for (const Case& c : cases()) {
    if (c.name.find(filter) == std::string::npos) continue;
    const Row row = runCase(c, limits, self, root.path());
    printRow(row);
    rows[row.name] = row;
  }

  // The growth of the code-rule mix as the stores double.
  const char* steps[][2] = {{"merge-code-name-rule-25k", "merge-code-name-rule-50k"},
                            {"merge-code-name-rule-50k", "merge-code-name-rule-100k"}};
  for (const auto& [from, to] : steps) {
    const auto a = rows.find(from);
    const auto b = rows.find(to);
    if (a == rows.end() || b == rows.end() || !a->second.ok || !b->second.ok) continue;
    std::printf("stores doubled, %s -> %s: %.2f x the time\n", from + 6, to + 6,
                b->second.seconds / a->second.seconds);
  }
  return 0;
}
