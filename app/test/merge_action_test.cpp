/*
 * Tests the merge that runMerge performs on a distribution list and a box-count workbook written
 * into a fresh workspace. Each box-count row finds a list row by its key (the name followed by the
 * code without its leading X, in brackets), then by the bracketed code, then by the name. That row
 * is labelled "Doos 1 van n" and repeated until there are n rows, and the console gets one line
 * per count row, one per labelled row and "ready" at the end. Further tests cover count parsing,
 * repeated and empty names, failures that must leave every file as it was, and the limits on
 * boxes, rows, cells and output bytes on both expansion paths.
 */
#include "app/src/merge_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/src/merge_paths.h"
#include "app/test/merge_workspace.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv {
namespace {

using test::Table;

// The header and seven stores before 'Store (1234)' at index 7, and two after it.
Table distribution() {
  // Column 3 is left empty, so the merge's labels are the only text in it.
  Table rows = {{"Nr", "Plaats", "Winkel", "Dozen"}};
  // The six shops carry the codes 101 to 106, so none of their names holds "(1234)", "(555)" or
  // "(999)".
  for (int i = 1; i <= 6; ++i)
    rows.push_back(
        {std::to_string(i), "Stad", "Shop " + std::to_string(i) + " (10" + std::to_string(i) + ")", ""});
  // Tests rely on this row sitting at index 7, as in out[7] below.
  rows.push_back({"7", "Stad", "Store (1234)", ""});
  rows.push_back({"8", "Stad", "Other (555)", ""});
  rows.push_back({"9", "Stad", "Last (999)", ""});
  return rows;
}

struct MergeResult {
  std::string console;
  std::string output;
};

// Runs one merge over the given inputs and returns its console lines and output file.
MergeResult merge(const Table& list, const Table& counts) {
  // Each call writes into its own workspace, so runs never see one another's files.
  const test::MergeWorkspace workspace;
  workspace.writeDistribution(list);
  workspace.writeBoxCounts(counts);
  ::testing::internal::CaptureStdout();
  runMerge();
  // The output is read while the workspace still exists, before it goes out of scope on return.
  MergeResult result{::testing::internal::GetCapturedStdout(), workspace.readAsset(test::kOutputFile)};
  return result;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline drops each newline, and the final one yields no empty trailing line.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Merge, ExpandsAMatchedStoreByItsCount) {
  const auto result = merge(distribution(), {{"Code", "Naam", "Dozen"}, {"X1234", "Store", "3"}});
  // The first line's fields are the matched row's index in the list (the header is 0), the count
  // and the key; then comes one bracketed row per box.
  EXPECT_EQ(lines(result.console), (std::vector<std::string>{
                                       "7, 3, Store (1234)",
                                       "[7, Stad, Store (1234), Doos 1 van 3]",
                                       "[7, Stad, Store (1234), Doos 2 van 3]",
                                       "[7, Stad, Store (1234), Doos 3 van 3]",
                                       "ready",
                                   }));
  Table expected = distribution();
  expected[7][3] = "Doos 1 van 3";
  auto second = expected[7];
  second[3] = "Doos 2 van 3";
  auto third = expected[7];
  third[3] = "Doos 3 van 3";
  // The two copies go directly after row 7, which pushes "Other (555)" down to index 10.
  expected.insert(expected.begin() + 8, {second, third});
  EXPECT_EQ(result.output, test::tsv(expected));
}

TEST(Merge, ReadsCountsInFourWays) {
  // Traced examples: "2.9" reads as 2 and "-0.5" as 0, "0x3" as 3, " 2 " as 2, "0.002 KB" as 2 and
  // ".9e1" as 9, while "", "abc" and "true" all read as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "1"},   {"0", "0"},   {"", "0"},    {"abc", "0"},      {"true", "0"}, {"2.9", "2"},
      {"-2", "-2"}, {"0x3", "3"}, {" 2 ", "2"}, {"0.002 KB", "2"}, {"-0.5", "0"}, {".9e1", "9"},
  };
  for (const auto& [count, read] : cases) {
    const auto result = merge(distribution(), {{"Code", "Naam", "Dozen"}, {"X1234", "Store", count}});
    // The count field of the first console line shows the value the merge read.
    EXPECT_EQ(lines(result.console).front(), std::string("7, ") + read + ", Store (1234)") << count;
    // A count n adds n - 1 rows, and counts of 0, 1 or less add none, hence max(0, labelled - 1).
    const int labelled = std::max(0, std::stoi(read));
    EXPECT_EQ(lines(result.output).size(), distribution().size() + std::max(0, labelled - 1)) << count;
  }
}

