/*
 * Checks the RAL table that p_ral() returns. It checks the row count, the first and last rows, the
 * form of each code name, the number of rows in each family, a set of exact rows, and names that
 * must not match. The last test also requires the free name2hex to give "" for every name that
 * does not match.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "pkg_colors/src/color/colors.h"
#include "pkg_colors/src/color/p_ral.h"

namespace qv {
namespace {

TEST(RalTable, Holds213RowsInCodeOrder) {
  const std::vector<ColorEntry>& colors = p_ral().colors();
  ASSERT_EQ(colors.size(), 213u);
  EXPECT_EQ(p_ral().name2hex().size(), 213u);
  EXPECT_EQ(colors[0].longName(), "RAL 1000");
  EXPECT_EQ(colors[0].hex(), "BEBD7F");
  EXPECT_EQ(colors[1].longName(), "RAL 1001");
  EXPECT_EQ(colors[1].hex(), "C2B078");
  EXPECT_EQ(colors[211].longName(), "RAL 9022");
  EXPECT_EQ(colors[211].hex(), "9C9C9D");
  EXPECT_EQ(colors[212].longName(), "RAL 9023");
  EXPECT_EQ(colors[212].hex(), "828283");

  std::map<char, int> families;
  std::set<std::string> hexes;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const ColorEntry& e = colors[i];
    EXPECT_EQ(e.shortName(), e.longName());
    // This is an ASSERT rather than an EXPECT so that the test stops before substr and
    // longName()[4] read a name that is too short.
    ASSERT_EQ(e.longName().size(), 8u) << e.longName();
    EXPECT_EQ(e.longName().substr(0, 4), "RAL ");
    EXPECT_EQ(e.hex().find_first_not_of("0123456789ABCDEF"), std::string::npos) << e.hex();
    EXPECT_EQ(e.hex().size(), 6u);
    if (i > 0) {
      // For names of equal length that share the "RAL " prefix, plain string order is the order of
      // the codes. Each row must be strictly greater than the one before it.
      EXPECT_LT(colors[i - 1].longName(), e.longName());
    }
    // The fifth character is the family digit, so "RAL 5015" counts toward family '5'.
    ++families[e.longName()[4]];
    hexes.insert(e.hex());
  }
  EXPECT_EQ(hexes.size(), 213u);
  const std::map<char, int> want{{'1', 30}, {'2', 13}, {'3', 25}, {'4', 12}, {'5', 25},
                                 {'6', 36}, {'7', 38}, {'8', 20}, {'9', 14}};
  EXPECT_EQ(families, want);
}

TEST(RalTable, StoresNearPureValuesExactly) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"RAL 1026", "FFFF01"}, {"RAL 3026", "FE0000"}, {"RAL 9005", "0A0A0B"}, {"RAL 9007", "8F8F90"},
      {"RAL 9010", "FFFFFE"}, {"RAL 9023", "828283"}, {"RAL 5015", "2271B3"}, {"RAL 4001", "6D3F5B"},
      {"RAL 9001", "FDF4E3"}, {"RAL 6038", "00BB2D"}, {"RAL 7048", "898176"}, {"RAL 8029", "763C28"},
  };
  for (const auto& [name, hex] : rows) {
    const std::string* found = p_ral().name2hex().find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, hex) << name;
  }
}

// Matching is exact. Lower case, a missing space, a trailing space or an extra digit all miss, and
// so do well-formed codes that are not in the table.
TEST(RalTable, MatchesNamesExactly) {
  for (const char* name :
       {"ral 1000", "RAL1000", "RAL 1000 ", "RAL 10000", "RAL 1008", "RAL 4000", "RAL 9000", "RAL 9012"}) {
    EXPECT_EQ(p_ral().name2hex().find(name), nullptr) << name;
    EXPECT_EQ(name2hex(name), "") << name;
  }
}

}  // namespace
}  // namespace qv
