// The four colour guides: counts, order, name rules, fixed rows, and uniqueness within and across tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pkg_colors/src/color/colors.h"
#include "pkg_colors/src/color/p_cmyk_coated.h"
#include "pkg_colors/src/color/p_cmyk_uncoated.h"
#include "pkg_colors/src/color/p_guide_coated.h"
#include "pkg_colors/src/color/p_guide_uncoated.h"
#include "pkg_colors/src/color/p_named.h"
#include "pkg_colors/src/color/p_ral.h"

namespace qv {
namespace {

// Lower-cases byte by byte with std::tolower; the char goes through unsigned char first so
// negative bytes stay valid input.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Exactly six characters, each a digit or an upper-case A to F; lower-case hex digits fail.
bool isHexText(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

// `number` in decimal, zero-filled on the left to `width` digits.
std::string padded(int number, std::size_t width) {
  // padded(7, 3) gives "007". padded(1205, 3) gives "1205" unchanged, because the width check
  // stops the subtraction from wrapping when the number already has enough digits.
  std::string digits = std::to_string(number);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// One guide table: a label for SCOPED_TRACE, its accessor, and the entry count it must have.
struct Guide {
  const char* name;
  const ColorTable& (*table)();
  std::size_t count;
};

// 2864 is 179 pages of 16 rows. 2140 is 2094 numbered rows plus 46 named ones.
const Guide kGuides[] = {
    {"p_cmyk_coated", &p_cmyk_coated, 2864},
    {"p_cmyk_uncoated", &p_cmyk_uncoated, 2864},
    {"p_guide_coated", &p_guide_coated, 2140},
    {"p_guide_uncoated", &p_guide_uncoated, 2140},
};

// Rows whose values are fixed, by their position in the sorted list.
struct FixedRow {
  const ColorTable& (*table)();
  std::size_t position;
  const char* longName;
  const char* shortName;
  const char* hex;
};

// These rows sit at the seams of the sort. Coated page 98 runs 1, 10 to 16, then 2 to 9 at
// positions 1552 to 1567. Uncoated page 98 pads rows to two digits and stays in numeric order. The
// spot guides jump from 0587 to 0600 and from 0732 to 1205, and named rows follow from 2094.
// Uncoated grays have padded long names ("Cool Gray 01 U") and sort numerically; coated grays sort
// as text (1, 10, 11, 2).
const FixedRow kFixedRows[] = {
    {&p_cmyk_uncoated, 0, "P 001-01 U", "P 1-1 U", "FCFAF1"},
    {&p_cmyk_uncoated, 1, "P 001-02 U", "P 1-2 U", "FDF8E1"},
    {&p_cmyk_uncoated, 15, "P 001-16 U", "P 1-16 U", "D1BC36"},
    {&p_cmyk_uncoated, 16, "P 002-01 U", "P 2-1 U", "F1EABE"},
    {&p_cmyk_uncoated, 1552, "P 098-01 U", "P 98-1 U", "9E91A8"},
    {&p_cmyk_uncoated, 1560, "P 098-09 U", "P 98-9 U", "9689A0"},
    {&p_cmyk_uncoated, 1583, "P 099-16 U", "P 99-16 U", "524A6E"},
    {&p_cmyk_uncoated, 1592, "P 100-09 U", "P 100-9 U", "D0CEDC"},
    {&p_cmyk_uncoated, 1593, "P 100-10 U", "P 100-10 U", "B1ACC3"},
    {&p_cmyk_uncoated, 2848, "P 179-01 U", "P 179-1 U", "F5F5F1"},
    {&p_cmyk_uncoated, 2863, "P 179-16 U", "P 179-16 U", "544F4B"},

    {&p_cmyk_coated, 0, "P 001-01 C", "P 1-1 C", "F8F7F2"},
    {&p_cmyk_coated, 1, "P 001-02 C", "P 1-2 C", "F9F6E7"},
    {&p_cmyk_coated, 182, "P 012-07 C", "P 12-7 C", "A88522"},
    {&p_cmyk_coated, 1551, "P 097-16 C", "P 97-16 C", "422057"},
    {&p_cmyk_coated, 1552, "P 098-1 C", "P 98-1 C", "A198B4"},
    {&p_cmyk_coated, 1553, "P 098-10 C", "P 98-10 C", "8A809F"},
    {&p_cmyk_coated, 1554, "P 098-11 C", "P 98-11 C", "807193"},
    {&p_cmyk_coated, 1555, "P 098-12 C", "P 98-12 C", "73668A"},
    {&p_cmyk_coated, 1556, "P 098-13 C", "P 98-13 C", "67527A"},
    {&p_cmyk_coated, 1557, "P 098-14 C", "P 98-14 C", "583E67"},
    {&p_cmyk_coated, 1558, "P 098-15 C", "P 98-15 C", "462B55"},
    {&p_cmyk_coated, 1559, "P 098-16 C", "P 98-16 C", "381E42"},
    {&p_cmyk_coated, 1560, "P 098-2 C", "P 98-2 C", "9488A9"},
    {&p_cmyk_coated, 1561, "P 098-3 C", "P 98-3 C", "88789D"},
    {&p_cmyk_coated, 1562, "P 098-4 C", "P 98-4 C", "7D6C93"},
    {&p_cmyk_coated, 1563, "P 098-5 C", "P 98-5 C", "725983"},
    {&p_cmyk_coated, 1564, "P 098-6 C", "P 98-6 C", "624673"},
    {&p_cmyk_coated, 1565, "P 098-7 C", "P 98-7 C", "512E5F"},
    {&p_cmyk_coated, 1566, "P 098-8 C", "P 98-8 C", "3F1F4D"},
    {&p_cmyk_coated, 1567, "P 098-9 C", "P 98-9 C", "968EAB"},
    {&p_cmyk_coated, 1568, "P 099-01 C", "P 99-1 C", "EFEDF2"},
    {&p_cmyk_coated, 1592, "P 100-09 C", "P 100-9 C", "D4D4E2"},
    {&p_cmyk_coated, 1593, "P 100-10 C", "P 100-10 C", "B7B7CF"},
    {&p_cmyk_coated, 2863, "P 179-16 C", "P 179-16 C", "2D2A29"},

    {&p_guide_uncoated, 0, "0100 U", "100 U", "FEF380"},
    {&p_guide_uncoated, 1, "0101 U", "101 U", "FFF166"},
    {&p_guide_uncoated, 487, "0587 U", "587 U", "EAEC97"},
    {&p_guide_uncoated, 488, "0600 U", "600 U", "F9F29D"},
    {&p_guide_uncoated, 620, "0732 U", "732 U", "88674D"},
    {&p_guide_uncoated, 621, "1205 U", "1205 U", "FFE495"},
    {&p_guide_uncoated, 675, "2001 U", "2001 U", "FFEC9F"},
    {&p_guide_uncoated, 1324, "4001 U", "4001 U", "EFDA8F"},
    {&p_guide_uncoated, 1723, "7401 U", "7401 U", "FEE5A5"},
    {&p_guide_uncoated, 2093, "7771 U", "7771 U", "67655A"},
    {&p_guide_uncoated, 2094, "Black 2 U", "Black 2 U", "646052"},
    {&p_guide_uncoated, 2095, "Black 3 U", "Black 3 U", "595D59"},
    {&p_guide_uncoated, 2096, "Black 4 U", "Black 4 U", "696056"},
    {&p_guide_uncoated, 2097, "Black 5 U", "Black 5 U", "685A5C"},
    {&p_guide_uncoated, 2098, "Black 6 U", "Black 6 U", "4C4E56"},
    {&p_guide_uncoated, 2099, "Black 7 U", "Black 7 U", "6C6864"},
    {&p_guide_uncoated, 2100, "Black U", "Black U", "615D59"},
    {&p_guide_uncoated, 2101, "Blue 072 U", "Blue 072 U", "3F43AD"},
    {&p_guide_uncoated, 2102, "Bright Red U", "Bright Red U", "FE5442"},
    {&p_guide_uncoated, 2103, "Cool Gray 01 U", "Cool Gray 1 U", "DAD9D6"},
    {&p_guide_uncoated, 2104, "Cool Gray 02 U", "Cool Gray 2 U", "CACAC8"},
    {&p_guide_uncoated, 2105, "Cool Gray 03 U", "Cool Gray 3 U", "C5C5C5"},
    {&p_guide_uncoated, 2106, "Cool Gray 04 U", "Cool Gray 4 U", "B7B8B9"},
    {&p_guide_uncoated, 2107, "Cool Gray 05 U", "Cool Gray 5 U", "ADAEB0"},
    {&p_guide_uncoated, 2108, "Cool Gray 06 U", "Cool Gray 6 U", "A4A6A8"},
    {&p_guide_uncoated, 2109, "Cool Gray 07 U", "Cool Gray 7 U", "9C9EA0"},
    {&p_guide_uncoated, 2110, "Cool Gray 08 U", "Cool Gray 8 U", "939598"},
    {&p_guide_uncoated, 2111, "Cool Gray 09 U", "Cool Gray 9 U", "898B8E"},
    {&p_guide_uncoated, 2112, "Cool Gray 10 U", "Cool Gray 10 U", "818387"},
    {&p_guide_uncoated, 2113, "Cool Gray 11 U", "Cool Gray 11 U", "7A7D82"},
    {&p_guide_uncoated, 2114, "Dark Blue U", "Dark Blue U", "444795"},
    {&p_guide_uncoated, 2115, "Green U", "Green U", "00AC8C"},
    {&p_guide_uncoated, 2116, "Medium Purple U", "Medium Purple U", "65428A"},
    {&p_guide_uncoated, 2117, "Orange 021 U", "Orange 021 U", "FF6C2F"},
    {&p_guide_uncoated, 2118, "Pink U", "Pink U", "D1428D"},
    {&p_guide_uncoated, 2119, "Process Blue U", "Process Blue U", "0083C3"},
    {&p_guide_uncoated, 2120, "Purple U", "Purple U", "BF53B6"},
    {&p_guide_uncoated, 2121, "Red 032 U", "Red 032 U", "F65058"},
    {&p_guide_uncoated, 2122, "Reflex Blue U", "Reflex Blue U", "3A499C"},
    {&p_guide_uncoated, 2123, "Rhodamine Red U", "Rhodamine Red U", "E44C9A"},
    {&p_guide_uncoated, 2124, "Rubine Red U", "Rubine Red U", "DB487E"},
    {&p_guide_uncoated, 2125, "Violet U", "Violet U", "7758B3"},
    {&p_guide_uncoated, 2126, "Warm Gray 01 U", "Warm Gray 1 U", "DBD5CD"},
    {&p_guide_uncoated, 2127, "Warm Gray 02 U", "Warm Gray 2 U", "CFC7C0"},
    {&p_guide_uncoated, 2128, "Warm Gray 03 U", "Warm Gray 3 U", "BEB6AF"},
    {&p_guide_uncoated, 2129, "Warm Gray 04 U", "Warm Gray 4 U", "B4ACA6"},
    {&p_guide_uncoated, 2130, "Warm Gray 05 U", "Warm Gray 5 U", "A9A19B"},
    {&p_guide_uncoated, 2131, "Warm Gray 06 U", "Warm Gray 6 U", "A29B96"},
    {&p_guide_uncoated, 2132, "Warm Gray 07 U", "Warm Gray 7 U", "968F8B"},
    {&p_guide_uncoated, 2133, "Warm Gray 08 U", "Warm Gray 8 U", "8E8884"},
    {&p_guide_uncoated, 2134, "Warm Gray 09 U", "Warm Gray 9 U", "867F7C"},
    {&p_guide_uncoated, 2135, "Warm Gray 10 U", "Warm Gray 10 U", "827C78"},
    {&p_guide_uncoated, 2136, "Warm Gray 11 U", "Warm Gray 11 U", "7D7773"},
    {&p_guide_uncoated, 2137, "Warm Red U", "Warm Red U", "FF665E"},
    {&p_guide_uncoated, 2138, "Yellow 012 U", "Yellow 012 U", "FFE000"},
    {&p_guide_uncoated, 2139, "Yellow U", "Yellow U", "FFE800"},

    {&p_guide_coated, 0, "0100 C", "100 C", "F6EB61"},
    {&p_guide_coated, 1, "0101 C", "101 C", "F7EA48"},
    {&p_guide_coated, 487, "0587 C", "587 C", "E3E48D"},
    {&p_guide_coated, 488, "0600 C", "600 C", "F1EB9C"},
    {&p_guide_coated, 620, "0732 C", "732 C", "623412"},
    {&p_guide_coated, 621, "1205 C", "1205 C", "F8E08E"},
    {&p_guide_coated, 675, "2001 C", "2001 C", "F8E59A"},
    {&p_guide_coated, 1324, "4001 C", "4001 C", "E9DB9C"},
    {&p_guide_coated, 1723, "7401 C", "7401 C", "F5E1A4"},
    {&p_guide_coated, 2093, "7771 C", "7771 C", "4E4934"},
    {&p_guide_coated, 2094, "Black 2 C", "Black 2 C", "332F21"},
    {&p_guide_coated, 2095, "Black 3 C", "Black 3 C", "212721"},
    {&p_guide_coated, 2096, "Black 4 C", "Black 4 C", "31261D"},
    {&p_guide_coated, 2097, "Black 5 C", "Black 5 C", "3E2B2E"},
    {&p_guide_coated, 2098, "Black 6 C", "Black 6 C", "101820"},
    {&p_guide_coated, 2099, "Black 7 C", "Black 7 C", "3D3935"},
    {&p_guide_coated, 2100, "Black C", "Black C", "2D2926"},
    {&p_guide_coated, 2101, "Blue 072 C", "Blue 072 C", "10069F"},
    {&p_guide_coated, 2102, "Bright Red C", "Bright Red C", "F93822"},
    {&p_guide_coated, 2103, "Cool Gray 1 C", "Cool Gray 1 C", "D9D9D6"},
    {&p_guide_coated, 2104, "Cool Gray 10 C", "Cool Gray 10 C", "63666A"},
    {&p_guide_coated, 2105, "Cool Gray 11 C", "Cool Gray 11 C", "53565A"},
    {&p_guide_coated, 2106, "Cool Gray 2 C", "Cool Gray 2 C", "D0D0CE"},
    {&p_guide_coated, 2107, "Cool Gray 3 C", "Cool Gray 3 C", "C8C9C7"},
    {&p_guide_coated, 2108, "Cool Gray 4 C", "Cool Gray 4 C", "BBBCBC"},
    {&p_guide_coated, 2109, "Cool Gray 5 C", "Cool Gray 5 C", "B1B3B3"},
    {&p_guide_coated, 2110, "Cool Gray 6 C", "Cool Gray 6 C", "A7A8A9"},
    {&p_guide_coated, 2111, "Cool Gray 7 C", "Cool Gray 7 C", "97999B"},
    {&p_guide_coated, 2112, "Cool Gray 8 C", "Cool Gray 8 C", "888B8D"},
    {&p_guide_coated, 2113, "Cool Gray 9 C", "Cool Gray 9 C", "75787B"},
    {&p_guide_coated, 2114, "Dark Blue C", "Dark Blue C", "00249C"},
    {&p_guide_coated, 2115, "Green C", "Green C", "00AB84"},
    {&p_guide_coated, 2116, "Medium Purple C", "Medium Purple C", "4E008E"},
    {&p_guide_coated, 2117, "Orange 021 C", "Orange 021 C", "FE5000"},
    {&p_guide_coated, 2118, "Pink C", "Pink C", "D62598"},
    {&p_guide_coated, 2119, "Process Blue C", "Process Blue C", "0085CA"},
    {&p_guide_coated, 2120, "Purple C", "Purple C", "BB29BB"},
    {&p_guide_coated, 2121, "Red 032 C", "Red 032 C", "EF3340"},
    {&p_guide_coated, 2122, "Reflex Blue C", "Reflex Blue C", "001489"},
    {&p_guide_coated, 2123, "Rhodamine Red C", "Rhodamine Red C", "E10098"},
    {&p_guide_coated, 2124, "Rubine Red C", "Rubine Red C", "CE0058"},
    {&p_guide_coated, 2125, "Violet C", "Violet C", "440099"},
    {&p_guide_coated, 2126, "Warm Gray 1 C", "Warm Gray 1 C", "D7D2CB"},
    {&p_guide_coated, 2127, "Warm Gray 10 C", "Warm Gray 10 C", "796E65"},
    {&p_guide_coated, 2128, "Warm Gray 11 C", "Warm Gray 11 C", "6E6259"},
    {&p_guide_coated, 2129, "Warm Gray 2 C", "Warm Gray 2 C", "CBC4BC"},
    {&p_guide_coated, 2130, "Warm Gray 3 C", "Warm Gray 3 C", "BFB8AF"},
    {&p_guide_coated, 2131, "Warm Gray 4 C", "Warm Gray 4 C", "B6ADA5"},
    {&p_guide_coated, 2132, "Warm Gray 5 C", "Warm Gray 5 C", "ACA39A"},
    {&p_guide_coated, 2133, "Warm Gray 6 C", "Warm Gray 6 C", "A59C94"},
    {&p_guide_coated, 2134, "Warm Gray 7 C", "Warm Gray 7 C", "968C83"},
    {&p_guide_coated, 2135, "Warm Gray 8 C", "Warm Gray 8 C", "8C8279"},
    {&p_guide_coated, 2136, "Warm Gray 9 C", "Warm Gray 9 C", "83786F"},
    {&p_guide_coated, 2137, "Warm Red C", "Warm Red C", "F9423A"},
    {&p_guide_coated, 2138, "Yellow 012 C", "Yellow 012 C", "FFD700"},
    {&p_guide_coated, 2139, "Yellow C", "Yellow C", "FEDD00"},
};

// Equal list and map sizes mean no two rows share a short name, which would otherwise collapse
// into one key.
TEST(GuideTables, CountsAndOneTablePerProcess) {
  for (const Guide& guide : kGuides) {
    SCOPED_TRACE(guide.name);
    const ColorTable& table = guide.table();
    EXPECT_EQ(table.colors().size(), guide.count);
    EXPECT_EQ(table.name2hex().size(), guide.count);
    // Each accessor must return the same table on every call, down to the same colors() vector.
    EXPECT_EQ(&guide.table(), &table);
    EXPECT_EQ(&guide.table().colors(), &table.colors());
  }
}

TEST(GuideTables, FixedRowsStandAtTheirPositions) {
  for (const FixedRow& row : kFixedRows) {
    SCOPED_TRACE(row.longName);
    const std::vector<ColorEntry>& colors = row.table().colors();
    // ASSERT ends this row's checks before colors[row.position] could index past the end.
    ASSERT_LT(row.position, colors.size());
    const ColorEntry& entry = colors[row.position];
    EXPECT_EQ(entry.longName(), row.longName);
    EXPECT_EQ(entry.shortName(), row.shortName);
    EXPECT_EQ(entry.hex(), row.hex);
    // The row must also be reachable through its own table's map under its short name, with the
    // same hex.
    const std::string* hex = row.table().name2hex().find(row.shortName);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(*hex, row.hex);
  }
}

TEST(GuideTables, SortedByLongNameWithEveryNameAndHexUnique) {
  for (const Guide& guide : kGuides) {
    SCOPED_TRACE(guide.name);
    const std::vector<ColorEntry>& colors = guide.table().colors();
    std::unordered_set<std::string> shortNames, longNames, hexes;
    for (const ColorEntry& entry : colors) {
      EXPECT_TRUE(isHexText(entry.hex())) << entry.hex();
      // insert().second is false on a repeat. Names are compared lower-cased; hexes as they stand,
      // since isHexText already demands upper case.
      EXPECT_TRUE(shortNames.insert(lower(entry.shortName())).second) << entry.shortName();
      EXPECT_TRUE(longNames.insert(lower(entry.longName())).second) << entry.longName();
      EXPECT_TRUE(hexes.insert(entry.hex()).second) << entry.hex();
    }
    // No long name is the short name of another row, so a padded name never finds a colour.
    for (const ColorEntry& entry : colors) {
      // A row whose long name equals its short name is skipped, since that name is its own key.
      if (entry.longName() != entry.shortName()) {
        EXPECT_FALSE(shortNames.count(lower(entry.longName()))) << entry.longName();
      }
    }
    // Requiring -1 rather than "not 1" also rules out two neighbours with equal long names when
    // case is ignored.
    for (std::size_t i = 1; i < colors.size(); ++i) {
      EXPECT_EQ(compareByLongName(colors[i - 1], colors[i]), -1)
          << colors[i - 1].longName() << " / " << colors[i].longName();
    }
  }
}

// Both process guides list every page and row; the sorted list is page-row order, but for page 98 of the
// coated guide, whose one-digit rows sort after their two-digit neighbours.
TEST(ProcessGuides, NamesFollowPageAndRow) {
  // The row numbers in the order text comparison puts them on coated page 98. "P 098-1 C" comes
  // before "P 098-10 C" because the blank after "1" sorts before '0'.
  const int kPage98[] = {1, 10, 11, 12, 13, 14, 15, 16, 2, 3, 4, 5, 6, 7, 8, 9};
  for (const char suffix : {'C', 'U'}) {
    SCOPED_TRACE(suffix);
    const std::vector<ColorEntry>& colors = (suffix == 'C' ? p_cmyk_coated() : p_cmyk_uncoated()).colors();
    ASSERT_EQ(colors.size(), 179u * 16u);
    int equalNames = 0;
    for (int k = 0; k < 179 * 16; ++k) {
      // Position k maps to page and row. k = 1553 gives page 98 and row 2, which becomes row 10 on
      // coated page 98 via kPage98[1]. That matches the fixed row at 1553.
      const int page = k / 16 + 1;
      int row = k % 16 + 1;
      // Rows 1 to 9 of coated page 98 write the row with one digit in the long name too.
      std::size_t rowWidth = 2;
      if (suffix == 'C' && page == 98) {
        row = kPage98[k % 16];
        rowWidth = 1;
      }
      // For page 5, row 3, uncoated: long name "P 005-03 U", short name "P 5-3 U".
      const std::string longName = "P " + padded(page, 3) + "-" + padded(row, rowWidth) + " " + suffix;
      const std::string shortName = "P " + std::to_string(page) + "-" + std::to_string(row) + " " + suffix;
      ASSERT_EQ(colors[k].longName(), longName) << "position " << k;
      ASSERT_EQ(colors[k].shortName(), shortName) << "position " << k;
      // The two names match only when the page has three digits and the row has two: pages 100 to
      // 179 with rows 10 to 16, or 80 × 7 = 560. Coated page 98 adds none, because its page is
      // still padded to "098".
      equalNames += longName == shortName;
    }
    EXPECT_EQ(equalNames, 560);
  }
}

// The colour-table order on names of the process guides' form.
TEST(ProcessGuides, ColourTableOrderOnGuideNames) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"P 098-1 C", "P 098-10 C", -1},  // a blank sorts before a digit
      {"P 098-16 C", "P 098-2 C", -1},  // numbers compare as text
      {"P 001-16 U", "P 002-01 U", -1},
      {"P 001-01 U", "p 001-01 u", 0},  // case is ignored
      {"P 1", "P 1-1 U", -1},           // a proper prefix first
      {"P 1-1 U", "P 1", 1},
      {"Q", "p", 1},  // lower-cased before comparing: 'q' > 'p'
      {"", "", 0},
  };
  for (const auto& c : cases) {
    // Long and short names are both the case text, so only the long name decides the result.
    const ColorEntry a("000000", c.a, c.a);
    const ColorEntry b("000000", c.b, c.b);
    EXPECT_EQ(compareByLongName(a, b), c.expected) << c.a << " / " << c.b;
  }
}

// Numbered rows first, in numeric order with four-digit long names, then the 46 named rows.
TEST(SpotGuides, NumberedRowsPadToFourDigits) {
  // In both spot guides, numbered rows fill positions 0 to 2093 (2140 minus the 46 named rows).
  for (const char* suffix : {" C", " U"}) {
    SCOPED_TRACE(suffix);
    const std::vector<ColorEntry>& colors =
        (std::string(suffix) == " C" ? p_guide_coated() : p_guide_uncoated()).colors();
    int previous = 0;
    int belowThousand = 0;
    for (std::size_t i = 0; i < 2094; ++i) {
      const std::string& shortName = colors[i].shortName();
      ASSERT_TRUE(shortName.ends_with(suffix)) << shortName;
      // The suffix is two characters, " C" or " U". What remains must be non-empty digits with no
      // leading zero, so std::stoi reads the whole short name's number.
      const std::string digits = shortName.substr(0, shortName.size() - 2);
      ASSERT_TRUE(!digits.empty() && digits[0] != '0' &&
                  std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
          << shortName;
      const int number = std::stoi(digits);
      // Numbers rise strictly. That matches text order only because long names are padded to four
      // digits: "0732 C" sorts before "1205 C", whereas "732" would sort after "1205".
      EXPECT_GT(number, previous);
      // No numbered row falls between 733 and 1204, which is why 0732 at position 620 is followed
      // directly by 1205 at 621.
      EXPECT_FALSE(number > 732 && number < 1205) << number;
      // padded(100, 4) gives "0100", so long name "0100 C" pairs with short name "100 C".
      EXPECT_EQ(colors[i].longName(), padded(number, 4) + suffix);
      belowThousand += number < 1000;
      previous = number;
    }
    // 621 numbers below 1000, which places the first four-digit row at position 621, as the fixed
    // rows show.
    EXPECT_EQ(belowThousand, 621);
    for (std::size_t i = 2094; i < colors.size(); ++i) {
      // Named rows begin with a letter, which is why they sort after every zero-padded number.
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(colors[i].shortName()[0])));
    }
  }
}

