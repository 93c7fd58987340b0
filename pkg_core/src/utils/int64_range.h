// Whole reals as 64-bit integers: where the int64 range ends in double terms, kept in one place.
//
//   qv::fitsInt64(1e18)         == true
//   qv::saturatingInt64(1e19)   == INT64_MAX
#pragma once

#include <cstdint>
#include <limits>

namespace qv {

// 2^63, the first double past INT64_MAX: INT64_MAX itself has no double, and rounds up to this.
inline constexpr double kInt64End = 9223372036854775808.0;

// True when the whole real `w` converts to int64 exactly: -2^63 <= w < 2^63. False for NaN and infinities.
constexpr bool fitsInt64(double w) noexcept { return w >= -kInt64End && w < kInt64End; }

// `w` (not NaN) cut toward zero as int64, held at INT64_MIN / INT64_MAX beyond the range.
constexpr std::int64_t saturatingInt64(double w) noexcept {
  if (w >= kInt64End) return std::numeric_limits<std::int64_t>::max();
  if (w < -kInt64End) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(w);
}

}  // namespace qv
