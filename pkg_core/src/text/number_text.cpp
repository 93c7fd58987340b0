#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <version>

#include "text.h"

// Standard libraries without the double conversions of <charconv> (libc++ before 20, as on macOS) leave
// __cpp_lib_to_chars undefined; fast_float reads and {fmt} writes reals there. CMake checks the same macro
// to link them.
#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#endif

namespace qv::text {
namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

int digitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads the digits of `radix` in `s` (the whole view) as a value with the given sign. `radix` is a number or
// a std::integral_constant: a constant one turns the divisions below into multiplications.
template <class Radix>
std::optional<std::int64_t> readDigits(std::string_view s, Radix radix, bool negative) {
  if (s.empty()) return std::nullopt;
  const auto r = static_cast<std::uint64_t>(radix);
  // Accumulate the magnitude unsigned; the limit lets INT64_MIN through for a negative value.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (const char c : s) {
    const auto d = static_cast<std::uint64_t>(digitValue(c));
    if (d >= r || value > (limit - d) / r) return std::nullopt;
    value = value * r + d;
  }
  if (negative) return value == 0 ? 0 : -static_cast<std::int64_t>(value - 1) - 1;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> readDigits(std::string_view s, int radix, bool negative) {
  switch (radix) {
    case 10:
      return readDigits(s, std::integral_constant<std::uint64_t, 10>{}, negative);
    case 16:
      return readDigits(s, std::integral_constant<std::uint64_t, 16>{}, negative);
    default:
      return readDigits(s, static_cast<std::uint64_t>(radix), negative);
  }
}

// The shortest text that reads back as `x` (finite and positive), in the form the library picks: fixed
// ("0.25", "100") or scientific ("1e+21", "2.5e-07").
std::string_view shortestText(double x, char (&buf)[64]) {
#if defined(__cpp_lib_to_chars)
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return {buf, static_cast<std::size_t>(res.ptr - buf)};
#else
  const auto res = fmt::format_to_n(buf, sizeof buf, "{}", x);
  return {buf, res.size};
#endif
}

// The significant digits of `text` (a positive number written as shortestText writes it), without leading
// or trailing zeros, and in `exponent` the power of ten of the first of them.
std::string significantDigits(std::string_view text, int& exponent) {
  const std::size_t e = text.find_first_of("eE");
  exponent = 0;
  if (e != std::string_view::npos) {
    const std::size_t from = e + 1 + (text[e + 1] == '+' ? 1 : 0);
    std::from_chars(text.data() + from, text.data() + text.size(), exponent);
  }
  const std::string_view mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const std::size_t intLen = point == std::string_view::npos ? mantissa.size() : point;
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  const std::size_t lead = digits.find_first_not_of('0');
  digits.erase(digits.find_last_not_of('0') + 1);
  digits.erase(0, lead);
  exponent += static_cast<int>(intLen) - 1 - static_cast<int>(lead);
  return digits;
}

}  // namespace

std::optional<std::int64_t> parseInt(std::string_view input) {
  std::string_view s = trimView(input);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    return readDigits(s.substr(2), 16, negative);
  return readDigits(s, 10, negative);
}

std::optional<std::int64_t> parseIntRadix(std::string_view s, int radix) {
  if (radix < 2 || radix > 36) return std::nullopt;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  return readDigits(s, radix, negative);
}

std::optional<double> parseDouble(std::string_view input) {
  std::string_view s = trimView(input);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == "Infinity") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // Check the grammar first: from_chars alone would accept "inf", "nan" and hex forms.
  std::size_t i = 0;
  std::size_t intDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // The sign is already taken off; from_chars reads ".5" and "5." as they are.
  const std::string_view clean = s;
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
#else
  const auto [ptr, ec] = fast_float::from_chars(clean.data(), clean.data() + clean.size(), value);
#endif
  if (ec == std::errc::result_out_of_range) {
    // A real too large for a double reads as infinity and one too small as zero, rather than failing.
    const auto e = clean.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && clean[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc() || ptr != clean.data() + clean.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string doubleToString(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";

  const double magnitude = std::fabs(x);
  const std::string sign = x < 0 ? "-" : "";
  char buf[64];
  int exponent = 0;
  const std::string digits = significantDigits(shortestText(magnitude, buf), exponent);
  if (magnitude >= 1e21 || magnitude < 1e-6) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
  }
  std::string out = sign;
  if (exponent < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  const auto intLen = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= intLen) {
    out += digits + std::string(intLen - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, intLen) + "." + digits.substr(intLen);
  }
  return out;
}

}  // namespace qv::text
