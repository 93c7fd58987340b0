// Random merges through the block path and the literal path give the same console, output and error.
#include "app/src/merge_paths.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kSoftHyphen = "\xC2\xAD";

struct Outcome {
  std::string console;
  std::string output;  // the text the writer gives for the expanded sheet
  Rows data;
  std::string error;  // the error's text form, "" when the merge ends normally
};

Outcome expand(const Rows& list, const Rows& boxCounts, ExpandingList::Path path) {
  Sheet sheet("Sheet1", list);  // converts the cells, as reading the file does
  const Sheet counts("Sheet1", boxCounts);
  std::ostringstream console;
  Outcome outcome;
  try {
    detail::expandByBoxCounts(sheet, counts.data(), console, path);
  } catch (const Error& e) {
    outcome.error = e.toString();
  }
  outcome.console = console.str();
  outcome.data = sheet.data();
  if (outcome.error.empty()) outcome.output = Sheet("Sheet1", sheet.tables()).toString();
  return outcome;
}

class RandomMerge {
 public:
  explicit RandomMerge(unsigned seed) : random_(seed) {}

  // A list with repeated and overlapping store texts, some of them with soft hyphens and blanks that a copy
  // loses over one or several passes, now and then narrower than the label column or made of empty cells
  // only.
  Rows list() {
    const std::size_t width = pick(8) == 0 ? 2 + pick(2) : 4 + pick(3);
    const bool empty = pick(12) == 0;
    Rows rows = {{"Nr", "Plaats", "Winkel", "Dozen", "Extra", "Meer"}};
    for (std::size_t r = pick(12); r > 0; --r) {
      const std::string passes =
          kSoftHyphen + kSoftHyphen + " " + kSoftHyphen + " x";  // loses a piece per copy
      rows.push_back({std::to_string(r), oneOf({"Stad", "", " " + kSoftHyphen + "x", passes}), storeText(),
                      oneOf({"", "", "oud", kSoftHyphen + kSoftHyphen + "y"}), oneOf({"", "e", "a\tb"}),
                      oneOf({"", "", "z"})});
    }
    for (auto& row : rows) {
      row.resize(width);
      if (empty) row.assign(width, "");
    }
    return rows;
  }

  // Box counts for known, overlapping and unknown stores: counts of 0, negative, 1 and several, now and then
  // one that fails (not finite, over the limit, a missing cell or code).
  Rows boxCounts() {
    Rows rows = {{"Code", "Naam", "Dozen"}};
    for (std::size_t r = pick(14); r > 0; --r) {
      const std::string code = pick(30) == 0 ? "" : "X" + std::to_string(pick(5));
      std::string count = oneOf({"0", "1", "1", "2", "2", "3", "4", "-1", "", "abc", "2.7", "0x2"});
      if (pick(40) == 0) count = oneOf({"NaN", "5000000"});
      std::vector<std::string> row = {
          code,
          oneOf({"Alpha", "Beta", "Alpha Beta", "", "Nobody", kSoftHyphen + "Alpha", kSoftHyphen + " Beta"}),
          count};
      if (pick(40) == 0) row.pop_back();
      rows.push_back(row);
    }
    return rows;
  }

 private:
  std::size_t pick(std::size_t n) { return random_() % n; }
  std::string oneOf(const std::vector<std::string>& options) { return options[pick(options.size())]; }

  std::string storeText() {
    const std::string name =
        oneOf({"Alpha", "Beta", "Alpha Beta", "Gamma", "", kSoftHyphen + kSoftHyphen + "Alpha",
               kSoftHyphen + " Beta", kSoftHyphen + kSoftHyphen + " " + kSoftHyphen + " Alpha"});
    return pick(4) == 0 ? name : name + " (" + std::to_string(pick(5)) + ")";
  }

  std::mt19937 random_;
};

// A cell that lost one of two soft hyphens on the way in loses the other when copied, so the copies of its
// row differ from it and a later search finds a copy first.
TEST(MergePaths, CopiesThatChangeOnEntryKeepTheirDifferences) {
  const Rows list = {{"Nr", "Plaats", "Winkel", "Dozen"},
                     {"1", kSoftHyphen + " Stad", kSoftHyphen + kSoftHyphen + "Alpha (1)", ""},
                     {"2", "Stad", "Beta (2)", ""}};
  const Rows counts = {{"Code", "Naam", "Dozen"}, {"X1", "Alpha", "3"}, {"X1", "Alpha", "2"}};
  const std::string console =
      "1, 3, Alpha (1)\n"
      "[1, Stad, Alpha (1), Doos 1 van 3]\n"
      "[1, Stad, Alpha (1), Doos 2 van 3]\n"
      "[1,  Stad, " +
      kSoftHyphen +
      "Alpha (1), Doos 3 van 3]\n"
      "1, 2, Alpha (1)\n"
      "[1, Stad, Alpha (1), Doos 1 van 2]\n"
      "[1, Stad, Alpha (1), Doos 2 van 2]\n";
  const std::string output =
      "Nr\tPlaats\tWinkel\tDozen\n"
      "1\tStad\tAlpha (1)\tDoos 1 van 2\n"
      "1\tStad\tAlpha (1)\tDoos 2 van 2\n"
      "1\tStad\tAlpha (1)\tDoos 2 van 3\n"
      "1\tStad\tAlpha (1)\tDoos 3 van 3\n"
      "2\tStad\tBeta (2)\t\n";
  for (const auto path : {ExpandingList::Path::literal, ExpandingList::Path::blocks}) {
    const Outcome outcome = expand(list, counts, path);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.console, console);
    EXPECT_EQ(outcome.output, output);
  }
}

