// Column letters: the names of a sheet's columns, A for 1 to Z for 26, then AA for 27 to ZZ for 702, AAA for
// 703 and on, a numeral of base 26 whose digits run from 1 to 26. XLSX cell references start with them
// ("AB12"), and decoding errors name cells with them. The one place that turns letters into numbers and back.
//
//   qv::lettersToNumeric("ab") == 28
//   qv::detail::columnLetters(28) == "AB"
//   qv::detail::leadingLetters("AB12") == 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pkg_core/pkg_core.h"

namespace qv {

// The column number of column letters: A is 1, Z 26, AA 27, AAA 703; small letters count as capitals, any
// other character (a UTF-16 code unit) weighs as 1 and the empty text gives 0. Very long texts wrap around
// 64 bits.
std::int64_t lettersToNumeric(std::string_view letters);

namespace detail {

// The capital of a letter A to Z or a to z; 0 for every other character.
constexpr char32_t letterOnly(char32_t c) noexcept {
  if (c >= 0x80) return 0;
  const char upper = text::asciiUpper(static_cast<char>(c));
  return upper >= 'A' && upper <= 'Z' ? static_cast<char32_t>(upper) : 0;
}

// The number of letters A to Z and a to z at the start of `text`.
std::size_t leadingLetters(std::string_view text) noexcept;

// The letters of the column numbered `column` (from 1): "A", "Z", "AA", "XFD"; "" for 0 and less.
std::string columnLetters(std::int64_t column);

}  // namespace detail
}  // namespace qv
