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
  StoreFinder finder(rows);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first one kept
    for (const auto& [key, expected] : cases) {
      const auto found = finder.find(key);
      EXPECT_EQ(found ? static_cast<std::int64_t>(*found) : -1, expected) << key;
      EXPECT_EQ(StoreFinder::scan(rows, key), expected) << key;
    }
  }
}

TEST(StoreFinder, ARowWithoutTheStoreColumnIsARangeError) {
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
      const std::string store = random() % 4 == 0 ? name : name + " (" + std::to_string(random() % 8) + ")";
      rows.push_back({std::to_string(i), "x", store, ""});
    }
    StoreFinder finder(rows);
    for (int step = 0; step < 40; ++step) {
      const std::string key = names[random() % names.size()] + " (" + std::to_string(random() % 10) + ")";
      const auto found = finder.find(key);
      ASSERT_EQ(found ? static_cast<std::int64_t>(*found) : -1, StoreFinder::scan(rows, key)) << key;
    }
  }
}

}  // namespace
}  // namespace qv