TEST(GuideTables, LookupIsByExactShortName) {
  const struct {
    const char* name;
    const char* hex;
  } cases[] = {
      {"P 1-1 U", "FCFAF1"},
      {"P 179-16 U", "544F4B"},
      {"P 100-10 U", "B1ACC3"},
      {"P 1-1 C", "F8F7F2"},
      {"P 98-1 C", "A198B4"},
      {"P 100-10 C", "B7B7CF"},
      {"P 179-16 C", "2D2A29"},
      {"100 U", "FEF380"},
      {"Warm Gray 1 U", "DBD5CD"},
      {"7401 U", "FEE5A5"},
      {"Yellow U", "FFE800"},
      {"100 C", "F6EB61"},
      {"1205 C", "F8E08E"},
      {"Warm Gray 1 C", "D7D2CB"},
      {"Cool Gray 11 C", "53565A"},
      {"Yellow C", "FEDD00"},
      // Long names that differ from their short names are no keys.
      {"P 001-01 U", ""},
      {"P 001-01 C", ""},
      {"P 098-1 C", ""},
      {"P 100-09 C", ""},
      {"0100 U", ""},
      {"0100 C", ""},
      {"Warm Gray 01 U", ""},
      {"Cool Gray 05 U", ""},
      {"Warm Gray 01 C", ""},
      // Exact and case-sensitive: case, blanks, leading zeros, pages and rows out of range, suffixes.
      {"p 1-1 u", ""},
      {"P 1-1 U ", ""},
      {"P 01-1 U", ""},
      {"P 1-01 C", ""},
      {"P 0-1 U", ""},
      {"P 180-1 C", ""},
      {"P 1-0 C", ""},
      {"P 1-17 U", ""},
      {"yellow u", ""},
      {"YELLOW C", ""},
      {"Yellow", ""},
      {"Yellow  U", ""},
      {"P 1-1", ""},
  };
  // name2hex searches all tables and yields the empty string when no short name matches exactly.
  for (const auto& c : cases) EXPECT_EQ(name2hex(c.name), c.hex) << c.name;
}