TEST(Merge, MatchesByKeyThenCodeThenName) {
  Table list = {{"Nr", "Plaats", "Winkel", "Dozen"},
                {"1", "A", "Shop (12) Centre", ""},
                {"2", "B", "Store", ""},
                {"3", "C", "Exact (77)", ""}};
  const auto result = merge(list, {{"Code", "Naam", "Dozen"},
                                   {"X12", "Renamed", "1"},
                                   {"X404", "Store", "1"},
                                   {"X77", "Exact", "1"},
                                   {"X404", "", "0"}});
  // Traced: "Renamed (12)" is in no text but "(12)" is in row 1; neither "Store (404)" nor "(404)"
  // is found, so the name "Store" picks row 2; "Exact (77)" matches row 3 directly; the last row's
  // empty name picks the header, and its count of 0 prints only its line.
  EXPECT_EQ(lines(result.console), (std::vector<std::string>{
                                       "1, 1, Renamed (12)",
                                       "[1, A, Shop (12) Centre, Doos 1 van 1]",
                                       "2, 1, Store (404)",
                                       "[2, B, Store, Doos 1 van 1]",
                                       "3, 1, Exact (77)",
                                       "[3, C, Exact (77), Doos 1 van 1]",
                                       "0, 0,  (404)",
                                       "ready",
                                   }));
}

// Traced: the first row (count 2) labels row 7 "Doos 1 van 2" and inserts "Doos 2 van 2". The
// second row finds row 7 again, relabels it "Doos 1 van 3" and inserts two rows after it, which
// pushes "Doos 2 van 2" to index 10. That gives 10 + 1 + 2 = 13 rows.
TEST(Merge, ASecondRowForTheSameStoreExpandsTheFirstBlock) {
  const auto result =
      merge(distribution(), {{"Code", "Naam", "Dozen"}, {"X1234", "Store", "2"}, {"X1234", "Store", "3"}});
  const auto out = lines(result.output);
  ASSERT_EQ(out.size(), distribution().size() + 4 - 1);
  const std::vector<std::string> labels = {"Doos 1 van 3", "Doos 2 van 3", "Doos 3 van 3", "Doos 2 van 2"};
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(out[7 + i], "7\tStad\tStore (1234)\t" + labels[i]);
  EXPECT_EQ(out[11], "8\tStad\tOther (555)\t");
}

TEST(Merge, AnEmptyStoreNameMatchesTheHeader) {
  // Neither "X404"'s key nor its code is found, and every text contains the empty name, so the
  // first row, the header, matches.
  const auto result = merge(distribution(), {{"Code", "Naam", "Dozen"}, {"X404", "", "2"}});
  const auto out = lines(result.output);
  EXPECT_EQ(out[0], "Nr\tPlaats\tWinkel\tDoos 1 van 2");
  EXPECT_EQ(out[1], "Nr\tPlaats\tWinkel\tDoos 2 van 2");
}

TEST(Merge, AWorkbookOfOnlyAHeaderWritesTheListAsRead) {
  // Cells are trimmed and tabs inside cells never reach the list, so the list comes back as written.
  const auto result = merge(distribution(), {{"Code", "Naam", "Dozen"}});
  // With no count rows, the only console line is "ready".
  EXPECT_EQ(result.console, "ready\n");
  EXPECT_EQ(result.output, test::tsv(distribution()));
}

struct FailingMerge {
  const char* name;
  Table list;
  Table counts;
  std::string error;  // the error's text form
  std::size_t consoleLines;
};

