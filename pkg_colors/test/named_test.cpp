/*
 * Checks the named-colour table that p_named() returns. It checks the row count, the order of the
 * rows, the form of names and hex values, a set of exact rows, and names that must be missing. The
 * tests read both the colours() vector and the name2hex() lookup. The last test also checks the
 * free function name2hex, which must give "" for every absent name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "pkg_colors/src/color/colors.h"
#include "pkg_colors/src/color/p_named.h"

namespace qv {
namespace {

// A name that is not in the table gives colors.size(). So a check like indexOf(a) + 1 ==
// indexOf(b) still fails when both names are missing, because size() + 1 never equals size().
std::size_t indexOf(const std::string& name) {
  const std::vector<ColorEntry>& colors = p_named().colors();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (colors[i].longName() == name) return i;
  }
  return colors.size();
}

TEST(NamedTable, Holds501RowsInTableOrder) {
  const std::vector<ColorEntry>& colors = p_named().colors();
  ASSERT_EQ(colors.size(), 501u);
  EXPECT_EQ(p_named().name2hex().size(), 501u);
  EXPECT_EQ(colors[0].longName(), "AliceBlue");
  EXPECT_EQ(colors[1].longName(), "AntiqueWhite");
  EXPECT_EQ(colors[499].longName(), "yellow4");
  EXPECT_EQ(colors[500].longName(), "YellowGreen");

  std::set<std::string> lowered;
  std::set<std::string> hexes;
  int upperInitials = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const ColorEntry& e = colors[i];
    EXPECT_EQ(e.shortName(), e.longName());
    EXPECT_GE(e.longName().size(), 3u);
    EXPECT_LE(e.longName().size(), 20u);
    EXPECT_EQ(e.hex().size(), 6u);
    EXPECT_EQ(e.hex().find_first_not_of("0123456789ABCDEF"), std::string::npos) << e.longName();
    if (i > 0) {
      // compareByLongName must give -1 for every pair of neighbours, so the rows are strictly
      // ascending and no long name appears twice.
      EXPECT_EQ(compareByLongName(colors[i - 1], e), -1) << e.longName();
    }
    std::string lower = e.longName();
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F, where char may be
    // negative.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lowered.insert(lower);
    hexes.insert(e.hex());
    if (std::isupper(static_cast<unsigned char>(e.longName()[0]))) ++upperInitials;
  }
  // A full-size set of lowered names means no two names in the table differ only in letter case.
  EXPECT_EQ(lowered.size(), 501u);
  // Every row has its own hex value; no two colours share one.
  EXPECT_EQ(hexes.size(), 501u);
  EXPECT_EQ(upperInitials, 235);
}

// Digits sort as characters, not as numbers: "gray10" comes right after "gray1", and "gray19"
// right before "gray2". The pair "light" then "LightBlue" shows that letter case does not decide
// the order, since plain byte order would put "LightBlue" first.
TEST(NamedTable, OrdersNumbersAsText) {
  EXPECT_EQ(indexOf("gray1") + 1, indexOf("gray10"));
  EXPECT_EQ(indexOf("gray19") + 1, indexOf("gray2"));
  EXPECT_EQ(indexOf("gray95") + 1, indexOf("gray97"));
  EXPECT_EQ(indexOf("gray99") + 1, indexOf("green1"));
  EXPECT_EQ(indexOf("brown") + 1, indexOf("brown1"));
  EXPECT_EQ(indexOf("AntiqueWhite4") + 1, indexOf("aquamarine1"));
  EXPECT_EQ(indexOf("LemonChiffon4") + 1, indexOf("light"));
  EXPECT_EQ(indexOf("light") + 1, indexOf("LightBlue"));
}

TEST(NamedTable, HoldsTheTellingRows) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"AliceBlue", "F0F8FF"},
      {"AntiqueWhite", "FAEBD7"},
      {"black", "000000"},
      {"white", "FFFFFF"},
      {"gray", "BEBEBE"},
      {"gray1", "030303"},
      {"gray99", "FCFCFC"},
      {"DimGray", "696969"},
      {"WhiteSmoke", "F5F5F5"},
      {"blue1", "0000FF"},
      {"red1", "FF0000"},
      {"green1", "00FF00"},
      {"yellow1", "FFFF00"},
      {"cyan1", "00FFFF"},
      {"magenta", "FF00FF"},
      {"NavyBlue", "000080"},
      {"light", "EEDD82"},
      {"gold1", "FFD702"},
      {"gray30", "4D4D4E"},
      {"yellow4", "8B8B00"},
      {"YellowGreen", "9ACD32"},
      {"LightGoldenrod1", "FFEC8B"},
      {"LightGoldenrodYellow", "FAFAD2"},
  };
  for (const auto& [name, hex] : rows) {
    const std::string* found = p_named().name2hex().find(name);
    // ASSERT_NE leaves the test when the name is missing, so *found is never read through a null
    // pointer.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, hex) << name;
  }
}

// Lower-case, upper-case and spaced forms, plain base names, the "grey" spelling and gray levels
// not in the table must all miss. The miss must happen both in the table's own lookup and in the
// free name2hex.
TEST(NamedTable, LeavesOutPlainAndGreyForms) {
  for (const char* name :
       {"aliceblue", "ALICEBLUE", "Alice Blue", "blue",   "red",      "green",          "yellow", "cyan",
        "orange",    "gold",      "navy",       "snow",   "azure",    "magenta1",       "gray0",  "gray41",
        "gray96",    "gray100",   "grey",       "grey50", "DarkGrey", "LightGoldenrod", "Black"}) {
    EXPECT_EQ(p_named().name2hex().find(name), nullptr) << name;
    EXPECT_EQ(name2hex(name), "") << name;
  }
}

}  // namespace
}  // namespace qv
