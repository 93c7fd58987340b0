/*
 * Turns cell texts into numbers with pkg_core's readers; readNumber tries integer reading first,
 * so only text it refuses becomes a real, and failures name the text.
 */
#include "number_reading.h"

#include <string>

#include "pkg_core/pkg_core.h"

namespace qv::detail {

std::int64_t readInteger(std::string_view text) {
  const auto value = text::parseInt(text);
  if (!value) throw FormatException("Invalid integer: " + text::quoteInput(text));
  return *value;
}

SerialNumber readNumber(std::string_view text) {
  if (const auto integer = text::parseInt(text)) return *integer;
  if (const auto real = text::parseDouble(text)) return *real;
  throw FormatException("Invalid number: " + text::quoteInput(text));
}

}  // namespace qv::detail