TEST(Merge, AFailingMergeWritesNothingAndLeavesInputsAlone) {
  Table narrow = distribution();
  for (auto& row : narrow) row.resize(3);
  // An unmatched store resolves to row -1, and the expected message differs between one box and
  // two. Console counts include the lines printed before the failure: 1 for the key line of a
  // refused count, 0 when the count does not parse, and 2 for the first row's key and labelled
  // lines before row 3 fails. The cut name yields 304 characters, that is 300 plus " (1)", and "1
  // EB" reads as 10^18.
  const FailingMerge cases[] = {
      {"unmatched, one box",
       distribution(),
       {{"h"}, {"X1", "Nobody", "1"}},
       "RangeError: Invalid row: -1 (resolved to -1)",
       1},
      {"unmatched, two boxes",
       distribution(),
       {{"h"}, {"X1", "Nobody", "2"}},
       "RangeError: Invalid row index: -1 (resolved to -1)",
       1},
      {"no label column",
       narrow,
       {{"h"}, {"X1234", "Store", "1"}},
       "RangeError: Invalid column: 3 (resolved to 3)",
       1},
      {"not a number",
       distribution(),
       {{"h"}, {"X1234", "Store", "NaN"}},
       "Unsupported operation: Box count 'NaN' of 'Store (1234)' is not a finite number",
       0},
      {"too many boxes",
       distribution(),
       {{"h"}, {"X1234", "Store", "1 EB"}},
       "RangeError: Box count 1000000000000000000 of 'Store (1234)' exceeds the limit of 1048576 boxes",
       1},
      {"empty store code",
       distribution(),
       {{"h"}, {"X1234", "Store", "1"}, {"", "Store", "1"}},
       "RangeError: Box-count row 3: the store code (column 0) is empty",
       2},
      {"no count column",
       distribution(),
       {{"h"}, {"X1234", "Store"}},
       "RangeError: Box-count row 2: Invalid column index: 2 (the row holds 2 cells)",
       0},
      {"a real past the 64-bit range",
       distribution(),
       {{"h"}, {"X1234", "Store", "1e300"}},
       "RangeError: Box count 1e300 of 'Store (1234)' exceeds the limit of 1048576 boxes",
       1},
      {"a long store name is cut in the message",
       distribution(),
       {{"h"}, {"X1", std::string(300, 'a'), "NaN"}},
       "Unsupported operation: Box count 'NaN' of '" + std::string(100, 'a') +
           "\u2026' (304 characters) is not a finite number",
       0},
      {"a long count is cut in the message",
       distribution(),
       {{"h"}, {"X1234", "Store", std::string(200, '7')}},
       "RangeError: Box count " + std::string(100, '7') +
           "\u2026 (200 characters) of 'Store (1234)' exceeds the limit of 1048576 boxes",
       1},
      {"lines before the failure stay",
       distribution(),
       {{"h"}, {"X1234", "Store", "1"}, {"X1", "Nobody", "1"}},
       "RangeError: Invalid row: -1 (resolved to -1)",
       3},
  };
  for (const auto& c : cases) {
    const test::MergeWorkspace workspace;
    workspace.writeDistribution(c.list);
    workspace.writeBoxCounts(c.counts);
    // A known older output lets the test show that a failed merge neither replaces nor deletes it.
    workspace.writeAsset(test::kOutputFile, "older output\n");
    const std::string listBefore = workspace.readAsset(test::kDistributionFile);
    const std::string countsBefore = workspace.readAsset(test::kBoxCountFile);

    ::testing::internal::CaptureStdout();
    std::string error;
    try {
      // Only qv::Error is caught, so any other exception fails the test.
      runMerge();
    } catch (const Error& e) {
      error = e.toString();
    }
    const auto console = lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(console.size(), c.consoleLines) << c.name;
    EXPECT_EQ(workspace.readAsset(test::kOutputFile), "older output\n") << c.name;
    EXPECT_EQ(workspace.readAsset(test::kDistributionFile), listBefore) << c.name;
    EXPECT_EQ(workspace.readAsset(test::kBoxCountFile), countsBefore) << c.name;
  }
}

// Only the box counts are written, so the distribution list is missing.
TEST(Merge, MissingInputsFailBeforeAnythingIsPrinted) {
  const test::MergeWorkspace workspace;
  workspace.writeBoxCounts({{"h"}});
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(runMerge(), FileSystemException);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // The failure comes before any console line and before an output file exists.
  EXPECT_FALSE(std::filesystem::exists(workspace.assets() / test::kOutputFile));
}

