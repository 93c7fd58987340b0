/*
 * Tests the program-wide view over all six colour tables. aCOLORS must list them in a fixed lookup
 * order and hold no hex or case-folded short name twice. name2table and name2hex must find a short
 * name only by its exact spelling.
 */
#include "pkg_colors/src/color/colors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace qv {
namespace {

TEST(Colors, HoldsTheSixTablesInLookupOrder) {
  const auto& tables = aCOLORS();
  EXPECT_EQ(tables[0], &p_named());
  EXPECT_EQ(tables[1], &p_guide_coated());
  EXPECT_EQ(tables[2], &p_guide_uncoated());
  EXPECT_EQ(tables[3], &p_cmyk_coated());
  EXPECT_EQ(tables[4], &p_cmyk_uncoated());
  EXPECT_EQ(tables[5], &p_ral());
  // aCOLORS hands out one object on every call, not a fresh copy.
  EXPECT_EQ(&aCOLORS(), &tables);
}

TEST(Colors, NoHexAndNoShortNameIsInTwoTables) {
  std::set<std::string> hexes;
  std::set<std::string> names;
  std::size_t entries = 0;
  for (const ColorTable* table : aCOLORS()) {
    for (const ColorEntry& e : table->colors()) {
      std::string lower = e.shortName();
      // Short names are lower-cased before going into the set, so two names that differ only in
      // case would count as one.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      hexes.insert(e.hex());
      names.insert(lower);
      ++entries;
    }
  }
  // All three counts are equal, so no hex and no case-folded short name repeats across the tables.
  EXPECT_EQ(entries, 10722u);
  EXPECT_EQ(hexes.size(), 10722u);
  EXPECT_EQ(names.size(), 10722u);
}

TEST(Colors, Name2TableFindsTheTableHoldingTheShortName) {
  EXPECT_EQ(name2table("AliceBlue"), &p_named());
  EXPECT_EQ(name2table("RAL 1000"), &p_ral());
  EXPECT_EQ(name2table("P 1-1 U"), &p_cmyk_uncoated());
  EXPECT_EQ(name2table("100 C"), &p_guide_coated());
  EXPECT_EQ(name2table("100 U"), &p_guide_uncoated());
  // Lookup is case-sensitive, so a lower-cased spelling belongs to no table.
  EXPECT_EQ(name2table("aliceblue"), nullptr);
}

TEST(Colors, Name2HexMatchesShortNamesExactly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"RAL 1000", "BEBD7F"},
      {"AliceBlue", "F0F8FF"},
      {"black", "000000"},
      {"P 1-1 U", "FCFAF1"},
      {"aliceblue", ""},
      {"Black", ""},
      {"", ""},
      {"P 001-01 U", ""},
      {" black", ""},
      {"black ", ""},
  };
  // The empty string is the expected result for every miss.
  for (const auto& [name, hex] : cases) EXPECT_EQ(name2hex(name), hex) << '"' << name << '"';
}

}  // namespace
}  // namespace qv
