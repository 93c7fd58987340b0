/*
 * Text helpers that count positions in UTF-16 code units while storing text as UTF-8. getRange
 * checks its bounds and throws RangeError. stringSlice first turns negative positions into
 * positions from the end, then passes only non-empty ranges to getRange, so it never throws. The
 * other helpers work on bytes or on lower-cased copies.
 */
#include "string_extension.h"

#include "../constants/qv_regexes.h"
#include "../exceptions/errors.h"
#include "../text/text.h"

namespace qv {

namespace StringExtension {

std::string getRange(std::string_view text, std::int64_t start, std::optional<std::int64_t> end) {
  // Length is counted in code units: "é" counts 1 and a character above U+FFFF counts 2.
  const auto length = static_cast<std::int64_t>(text::utf16Length(text));
  std::int64_t e = end.value_or(length);
  if (e > length) e = length;
  if (start < 0 || e < 0 || start > e) {
    // The message shows the end as passed in, or the length when no end was given, not the reduced
    // end.
    throw RangeError("Invalid range: " + std::to_string(start) + ".." + std::to_string(end.value_or(length)) +
                     " of a text of length " + std::to_string(length));
  }
  return text::utf16Slice(text, static_cast<std::size_t>(start), static_cast<std::size_t>(e));
}

// UTF-8 substrings of valid texts only match at character boundaries, so byte positions serve here.
std::string afterFirst(std::string_view text, std::string_view pattern) {
  const auto at = text.find(pattern);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(at + pattern.size()));
}

std::string beforeLast(std::string_view text, std::string_view pattern) {
  const auto at = text.rfind(pattern);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at));
}

std::string afterLastAndIncluding(std::string_view text, std::string_view pattern) {
  const auto at = text.rfind(pattern);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(at));
}

bool equals(std::string_view text, std::string_view other) noexcept { return text == other; }

bool equalsIgnoreCase(std::string_view text, std::string_view other) {
  return text::toLowerCase(text) == text::toLowerCase(other);
}

int compareToIgnoreCase(std::string_view text, std::string_view other) {
  const std::string a = text::toLowerCase(text);
  const std::string b = text::toLowerCase(other);
  // For pure ASCII, byte order equals code-unit order, so the UTF-16 conversion below is skipped.
  if (text::isAscii(a) && text::isAscii(b)) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // UTF-8 byte order differs from UTF-16 code-unit order above U+FFFF; compare code units.
  const std::u16string ua = text::toUtf16(a);
  const std::u16string ub = text::toUtf16(b);
  const int c = ua.compare(ub);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string slice(std::string_view text, std::int64_t start, std::optional<std::int64_t> end) {
  return stringSlice(text, start, end);
}

std::string resolveSoftHyphen(std::string_view text) {
  // "a--b" gives "a", a soft hyphen, then "b". "---" gives a soft hyphen followed by "-", because
  // the pair is consumed left to right.
  if (text == "--") return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      out += "\u00AD";
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool isInteger(std::string_view text) { return reInteger().hasMatch(text); }

}  // namespace StringExtension

std::string stringSlice(std::string_view text, std::int64_t start, std::optional<std::int64_t> end) {
  const auto length = static_cast<std::int64_t>(text::utf16Length(text));
  // For "hello", a start of -3 becomes 2, and with no end the result is "llo". A start of -10
  // clamps to 0.
  std::int64_t s = start < 0 ? start + length : start;
  if (s < 0) s = 0;
  std::int64_t e = length;
  if (end) {
    // A negative end also counts from the end: -1 on "hello" gives 4. An end that is still
    // negative after this, such as -10, leaves e below s, so the result is "".
    e = *end < 0 ? *end + length : *end;
    if (e > length) e = length;
  }
  // getRange is called only when e > s, with s >= 0 and e <= length, so it can never throw from
  // here. A start beyond the length gives "".
  if (e > s) return StringExtension::getRange(text, s, e);
  return "";
}

}  // namespace qv