// The limits at their value and one past it, on the block path and the literal path alike: a refused count
// ends the merge after its console line and before any of its rows is inserted; a line that would itself
// pass the output limit is not printed.
TEST(Merge, CountsUpToTheLimitsExpandAndOnePastThemIsRefused) {
  struct Case {
    const char* name;
    // Fields in the order the cases use them: boxes per count, rows of the list, cells of the
    // list, and optionally output bytes.
    MergeLimits limits;
    Table counts;
    std::string error;  // "" when the merge ends normally
    std::size_t rows;   // of the list at the end of a finished merge
    std::size_t consoleLines;
  };
  const Table header = {{"Code", "Naam", "Dozen"}};
  // Builds a box-count table of the shared header followed by the given rows.
  auto counts = [&](std::vector<std::vector<std::string>> rows) {
    Table table = header;
    table.insert(table.end(), rows.begin(), rows.end());
    return table;
  };
  // The list holds 10 rows of 4 cells.
  const Case cases[] = {
      {"boxes at the limit", {4, 100, 1000}, counts({{"X1234", "Store", "4"}}), "", 13, 5},
      {"boxes past the limit",
       {4, 100, 1000},
       counts({{"X1234", "Store", "5"}}),
       "RangeError: Box count 5 of 'Store (1234)' exceeds the limit of 4 boxes",
       10,
       1},
      {"rows at the limit",
       {100, 14, 1000},
       counts({{"X1234", "Store", "3"}, {"X555", "Other", "3"}}),
       "",
       14,
       8},
      {"rows past the limit",
       {100, 14, 1000},
       counts({{"X1234", "Store", "3"}, {"X555", "Other", "4"}}),
       "RangeError: Box count 4 of 'Other (555)' would make the list 15 rows long, over the limit of 14 rows",
       12,
       5},
      {"the lowest counts do nothing",
       {4, 10, 40},
       counts({{"X1234", "Store", "-1e300"}, {"X555", "Other", "-9223372036854775808"}}),
       "",
       10,
       2},
      {"counts of one add no rows",
       {100, 10, 1000},
       counts({{"X1234", "Store", "1"}, {"X555", "Other", "1"}}),
       "",
       10,
       4},
      {"cells at the limit", {100, 100, 52}, counts({{"X1234", "Store", "4"}}), "", 13, 5},
      // The list's file holds 209 bytes; the key's line takes 19, and each of the three labelled rows 33
      // in the file (the first one only its 12-byte label more) and 38 on the console: 420 in all.
      {"output bytes at the limit", {100, 100, 1000, 420}, counts({{"X1234", "Store", "3"}}), "", 12, 4},
      {"output bytes past the limit",
       {100, 100, 1000, 419},
       counts({{"X1234", "Store", "3"}}),
       "RangeError: Box count 3 of 'Store (1234)' would make the output file and the console lines 420 "
       "bytes, "
       "over the limit of 419 bytes",
       10,
       1},
      // Then "10, 2, Other (555)" takes 19, and two rows 32 in the file (12 more for the first) and 37 on
      // the console: 557 in all.
      {"output bytes of two stores at the limit",
       {100, 100, 1000, 557},
       counts({{"X1234", "Store", "3"}, {"X555", "Other", "2"}}),
       "",
       13,
       7},
      {"output bytes of two stores past the limit",
       {100, 100, 1000, 556},
       counts({{"X1234", "Store", "3"}, {"X555", "Other", "2"}}),
       "RangeError: Box count 2 of 'Other (555)' would make the output file and the console lines 557 bytes, "
       "over the limit of 556 bytes",
       12,
       5},
      // Every row prints its line, whatever its count: "7, 0, Store (1234)" takes 19 bytes and
      // "8, 0, Other (555)" 18, so 246 in all.
      {"lines of counts of 0 at the limit",
       {100, 100, 1000, 246},
       counts({{"X1234", "Store", "0"}, {"X555", "Other", "0"}}),
       "",
       10,
       2},
      {"lines of counts of 0 past the limit",
       {100, 100, 1000, 245},
       counts({{"X1234", "Store", "0"}, {"X555", "Other", "0"}}),
       "RangeError: Box count 0 of 'Other (555)' would make the output file and the console lines 246 bytes, "
       "over the limit of 245 bytes",
       10,
       1},
      {"cells past the limit",
       {100, 100, 51},
       counts({{"X1234", "Store", "4"}}),
       "RangeError: Box count 4 of 'Store (1234)' would make the list 13 rows of 4 cells, over the limit of "
       "51 cells",
       10,
       1},
  };
  // Traced: for "rows past the limit", Store's 3 boxes make 12 rows and Other's 4 would make 15,
  // over 14. The console keeps Store's line, its three rows and Other's line, which makes 5. For
  // "cells at the limit", 13 rows of 4 cells give 52.
  for (const auto& c : cases) {
    // Both expansion paths must give the same error, row count and console line count for every
    // case.
    for (const auto path : {ExpandingList::Path::blocks, ExpandingList::Path::literal}) {
      // expandByBoxCounts changes the sheet in place, so each run starts from a fresh copy of the
      // list.
      Sheet list("Sheet1", distribution());
      const Sheet boxCounts("Sheet1", c.counts);
      std::ostringstream console;
      std::string error;
      try {
        // Calling the expansion directly with a string stream as console needs no files and lets
        // each case set its own limits.
        detail::expandByBoxCounts(list, boxCounts.data(), console, path, c.limits);
      } catch (const Error& e) {
        error = e.toString();
      }
      EXPECT_EQ(error, c.error) << c.name;
      // After an error the sheet is dropped unwritten, so only a finished merge's rows count.
      if (c.error.empty()) {
        EXPECT_EQ(list.data().size(), c.rows) << c.name;
      }
      // Console lines are checked even after an error, because lines printed before the refusal
      // stay.
      EXPECT_EQ(lines(console.str()).size(), c.consoleLines) << c.name;
    }
  }
}

}  // namespace
}  // namespace qv
