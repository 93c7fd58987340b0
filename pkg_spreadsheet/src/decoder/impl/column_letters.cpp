#include "column_letters.h"

#include <algorithm>

namespace qv {

namespace {

constexpr std::uint64_t kLetters = 26;

// Adds one character to the numeral read so far. Unsigned arithmetic wraps instead of overflowing, and
// taking the digits from the left gives the same sum as weighing them from the right.
constexpr std::uint64_t appendDigit(std::uint64_t column, char32_t c) noexcept {
  const char32_t letter = detail::letterOnly(c);
  return column * kLetters + (letter ? letter - 'A' + 1 : 1);
}

}  // namespace

std::int64_t lettersToNumeric(std::string_view letters) {
  std::uint64_t column = 0;
  if (text::isAscii(letters)) {
    for (const char c : letters) column = appendDigit(column, static_cast<unsigned char>(c));
  } else {
    for (const char16_t unit : text::toUtf16(letters)) column = appendDigit(column, unit);
  }
  return static_cast<std::int64_t>(column);
}

namespace detail {

std::size_t leadingLetters(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && letterOnly(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

std::string columnLetters(std::int64_t column) {
  std::string letters;
  for (std::int64_t c = column; c > 0; c = (c - 1) / static_cast<std::int64_t>(kLetters)) {
    letters.push_back(static_cast<char>('A' + (c - 1) % static_cast<std::int64_t>(kLetters)));
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

}  // namespace detail
}  // namespace qv
