#include <gtest/gtest.h>

#include <random>

#include "app/src/store_finder.h"
#include "pkg_core/src/exceptions/errors.h"

namespace qv {
namespace {

using Rows = StoreFinder::Rows;

TEST(StoreFinder, RulesInOrderOverTheWholeList) {
  const Rows rows = {{"Nr", "Plaats", "Winkel"},
                     {"1", "A", "Shop (12) Centre"},
                     {"2", "B", "Store"},
                     {"3", "C", "Store (12)"}};
  const std::pair<const char*, std::int64_t> cases[] = {
      {"Store (12)", 3},    // rule 1 wins over rule 2 at row 1
      {"Other (12)", 1},    // rule 2
      {"Store (404)", 2},   // rule 3
      {" (404)", 0},        // an empty name matches the header
      {"Nobody (404)", -1},
  };
  for (const auto& [key, expected] : cases) {
    StoreFinder finder(rows);
    EXPECT_EQ(finder.find(key), expected) << key;
    EXPECT_EQ(StoreFinder::scan(rows, key), expected) << key;
  }
}

TEST(StoreFinder, ARowWithoutTheStoreColumnIsARangeError) {
  const Rows rows = {{"a", "b"}};
  StoreFinder finder(rows);
  EXPECT_THROW(finder.find("x (1)"), RangeError);
  EXPECT_EQ(StoreFinder(Rows{}).find("x (1)"), -1);
}

// Expands a list the way the merge does and checks every answer against the plain scan.
TEST(StoreFinder, AgreesWithTheScanWhileTheListGrows) {
  std::mt19937 random(7);
  const std::vector<std::string> names = {"Alpha", "Beta", "Alpha Beta", "Gamma", "", "Beta (1"};
  for (int round = 0; round < 50; ++round) {
    Rows rows = {{"Nr", "Plaats", "Winkel", "Dozen"}};
    for (int i = 0; i < 20; ++i) {
      const std::string name = names[random() % names.size()];
      const std::string store = random() % 4 == 0 ? name : name + " (" + std::to_string(random() % 8) + ")";
      rows.push_back({std::to_string(i), "x", store, ""});
    }
    StoreFinder finder(rows);
    for (int step = 0; step < 40; ++step) {
      const std::string key = names[random() % names.size()] + " (" + std::to_string(random() % 10) + ")";
      const std::int64_t match = finder.find(key);
      ASSERT_EQ(match, StoreFinder::scan(rows, key)) << key;
      if (match < 0) continue;
      const auto copies = static_cast<std::int64_t>(random() % 3);
      for (std::int64_t i = 0; i < copies; ++i) rows.insert(rows.begin() + match + i, rows[match]);
      finder.noteInserted(match, copies);
    }
  }
}

TEST(StoreFinder, FallsBackToTheScanWhenACopyDiffers) {
  Rows rows = {{"h", "h", "h"}, {"1", "x", "\u00ADStore (1)"}, {"2", "x", "Store (1)"}};
  StoreFinder finder(rows);
  ASSERT_EQ(finder.find("\u00ADStore (1)"), 1);
  // The copy entered converted once more and lost its soft hyphen.
  rows.insert(rows.begin() + 1, {"1", "x", "Store (1)"});
  finder.noteInserted(1, 1);
  EXPECT_EQ(finder.find("Store (1)"), 1);
  EXPECT_EQ(StoreFinder::scan(rows, "Store (1)"), 1);
  // An edit the finder was not told of.
  rows.erase(rows.begin());
  EXPECT_EQ(finder.find("Store (1)"), 0);
}

}  // namespace
}  // namespace qv