TEST(GuideTables, HexAndShortNamesUniqueAcrossAllTables) {
  // The same six tables in the same order as aCOLORS.
  const ColorTable* tables[] = {&p_named(),       &p_guide_coated(),  &p_guide_uncoated(),
                                &p_cmyk_coated(), &p_cmyk_uncoated(), &p_ral()};
  std::unordered_map<std::string, std::string> hexOwner, nameOwner;
  std::size_t entries = 0;
  for (const ColorTable* table : tables) {
    for (const ColorEntry& entry : table->colors()) {
      ++entries;
      // emplace keeps the first owner on a clash, so the failure message names both rows sharing
      // the hex.
      const auto [hex, newHex] = hexOwner.emplace(entry.hex(), entry.shortName());
      EXPECT_TRUE(newHex) << entry.hex() << " of " << entry.shortName() << " and " << hex->second;
      // Names are keyed lower-cased, so short names differing only in case count as a clash.
      const auto [name, newName] = nameOwner.emplace(lower(entry.shortName()), entry.shortName());
      EXPECT_TRUE(newName) << entry.shortName() << " and " << name->second;
    }
  }
  // The same total as the cross-table count in the aCOLORS test.
  EXPECT_EQ(entries, 10722u);
}

}  // namespace
}  // namespace qv
