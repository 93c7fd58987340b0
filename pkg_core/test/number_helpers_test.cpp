/*
 * Checks three number helpers: reading a byte size out of free text, turning a fraction into a
 * 0–255 channel value, and testing whether a double fits in int64 or clamping it to that range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pkg_core/src/extensions/double_extension.h"
#include "pkg_core/src/extensions/int_extension.h"
#include "pkg_core/src/utils/int64_range.h"

namespace qv {
namespace {

TEST(IntExtension, TryParseBytes) {
  // The first number in the text counts and needs a unit after it. "KiB" scales by 1024 and "KB"
  // by 1000, yet "1 Kilo" and "1 MB in all" give binary sizes. Bytes are cut toward zero: 1.9 B
  // gives 1 and -1.9 B gives -1.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1.5 KB", 1500},
      {"1.5KB", 1500},
      {"2 KiB", 2048},
      {"0.5 kib", 512},
      {"10 B", 10},
      {"1 b", 1},
      {"3 mb", 3000000},
      {"1 GiB", 1073741824},
      {"2 EB", 2000000000000000000},
      {"about 3 KB", 3000},
      {"1 Kilo", 1024},
      {"7", std::nullopt},
      {"5 X", std::nullopt},
      {"KB", std::nullopt},
      {"", std::nullopt},
      {"1,5 KB", std::nullopt},
      {"-2 KB", -2000},
      {"1.9 B", 1},
      {"-1.9 B", -1},
      {"1.0005 KB", 1000},
      {"1e3 B", 1000},
      {"5e", 5000000000000000000},
      {"1 MB in all", 1048576},
      {"1 bits", 1},
      // Beyond the 64-bit range: no size.
      {"1 ZB", std::nullopt},
      {"1 YiB", std::nullopt},
      {"1e300 B", std::nullopt},
      {"1e400 KB", std::nullopt},
      {"9 EB", 9000000000000000000},
      {"10 EB", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IntExtension::tryParseBytes(text), expected) << text;
}

TEST(DoubleExtension, ToInt8) {
  // The fraction is scaled by 255, rounded, and wrapped modulo 256. So 0.5 gives 128, 1.002 gives
  // 256 and so 0, -0.002 gives -1 and so 255, and 2.0 gives 510 and so 254.
  const std::pair<double, std::int64_t> cases[] = {
      {0, 0}, {1, 255}, {0.5, 128}, {0.2, 51}, {1.002, 0}, {-0.002, 255}, {2.0, 254}, {-1.0, 1},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(DoubleExtension::toInt8(x), expected) << x;
  EXPECT_EQ(DoubleExtension::toInt8(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(DoubleExtension::toInt8(INFINITY), 0);
  EXPECT_EQ(DoubleExtension::toInt8(1e300), 0);
}

// The edges of the range: -2^63 fits, 2^63 (the double that INT64_MAX rounds to) does not.
TEST(Int64Range, EdgesOfTheRange) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    double w;
    bool fits;
    std::int64_t saturated;
  } cases[] = {
      {0.0, true, 0},
      {-1.5, true, -1},
      {9007199254740993.0, true, 9007199254740992},
      {9223372036854774784.0, true, 9223372036854774784},  // the largest double below 2^63
      {9223372036854775807.0, false, kMax},
      {-9223372036854775808.0, true, kMin},
      {-9223372036854777856.0, false, kMin},
      {1e300, false, kMax},
      {INFINITY, false, kMax},
      {-INFINITY, false, kMin},
  };
  // The literal 9007199254740993.0 is already stored as 2^53, so it saturates to that.
  // 9223372036854775807.0 is stored as 2^63, one past the range, so it does not fit and saturates
  // to kMax.
  for (const auto& c : cases) {
    EXPECT_EQ(fitsInt64(c.w), c.fits) << c.w;
    EXPECT_EQ(saturatingInt64(c.w), c.saturated) << c.w;
  }
  EXPECT_FALSE(fitsInt64(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace qv
