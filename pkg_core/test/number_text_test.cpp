/*
 * Checks text-to-number parsing and the text of a double. parseInt takes a signed decimal or 0x
 * hexadecimal, with white space trimmed, no-break and ideographic space included. parseDouble
 * takes decimal forms and the words Infinity and NaN. doubleToString adds ".0" to whole numbers
 * and uses an exponent from 1e21 up and below 1e-6.
 */
#include "pkg_core/src/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::text {
namespace {

TEST(NumberText, ParseInt) {
  // Values past int64 give no result rather than wrapping: 9223372036854775808 is one above
  // INT64_MAX.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"12", 12},
      {" +12\t", 12},
      {"-0", 0},
      {"0x1F", 31},
      {"-0X10", -16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"1.0", std::nullopt},
      {"1 2", std::nullopt},
      {"+-1", std::nullopt},
      {"\u00A07\u3000", 7},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseInt(text), expected) << text;
}

TEST(NumberText, ParseDouble) {
  // Overflow and underflow do not fail: 1e400 gives infinity and 1e-400 gives zero. Only
  // "Infinity" and "NaN", in that case, name special values.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"2.9", 2.9},          {" -2.5 ", -2.5},       {".5", 0.5},
      {"5.", 5.0},           {"1e3", 1000.0},        {"+1E-2", 0.01},
      {"1e400", INFINITY},   {"1e-400", 0.0},        {"-Infinity", -INFINITY},
      {"", std::nullopt},    {".", std::nullopt},    {"1e", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt},  {"0x10", std::nullopt},
      {"1,5", std::nullopt}, {"1 KB", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseDouble(text), expected) << text;
  EXPECT_TRUE(std::isnan(*parseDouble("NaN")));
  EXPECT_TRUE(std::isnan(*parseDouble("-NaN")));
}

TEST(NumberText, DoubleToString) {
  // 0.1 + 0.2 shows the digits are the fewest that read back to the same double, not a fixed
  // precision.
  const std::pair<double, const char*> cases[] = {
      {5.0, "5.0"},
      {0.25, "0.25"},
      {-3.5, "-3.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e20, "100000000000000000000.0"},
      {1e-7, "1e-7"},
      {1.25e-7, "1.25e-7"},
      {1e-6, "0.000001"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456.789, "123456.789"},
      {-1e-7, "-1e-7"},
      // The digits come out whole whichever form (fixed or scientific) the library writes first.
      {100.0, "100.0"},
      {1e16, "10000000000000000.0"},
      {0.001, "0.001"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5e-300, "-2.5e-300"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(doubleToString(value), expected) << expected;
  EXPECT_EQ(doubleToString(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(doubleToString(INFINITY), "Infinity");
  EXPECT_EQ(doubleToString(-INFINITY), "-Infinity");
}

}  // namespace
}  // namespace qv::text
