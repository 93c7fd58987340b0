/*
 * Checks StoreFinder's find and match against its own linear scan. That scan gives -1 where find
 * gives no row. The lists used are a fixed one, random lists of repeated and overlapping store
 * texts, and random texts built from short pieces. The file also checks
 * SubstringIndex::firstContaining against a plain search for the first text that contains a part.
 * A row that lacks the store column must be a RangeError, and text added for a row must be found
 * without hiding an earlier row that already has it.
 */
#include "app/src/store_finder.h"

#include <gtest/gtest.h>

#include <random>

#include "app/src/substring_index.h"
#include "pkg_core/pkg_core.h"

namespace qv {
namespace {

using Rows = StoreFinder::Rows;

TEST(StoreFinder, RulesInOrderOverTheWholeList) {
  const Rows rows = {{"Nr", "Plaats", "Winkel"},
                     {"1", "A", "Shop (12) Centre"},
                     {"2", "B", "Store"},
                     {"3", "C", "Store (12)"}};
  // Each key is a name followed by a code in parentheses, and each expected row is checked against
  // both find and the static scan, with -1 standing for no match.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"Store (12)", 3},   // rule 1 wins over rule 2 at row 1
      {"Other (12)", 1},   // rule 2
      {"Store (404)", 2},  // rule 3
      {" (404)", 0},       // an empty name matches the header
      {"Nobody (404)", -1},
  };
  StoreFinder finder(rows);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first one kept
    for (const auto& [key, expected] : cases) {
      const auto found = finder.find(key);
      // An empty optional becomes -1, so find can be compared with scan's signed row number.
      EXPECT_EQ(found ? static_cast<std::int64_t>(*found) : -1, expected) << key;
      EXPECT_EQ(StoreFinder::scan(rows, key), expected) << key;
    }
  }
}

TEST(StoreFinder, ARowWithoutTheStoreColumnIsARangeError) {
  // Two cells are too few to reach the third, store column, so building the finder and scanning
  // both throw; an empty list scans to -1 without reading any row.
  const Rows rows = {{"a", "b"}};
  EXPECT_THROW(StoreFinder{rows}, RangeError);
  EXPECT_THROW(StoreFinder::scan(rows, "x (1)"), RangeError);
  EXPECT_EQ(StoreFinder::scan(Rows{}, "x (1)"), -1);
}

TEST(StoreFinder, AgreesWithTheScanOnRepeatedAndOverlappingTexts) {
  std::mt19937 random(7);
  const std::vector<std::string> names = {"Alpha", "Beta", "Alpha Beta", "Gamma", "", "Beta (1"};
  for (int round = 0; round < 50; ++round) {
    Rows rows = {{"Nr", "Plaats", "Winkel", "Dozen"}};
    for (int i = 0; i < 20; ++i) {
      const std::string name = names[random() % names.size()];
      // One store in four has no parenthesised code, and the names include the empty one and the
      // cut-off "Beta (1", giving texts that contain one another.
      const std::string store = random() % 4 == 0 ? name : name + " (" + std::to_string(random() % 8) + ")";
      rows.push_back({std::to_string(i), "x", store, ""});
    }
    StoreFinder finder(rows);
    for (int step = 0; step < 40; ++step) {
      // Codes 0 to 9 run past the 0 to 7 that the stores carry, so some keys have no store with
      // their code.
      const std::string key = names[random() % names.size()] + " (" + std::to_string(random() % 10) + ")";
      const auto found = finder.find(key);
      ASSERT_EQ(found ? static_cast<std::int64_t>(*found) : -1, StoreFinder::scan(rows, key)) << key;
    }
  }
}

// Texts over a small alphabet repeat every short part many times, which is where a suffix order or a
// range minimum goes wrong first.
TEST(SubstringIndex, FindsTheFirstTextContainingEachPart) {
  std::mt19937 random(11);
  // The alphabet holds a NUL byte and the two bytes of a soft hyphen, so parts can include a byte
  // that ends C strings and half of a multibyte character.
  const std::string alphabet = std::string("ab( )") + '\0' + "\xC2\xAD";
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = random() % (most + 1); n > 0; --n) t += alphabet[random() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 200; ++round) {
    // Lists have 0 to 299 texts, most of them up to 8 characters and a quarter up to 40; empty
    // lists and empty texts both occur.
    std::vector<std::string> texts(random() % 300);
    for (auto& t : texts) t = text(random() % 4 == 0 ? 40 : 8);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const SubstringIndex index(views);
    for (int query = 0; query < 60; ++query) {
      // Parts run up to 5 characters and include the empty part, which the plain search finds in
      // text 0 of any non-empty list.
      const std::string part = text(5);
      std::optional<std::size_t> expected;
      for (std::size_t i = 0; i < texts.size() && !expected; ++i) {
        if (texts[i].find(part) != std::string::npos) expected = i;
      }
      ASSERT_EQ(index.firstContaining(part), expected) << "round " << round << ", part '" << part << "'";
    }
  }
}

TEST(StoreFinder, AgreesWithTheScanOnRandomTextsAndKeys) {
  std::mt19937 random(23);
  // The pieces include brackets, digits, a blank, a soft hyphen and the empty string, so rows and
  // keys can carry stray brackets and codes inside names.
  const std::vector<std::string> pieces = {"A", "B", "AB", " ", "(", ")", "1", "12", "\xC2\xAD", ""};
  auto text = [&](std::size_t parts) {
    std::string t;
    for (std::size_t n = random() % (parts + 1); n > 0; --n) t += pieces[random() % pieces.size()];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    Rows rows;
    // Up to 59 rows and no header row, with the store text in the third cell as in the other
    // lists.
    for (std::size_t i = random() % 60; i > 0; --i) rows.push_back({"n", "p", text(6), ""});
    StoreFinder finder(rows);
    for (int step = 0; step < 40; ++step) {
      const std::string key = text(3) + " (" + text(2) + ")";
      const auto found = finder.find(key);
      ASSERT_EQ(found ? static_cast<std::int64_t>(*found) : -1, StoreFinder::scan(rows, key)) << key;
    }
  }
}

TEST(StoreFinder, AnAddedTextIsFoundByRuleOneUnlessAnEarlierRowHasIt) {
  const Rows rows = {{"Nr", "Plaats", "Winkel"}, {"1", "A", "Store (1)"}, {"2", "B", "Other (2)"}};
  StoreFinder finder(rows);
  const std::string later = "Store (1)";
  const std::string copy = "Alpha (2)";
  finder.addText(later, 2);  // row 1 has it already
  finder.addText(copy, 2);
  // Row 1 still answers for "Store (1)", because the earliest row that has the text wins over the
  // one added for row 2.
  EXPECT_EQ(finder.find("Store (1)"), std::optional<std::size_t>(1));
  // The text added for row 2 is found by match under the text rule, even though row 2's own cell
  // reads "Other (2)".
  const auto match = finder.match("Alpha (2)");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->row, 2u);
  EXPECT_EQ(match->rule, StoreFinder::Rule::text);
}

}  // namespace
}  // namespace qv
