#include "pkg_spreadsheet/src/decoder/impl/number_reading.h"

#include <charconv>
#include <string>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/text/number_text.h"

namespace qv::detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional "-" and 1 to 18 digits: always within int64, and read the same by the platform.
std::optional<std::int64_t> plainInteger(std::string_view text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t digits = text.size() - start;
  if (digits == 0 || digits > 18) return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return start ? -value : value;
}

// An optional "-", digits, "." and digits: from_chars gives the correctly rounded value the platform's
// real reading gives.
std::optional<double> plainReal(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == intStart || i == text.size() || text[i] != '.') return std::nullopt;
  const std::size_t fracStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == fracStart || i != text.size()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> tryReadInteger(std::string_view text) {
  if (const auto value = plainInteger(text)) return value;
  return text::parseInt(text);
}

std::int64_t readInteger(std::string_view text) {
  const auto value = tryReadInteger(text);
  if (!value) throw FormatException("Invalid integer: '" + std::string(text) + "'");
  return *value;
}

SerialNumber readNumber(std::string_view text) {
  if (const auto integer = tryReadInteger(text)) return *integer;
  if (const auto real = plainReal(text)) return *real;
  if (const auto real = text::parseDouble(text)) return *real;
  throw FormatException("Invalid number: '" + std::string(text) + "'");
}

}  // namespace qv::detail
