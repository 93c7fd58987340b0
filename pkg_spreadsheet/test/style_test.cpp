/*
 * Tests the spreadsheet style value types. Style is checked for its default values, its text form,
 * its `props()` list, and equality and hashing over its five values. StyleRow is checked as a list
 * that stores default styles implicitly: set, push_back, erase, resize and range errors. Index is
 * checked to empty both of its maps on `clear()`.
 */
#include "pkg_spreadsheet/src/vo/style.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/vo/index.h"

namespace qv {
namespace {

TEST(StyleTest, DefaultStyleValuesAndText) {
  const Style& s = Style::defaultStyle();
  EXPECT_EQ(s.align(), "left");
  EXPECT_EQ(s.fontColor(), "FF000000");
  EXPECT_EQ(s.backgroundColor(), "FFFFFFFF");
  EXPECT_FALSE(s.bold());
  EXPECT_FALSE(s.italic());
  EXPECT_EQ(s.toString(),
            "Style(align=left, fontColor=FF000000, backgroundColor=FFFFFFFF, bold=false, italic=false)");
  EXPECT_EQ(Style("center", "a", "b", true, false).toString(),
            "Style(align=center, fontColor=a, backgroundColor=b, bold=true, italic=false)");
  // props() lists the five values in constructor order: align, font colour, background colour,
  // bold, italic.
  const std::vector<Style::Prop> props{std::string("left"), std::string("FF000000"), std::string("FFFFFFFF"),
                                       false, false};
  EXPECT_EQ(s.props(), props);
}

TEST(StyleTest, EqualityAndHashFollowTheFiveValues) {
  const Style base("left", "FF000000", "FFFF0000", false, false);
  const Style same("left", "FF000000", "FFFF0000", false, false);
  EXPECT_EQ(base, same);
  EXPECT_EQ(std::hash<Style>()(base), std::hash<Style>()(same));
  EXPECT_EQ(Style("left", "FF000000", "FFFFFFFF", false, false), Style::defaultStyle());

  // Each style here differs from `base` in exactly one of the five values, so equality must look
  // at every one of them.
  const std::vector<Style> others{
      Style("right", "FF000000", "FFFF0000", false, false),
      Style("left", "FF000001", "FFFF0000", false, false),
      Style("left", "FF000000", "gray125", false, false),
      Style("left", "FF000000", "FFFF0000", true, false),
      Style("left", "FF000000", "FFFF0000", false, true),
  };
  std::unordered_set<Style> set{base};
  for (const Style& other : others) {
    EXPECT_FALSE(other == base) << other.toString();
    set.insert(other);
  }
  // The set size depends on equality, not on hash collisions: 1 base plus 5 others gives 6 only if
  // each compares unequal to all the rest.
  EXPECT_EQ(set.size(), 1 + others.size());
}

TEST(StyleRowTest, BehavesAsAListWithDefaultsStoredImplicitly) {
  const Style red("left", "FF000000", "FFFF0000", false, false);
  StyleRow row(3);
  EXPECT_EQ(row.size(), 3u);
  row.set(1, red);
  row.push_back(Style::defaultStyle());
  row.push_back(red);
  // Trace: StyleRow(3) holds three defaults, set(1) makes index 1 red, and the two push_backs
  // append a default and a red, five in all.
  EXPECT_EQ(row.toVector(), (std::vector<Style>{Style::defaultStyle(), red, Style::defaultStyle(),
                                                Style::defaultStyle(), red}));
  // The range is half-open, so indices 0 and 1 go, the default and the red, and three entries are
  // left.
  row.erase(0, 2);  // drops the first red
  EXPECT_EQ(row.toVector(), (std::vector<Style>{Style::defaultStyle(), Style::defaultStyle(), red}));
  // On a row of size 3 only index 2 falls in range, so just the trailing red is removed and two
  // defaults remain.
  row.erase(2, 10);  // clamped to the row
  EXPECT_EQ(row.size(), 2u);
  // Two explicitly pushed defaults compare equal to a fresh row of two implicit ones.
  EXPECT_EQ(row, StyleRow(2));
  row.resize(4);
  EXPECT_EQ(row[3], Style::defaultStyle());
  row.set(3, red);
  // Shrinking from 4 to 3 drops the red at index 3, leaving three defaults equal to StyleRow(3).
  row.resize(3);
  EXPECT_EQ(row, StyleRow(3));
  // Index 3 equals the size 3, so both the read and the write are out of range.
  EXPECT_THROW(row.at(3), RangeError);
  EXPECT_THROW(row.set(3, red), RangeError);
}

TEST(IndexTest, ClearEmptiesBothMaps) {
  Index index;
  index.rows["a"] = 1;
  index.columns["b"] = 2;
  index.clear();
  EXPECT_TRUE(index.rows.empty());
  EXPECT_TRUE(index.columns.empty());
}

}  // namespace
}  // namespace qv
