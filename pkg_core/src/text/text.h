// Text primitives shared by every package. A text is a std::string holding UTF-8; positions and lengths
// that the system counts are UTF-16 code units, and these helpers convert between the two views.
// Every function has an ASCII fast path, so plain texts cost no more than byte operations.
//
//   qv::text::utf16Length("héllo")          == 5
//   qv::text::utf16Slice("abcdef", 1, 3)    == "bc"
//   qv::text::trim("\u00A0 x \t")           == "x"
//   qv::text::toUpperCase("straße")         == "STRASSE"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::text {

// True when every byte is below 0x80.
bool isAscii(std::string_view s) noexcept;

// Number of UTF-16 code units of the UTF-8 text `s` (a code point above U+FFFF counts two).
std::size_t utf16Length(std::string_view s) noexcept;

// The UTF-8 text of the code units [start, end) of `s`. The caller keeps 0 <= start <= end <= utf16Length(s).
// A cut through a surrogate pair leaves the lone half as U+FFFD.
std::string utf16Slice(std::string_view s, std::size_t start, std::size_t end);

// The UTF-16 code units of the UTF-8 text `s`; invalid UTF-8 sequences become U+FFFD.
std::u16string toUtf16(std::string_view s);

// True for the characters trimming removes: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF. Nothing else.
bool isTrimSpace(char32_t c) noexcept;

// `s` without the trim-space characters at both ends.
std::string trim(std::string_view s);
// The same as trim, as a view into `s`: no copy.
std::string_view trimView(std::string_view s) noexcept;

// Full Unicode case mappings (root locale): one character may map to several ("ß" -> "SS").
std::string toUpperCase(std::string_view s);
std::string toLowerCase(std::string_view s);

// ASCII case of one byte: 'A'..'Z' to 'a'..'z' and back; every other byte, UTF-8 ones included, stays.
// An ASCII letter maps the same in the full mappings, so these serve the ASCII fast paths.
constexpr char asciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of one hex digit ('0'..'9', 'a'..'f', 'A'..'F'), or -1 for any other byte.
constexpr int hexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr bool isHexDigit(char c) noexcept { return hexDigitValue(c) >= 0; }

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes) noexcept;

// The length, 1 to 4, of the well-formed UTF-8 sequence that starts at p[i] of a text of `size` bytes
// (i < size); 0 when none starts there: an overlong form, a surrogate, a code point past U+10FFFF, or a bad
// or missing continuation byte. Inline, since text checks call it for every character that is not ASCII;
// the bounds of the second byte follow from the lead byte, so no code point is assembled.
inline std::size_t utf8SequenceLength(const unsigned char* p, std::size_t i, std::size_t size) noexcept {
  const unsigned c = p[i];
  if (c < 0x80) return 1;
  std::size_t length;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (size - i < length || p[i + 1] < low || p[i + 1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Each byte taken as the code point of the same value, encoded as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// The UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t c);

// The most characters of an input text that a message quotes: a cell, a name or a count can be megabytes
// long, and a message that repeats it whole floods the console and the window.
inline constexpr std::size_t kMaxQuotedChars = 100;

// `s` for a message: whole when it has at most kMaxQuotedChars characters, else its first kMaxQuotedChars
// characters, "…" and its full length: "abc…" + " (5000000 characters)". Never cuts a character in two.
std::string excerpt(std::string_view s);
// excerpt(s) in single quotes, the length outside them: "'abc'" or "'abc…' (5000000 characters)".
std::string quoteInput(std::string_view s);

}  // namespace qv::text
