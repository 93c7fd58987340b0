/*
 * Unit tests for the colour-table layer: ColorEntry's constructor order, ColorTable keeping the
 * moved-in list and mapping short names, compareByLongName's case-free code-unit order, and
 * constantTable's one cached table per row list. The tests build tables straight from vectors or
 * constexpr ColorRow arrays. They read the map back through keysOf, which walks its iterator, and
 * through find, which returns nullptr on a miss. Nothing here depends on the real colour data.
 */
#include "pkg_colors/src/vo/color_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// Collects the keys in iteration order, so comparing the result with a vector checks both which
// short names are keys and the order they were inserted in.
std::vector<std::string> keysOf(const ColorNameMap& map) {
  std::vector<std::string> keys;
  for (const auto& [name, hex] : map) keys.push_back(name);
  return keys;
}

TEST(ColorEntry, TakesHexLongNameShortNameInThatOrder) {
  // Arguments go hex, long name, short name; long and short differ here so that swapped getters
  // would fail.
  const ColorEntry e("FCFAF1", "P 001-01 U", "P 1-1 U");
  EXPECT_EQ(e.hex(), "FCFAF1");
  EXPECT_EQ(e.shortName(), "P 1-1 U");
  EXPECT_EQ(e.longName(), "P 001-01 U");
}

TEST(ColorTable, KeepsTheVeryListAndMapsShortNamesInListOrder) {
  std::vector<ColorEntry> list{
      {"FCFAF1", "P 001-01 U", "P 1-1 U"}, {"000000", "black", "black"}, {"BEBD7F", "RAL 1000", "RAL 1000"}};
  // Taken before the move: a vector's buffer travels with it on move, so an equal data()
  // afterwards shows the table holds the same storage.
  const ColorEntry* data = list.data();
  const ColorTable table(std::move(list));

  EXPECT_EQ(table.colors().data(), data);  // the list itself, not a copy
  EXPECT_EQ(keysOf(table.name2hex()), (std::vector<std::string>{"P 1-1 U", "black", "RAL 1000"}));
  ASSERT_NE(table.name2hex().find("P 1-1 U"), nullptr);
  EXPECT_EQ(*table.name2hex().find("P 1-1 U"), "FCFAF1");
  // Keys are short names, matched exactly.
  for (const char* missing : {"P 001-01 U", "Black", "RAL 1000 ", ""}) {
    // Misses cover the long name, a case variant, a trailing blank and the empty string.
    EXPECT_EQ(table.name2hex().find(missing), nullptr) << missing;
  }
}

TEST(ColorTable, ALaterEqualShortNameReplacesTheValueInPlace) {
  // Entries 0 and 2 share short name "x". The map keeps "x" in its first place with entry 2's
  // value, "333333", while colors() still holds all three rows.
  const ColorTable table({{"111111", "a", "x"}, {"222222", "b", "y"}, {"333333", "c", "x"}});
  EXPECT_EQ(keysOf(table.name2hex()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(*table.name2hex().find("x"), "333333");
  EXPECT_EQ(table.colors().size(), 3u);
}

TEST(ColorTable, FindsEveryKeyOfALargeTable) {
  // Enough keys to make the map grow several times and to force probe collisions.
  std::vector<ColorEntry> list;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "P " + std::to_string(i) + " C";
    // The hex field here is just the decimal index; the map stores whatever text it is given.
    list.emplace_back(std::to_string(i), name, name);
  }
  const ColorTable table(std::move(list));
  ASSERT_EQ(table.name2hex().size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    const std::string* hex = table.name2hex().find("P " + std::to_string(i) + " C");
    ASSERT_NE(hex, nullptr) << i;
    EXPECT_EQ(*hex, std::to_string(i));
  }
  EXPECT_EQ(table.name2hex().find("P 5000 C"), nullptr);
  // A table built from an empty list answers every lookup with nullptr as well.
  EXPECT_EQ(ColorTable({}).name2hex().find("anything"), nullptr);
}

TEST(CompareByLongName, IgnoresCaseComparesCodeUnitsAndPutsAPrefixFirst) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  const std::vector<Case> cases = {
      {"AliceBlue", "aquamarine1", -1},
      {"aquamarine1", "azure1", -1},
      {"P 098-1 C", "P 098-10 C", -1},
      {"Warm Gray 10 C", "Warm Gray 2 C", -1},
      {"brown1", "brown", 1},
      {"GRAY10", "gray10", 0},
      {"0100 C", "Yellow C", -1},
      {"", "", 0},
      {"", "a", -1},
      {"Zebra", "_x", 1},  // lower-casing first puts "z" (0x7A) after "_" (0x5F)
      {"É", "é", 0},       // non-ASCII names lower-case fully too
  };
  for (const Case& c : cases) {
    // Only long names matter, so hex and short name are empty. Each case is checked both ways with
    // the sign flipped, which makes the order antisymmetric.
    EXPECT_EQ(compareByLongName({"", c.a, ""}, {"", c.b, ""}), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(compareByLongName({"", c.b, ""}, {"", c.a, ""}), -c.want) << c.b << " vs " << c.a;
  }
}

TEST(CompareByLongName, SortsNumbersAsText) {
  std::vector<ColorEntry> list{{"", "P 098-2 C", ""}, {"", "P 098-10 C", ""}, {"", "P 098-1 C", ""}};
  // std::sort needs a less-than, so the three-way result is tested against 0. After "P 098-1", the
  // blank (0x20) sorts before '0' (0x30), and '1' sorts before '2'.
  std::sort(list.begin(), list.end(),
            [](const ColorEntry& a, const ColorEntry& b) { return compareByLongName(a, b) < 0; });
  std::vector<std::string> names;
  for (const ColorEntry& e : list) names.push_back(e.longName());
  EXPECT_EQ(names, (std::vector<std::string>{"P 098-1 C", "P 098-10 C", "P 098-2 C"}));
}

// Two lists of one length, so a table keyed by anything less than the list itself would be shared.
constexpr ColorRow kUnsorted[] = {{"222222", "beta"}, {"111111", "Alpha", "a"}};
constexpr ColorRow kSorted[] = {{"333333", "gamma"}, {"444444", "delta"}};

TEST(ConstantTable, BuildsOneSortedTablePerRowList) {
  // kUnsorted lists "beta" before "Alpha"; sortedEntries puts "Alpha" first, since case is
  // ignored.
  const ColorTable& table = constantTable<kUnsorted>();
  // The function-local static is built once, so a second call returns the same object.
  EXPECT_EQ(&constantTable<kUnsorted>(), &table);
  ASSERT_EQ(table.colors().size(), 2u);
  EXPECT_EQ(table.colors()[0].longName(), "Alpha");
  EXPECT_EQ(table.colors()[0].shortName(), "a");
  EXPECT_EQ(table.colors()[1].shortName(), "beta");  // no short name: the long name serves
  EXPECT_EQ(keysOf(table.name2hex()), (std::vector<std::string>{"a", "beta"}));

  const ColorTable& other = constantTable<kSorted>();
  // A different row array is a different template argument and so gets its own static table.
  EXPECT_NE(&other, &table);
  // Here too the rows come back sorted: "delta" before "gamma".
  EXPECT_EQ(keysOf(other.name2hex()), (std::vector<std::string>{"delta", "gamma"}));
}

}  // namespace
}  // namespace qv