TEST(MergePaths, RandomMergesGiveTheSameResultOnBothPaths) {
  RandomMerge random(20240816);
  int failed = 0;
  for (int round = 0; round < 6000; ++round) {
    const Rows list = random.list();
    const Rows counts = random.boxCounts();
    const Outcome literal = expand(list, counts, ExpandingList::Path::literal);
    const Outcome blocks = expand(list, counts, ExpandingList::Path::blocks);
    ASSERT_EQ(blocks.error, literal.error) << "round " << round;
    ASSERT_EQ(blocks.console, literal.console) << "round " << round;
    ASSERT_EQ(blocks.output, literal.output) << "round " << round;
    if (literal.error.empty()) {
      ASSERT_EQ(blocks.data, literal.data) << "round " << round;
    } else {
      ++failed;
    }
  }
  // Both endings come up often enough to matter.
  EXPECT_GT(failed, 600);
  EXPECT_LT(failed, 5400);
}

// `text` repeated `count` times.
std::string repeated(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Rows that settle only after about 70 copies: each copy drops one leading soft hyphen (or soft hyphen
// and blank), and keys pick single versions by their exact text, the settled text, or any version by code
// or name, so that later versions sit before earlier ones in a block.
TEST(MergePaths, RowsOfManyVersionsGiveTheSameResultOnBothPaths) {
  const Rows list = {{"Nr", "Plaats", "Winkel", "Dozen"},
                     {"1", "Stad", repeated(kSoftHyphen, 70) + "Alpha (1)", ""},
                     {"2", "Stad", repeated(kSoftHyphen + " ", 70) + "Beta (2)", ""},
                     {"3", "Stad", "Gamma (3)", ""}};
  std::mt19937 random(62);
  const auto pick = [&](std::size_t n) { return random() % n; };
  for (int round = 0; round < 12; ++round) {
    Rows counts = {{"Code", "Naam", "Dozen"}};
    for (int r = 0; r < 240; ++r) {
      const std::string count = std::vector<std::string>{"1", "2", "2", "3"}[pick(4)];
      switch (pick(5)) {
        case 0:
        case 4:
          counts.push_back({"X1", repeated(kSoftHyphen, 1 + pick(75)) + "Alpha", count});
          break;
        case 1:
          counts.push_back({"X1", pick(2) == 0 ? "Alpha" : "Other", count});
          break;
        case 2:
          counts.push_back({"X2", repeated(kSoftHyphen + " ", pick(72)) + "Beta", count});
          break;
        default:
          counts.push_back({pick(2) == 0 ? "X2" : "X9", "Beta", count});
          break;
      }
    }
    const Outcome literal = expand(list, counts, ExpandingList::Path::literal);
    const Outcome blocks = expand(list, counts, ExpandingList::Path::blocks);
    ASSERT_EQ(literal.error, "") << "round " << round;
    ASSERT_EQ(blocks.error, literal.error) << "round " << round;
    ASSERT_EQ(blocks.console, literal.console) << "round " << round;
    ASSERT_EQ(blocks.output, literal.output) << "round " << round;
    // Some copy came past version 63: at most 6 of the 69 soft hyphens are left.
    std::size_t fewest = 70;
    for (std::size_t at = literal.output.find("Alpha (1)"); at != std::string::npos;
         at = literal.output.find("Alpha (1)", at + 1)) {
      std::size_t left = 0;
      while (at >= 2 * (left + 1) && literal.output.compare(at - 2 * (left + 1), 2, kSoftHyphen) == 0) ++left;
      fewest = std::min(fewest, left);
    }
    EXPECT_LE(fewest, 6u) << "round " << round;
  }
}

// Lists that the block model does not take (too narrow for labels, or only empty cells) get the copies of
// one row in one batch, with the rows that one insertion after another gives.
TEST(MergePaths, CopiesIntoAListOutsideTheModelMatchSingleInsertions) {
  const std::string passes = kSoftHyphen + kSoftHyphen + " " + kSoftHyphen + " x";
  const Rows lists[] = {
      {{"Nr", "Plaats", "Winkel"}, {"1", passes, "Alpha (1)"}, {"2", "Stad", "Beta (2)"}},
      {{"", "", "", "", ""}, {"", "", "", "", ""}},
  };
  for (const Rows& list : lists) {
    for (const std::int64_t at : {0, 1}) {
      Sheet literal("Sheet1", list);
      Sheet batch("Sheet1", list);
      ExpandingList one(literal, ExpandingList::Path::literal);
      ExpandingList all(batch, ExpandingList::Path::blocks);
      one.insertCopies(at, 4);
      all.insertCopies(at, 4);
      one.apply();
      all.apply();
      EXPECT_EQ(batch.data(), literal.data()) << at;
      EXPECT_EQ(batch.data().size(), list.size() + 4) << at;
    }
  }
}

}  // namespace
}  // namespace qv
