/*
 * Reads a size with a unit letter in three steps. It finds the first decimal number with reDouble,
 * treats the letter after that number as a power of 1000 or 1024, and multiplies the two. Every
 * failure, such as no number, no unit, an unknown letter or a product out of range, gives nullopt
 * rather than throwing.
 */
#include "int_extension.h"

#include <cmath>
#include <string>

#include "../constants/qv_regexes.h"
#include "../text/number_text.h"
#include "../text/text.h"
#include "../utils/int64_range.h"
#include "string_extension.h"

namespace qv::IntExtension {
namespace {

// The index of each letter is its power: B is 0, K is 1, and so on up to Y at 8.
constexpr std::string_view kUnits = "BKMGTPEZY";

}  // namespace

std::optional<std::int64_t> tryParseBytes(std::string_view input) {
  if (!reDouble().hasMatch(input)) return std::nullopt;
  const std::string trimmed = text::trim(input);
  const auto match = reDouble().firstMatch(trimmed);
  if (!match) return std::nullopt;
  const std::string number = *match->group(trimmed, 1);
  const auto value = text::parseDouble(number);
  if (!value) return std::nullopt;

  // The unit is whatever follows the number's first occurrence in the input. In "1.5 KB" the
  // number is "1.5" and the unit is "KB", so k = 1 and the result is 1.5 * 1000 = 1500.
  const std::string unit = text::trim(StringExtension::afterFirst(input, number));
  if (unit.empty()) return std::nullopt;
  const auto power = kUnits.find(text::asciiUpper(unit[0]));
  if (power == std::string_view::npos) return std::nullopt;

  // An "i" anywhere in the unit text switches the base to 1024: "2 KiB" gives 2 * 1024 = 2048.
  const double base = text::toLowerCase(unit).find('i') != std::string::npos ? 1024.0 : 1000.0;
  const double product = *value * std::pow(base, static_cast<double>(power));
  // Units Z and Y, and huge numbers, give products no 64-bit integer holds: no size then.
  const double truncated = std::trunc(product);
  // The check runs on the truncated value, so a product just below the int64 limit that only
  // rounds over it is not turned into an integer out of range.
  if (!fitsInt64(truncated)) return std::nullopt;
  return static_cast<std::int64_t>(truncated);
}

}  // namespace qv::IntExtension
