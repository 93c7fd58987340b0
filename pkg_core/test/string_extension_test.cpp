/*
 * Checks the text helpers: ranges that throw RangeError on bad bounds, cuts around a pattern,
 * case-blind equality and order, slices that clamp instead of failing, soft-hyphen marking and a
 * strict integer test.
 */
#include "pkg_core/src/extensions/string_extension.h"

#include <gtest/gtest.h>

#include "pkg_core/src/exceptions/errors.h"

namespace qv {
namespace {

using namespace StringExtension;

TEST(StringExtension, GetRange) {
  EXPECT_EQ(getRange("abc", 1), "bc");
  EXPECT_EQ(getRange("abc", 1, 10), "bc");
  EXPECT_EQ(getRange("abc", 3), "");
  // Indices count characters, not bytes: with a two-byte é at 0 and 2, the range 1 to 2 is "t".
  EXPECT_EQ(getRange("\u00E9t\u00E9", 1, 2), "t");
  EXPECT_THROW(getRange("abc", 4), RangeError);
  EXPECT_THROW(getRange("abc", -1), RangeError);
  EXPECT_THROW(getRange("abc", 2, 1), RangeError);
  EXPECT_THROW(getRange("abc", 0, -1), RangeError);
}

TEST(StringExtension, CutsAroundAPattern) {
  EXPECT_EQ(afterFirst("a.b.c", "."), "b.c");
  EXPECT_EQ(beforeLast("a.b.c", "."), "a.b");
  EXPECT_EQ(afterLastAndIncluding("a.b.c", "."), ".c");
  for (auto* cut : {&afterFirst, &beforeLast, &afterLastAndIncluding}) EXPECT_EQ(cut("a.b.c", "/"), "a.b.c");
  EXPECT_EQ(afterFirst("a.b.c", ""), "a.b.c");
  EXPECT_EQ(beforeLast("a.b.c", ""), "a.b.c");
  // With an empty pattern, afterLastAndIncluding yields "" while the other two cuts return the
  // text whole.
  EXPECT_EQ(afterLastAndIncluding("a.b.c", ""), "");
  EXPECT_EQ(afterLastAndIncluding("Shop (12) (34)", "("), "(34)");
}

TEST(StringExtension, EqualityAndOrder) {
  EXPECT_TRUE(equals("TSV", "TSV"));
  EXPECT_FALSE(equals("TSV", "tsv"));
  EXPECT_TRUE(equalsIgnoreCase("TSV", "tsv"));
  EXPECT_TRUE(equalsIgnoreCase("\u00C9T\u00C9", "\u00E9t\u00E9"));
  // Lower-cased characters are compared one by one, not as numbers, so "10" sorts before "2" and a
  // space before "1". The last case shows UTF-16 code-unit order.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"Apple", "apple", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"red", "red1", -1},
      {"a b", "a1", -1},
      {"9", "a", -1},
      {"Warm Gray 10 C", "Warm Gray 2 C", -1},
      // U+FF21 (fullwidth A, lower-cased U+FF41) sorts after a surrogate pair in UTF-16, unlike in UTF-8.
      {"\U0001F600", "\uFF21", -1},
  };
  for (const auto& [a, b, expected] : cases)
    EXPECT_EQ(compareToIgnoreCase(a, b), expected) << a << " / " << b;
}

TEST(StringExtension, StringSliceNeverFails) {
  // Negative bounds count from the end and all bounds are clamped to the text: start -2 gives "ef"
  // and a start past the end gives "". Both functions must agree.
  const std::tuple<std::int64_t, std::optional<std::int64_t>, const char*> cases[] = {
      {-2, std::nullopt, "ef"},      {0, -1, "abcde"},       {0, 64, "abcdef"}, {4, 2, ""},
      {-10, std::nullopt, "abcdef"}, {10, std::nullopt, ""}, {-100, -99, ""},   {1, 3, "bc"},
  };
  for (const auto& [start, end, expected] : cases) {
    EXPECT_EQ(stringSlice("abcdef", start, end), expected) << start;
    EXPECT_EQ(slice("abcdef", start, end), expected) << start;
  }
}

TEST(StringExtension, ResolveSoftHyphen) {
  // Each hyphen pair, read from the left, becomes a soft hyphen, but the text "--" alone stays as
  // it is.
  EXPECT_EQ(resolveSoftHyphen("--"), "--");
  EXPECT_EQ(resolveSoftHyphen("a--b"), "a\u00ADb");
  EXPECT_EQ(resolveSoftHyphen("---"), "\u00AD-");
  EXPECT_EQ(resolveSoftHyphen("----"), "\u00AD\u00AD");
  EXPECT_EQ(resolveSoftHyphen("a-b"), "a-b");
}

TEST(StringExtension, IsInteger) {
  for (const char* yes : {"12", "+12", "-0"}) EXPECT_TRUE(isInteger(yes)) << yes;
  for (const char* no : {"", "1.0", " 12", "12 ", "12\n", "+", "0x1"}) EXPECT_FALSE(isInteger(no)) << no;
}

}  // namespace
}  // namespace qv
