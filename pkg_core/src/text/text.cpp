/*
 * Helpers for UTF-8 text: counting, slicing and converting it as UTF-16 code units, trimming a
 * fixed set of white space, mapping letter case, checking well-formedness, converting Latin-1 and
 * quoting long inputs for messages. decodeAt turns each sequence that utf8SequenceLength rejects
 * into U+FFFD and steps one byte, so malformed input never stops a loop. Several functions first
 * call firstNonAscii and treat that prefix as plain bytes, decoding only the rest. Non-ASCII case
 * mapping goes through ICU in the root locale. No state is shared between calls.
 */
#include "text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>

namespace qv::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; invalid sequences yield U+FFFD and advance by one byte.
char32_t decodeAt(std::string_view s, std::size_t& i) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const char32_t b0 = p[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t length = utf8SequenceLength(p, i, s.size());
  if (length == 0) {
    ++i;
    return kReplacement;
  }
  // The lead byte keeps 5, 4 or 3 bits for a sequence of 2, 3 or 4 bytes.
  char32_t cp = b0 & (0x7Fu >> length);
  // Example: "é" is C3 A9, so length is 2; 0x7F >> 2 keeps 0x1F, C3 & 0x1F is 3, and (3 << 6) |
  // 0x29 gives 0xE9.
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (p[i + k] & 0x3Fu);
  i += length;
  return cp;
}

// The length of the ASCII prefix of s, found a block at a time: most texts are all ASCII.
std::size_t firstNonAscii(std::string_view s) noexcept {
  constexpr std::size_t kBlock = 32;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const char* data = s.data();
  std::size_t i = 0;
  // Each 32-byte block is copied into four words with memcpy, which reads it with no alignment
  // concern; OR-ing them shows whether any byte has its high bit set.
  for (; i + kBlock <= s.size(); i += kBlock) {
    std::uint64_t words[kBlock / 8];
    std::memcpy(words, data + i, kBlock);
    std::uint64_t any = 0;
    for (const std::uint64_t w : words) any |= w;
    if (any & kHighBits) break;
  }
  while (i < s.size() && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool isAscii(std::string_view s) noexcept { return firstNonAscii(s) == s.size(); }

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t utf16Length(std::string_view s) noexcept {
  std::size_t i = firstNonAscii(s);
  std::size_t n = i;
  while (i < s.size()) {
    const char32_t c = decodeAt(s, i);
    // An invalid byte decodes to U+FFFD, so each such byte counts as one code unit.
    n += c >= 0x10000 ? 2 : 1;
  }
  return n;
}

namespace {

// `s` for a message between `quote`s: whole when it has at most kMaxQuotedChars characters, else its first
// kMaxQuotedChars characters and "…", the full length in characters after the closing quote.
std::string quoted(std::string_view s, std::string_view quote) {
  std::size_t cut = std::string_view::npos;
  std::size_t chars = 0;
  if (s.size() > kMaxQuotedChars) {
    // The loop runs only when there are more than kMaxQuotedChars bytes. cut is set only if a
    // character past the limit exists, so a text of 101 bytes but 100 characters stays whole.
    // chars ends as the full character count.
    for (std::size_t i = 0; i < s.size(); ++chars) {
      if (chars == kMaxQuotedChars) cut = i;
      decodeAt(s, i);
    }
  }
  std::string out;
  if (cut == std::string_view::npos) {
    out.reserve(s.size() + 2 * quote.size());
    out.append(quote).append(s).append(quote);
    return out;
  }
  out.reserve(cut + 2 * quote.size() + 32);
  out.append(quote).append(s.substr(0, cut)).append("\u2026").append(quote);
  out.append(" (").append(std::to_string(chars)).append(" characters)");
  return out;
}

}  // namespace

std::string excerpt(std::string_view s) { return quoted(s, ""); }

std::string quoteInput(std::string_view s) { return quoted(s, "'"); }

std::string utf16Slice(std::string_view s, std::size_t start, std::size_t end) {
  if (end <= start) return {};
  const std::size_t ascii = firstNonAscii(s);
  // Inside the ASCII prefix, byte offsets equal code-unit offsets. For example, ("abcdef", 1, 3)
  // gives the bytes [1, 3), "bc".
  if (end <= ascii) return std::string(s.substr(start, end - start));
  std::string out;
  std::size_t unit = 0;
  std::size_t i = 0;
  // unit counts the code units before the character at i. Decoding stops once unit reaches end, so
  // bytes past the slice are never read.
  while (i < s.size() && unit < end) {
    const std::size_t at = i;
    const char32_t c = decodeAt(s, i);
    if (c >= 0x10000) {
      // A pair: each half that falls inside the slice alone becomes U+FFFD.
      const bool first = unit >= start && unit < end;
      const bool second = unit + 1 >= start && unit + 1 < end;
      if (first && second) {
        out.append(s.substr(at, i - at));
      } else if (first || second) {
        appendUtf8(out, kReplacement);
      }
      unit += 2;
    } else {
      if (unit >= start) {
        // A real U+FFFD is three bytes (EF BF BD) and is copied as written. A U+FFFD from a single
        // bad byte is written out as a full U+FFFD, so the result is valid UTF-8.
        if (c == kReplacement && !(i - at == 3)) {
          appendUtf8(out, kReplacement);
        } else {
          out.append(s.substr(at, i - at));
        }
      }
      ++unit;
    }
  }
  return out;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t c = decodeAt(s, i);
    if (c >= 0x10000) {
      // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD83D and its low
      // ten bits, 0x200, give 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

bool isTrimSpace(char32_t c) noexcept {
  // Below U+0021 only the space and U+0009..U+000D (tab, LF, VT, FF, CR) count.
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Byte length of the trim-space run at the start of s.
std::size_t leadingSpaceBytes(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    const char32_t c = decodeAt(s, next);
    if (!isTrimSpace(c)) break;
    i = next;
  }
  return i;
}

// Byte offset where the trailing trim-space run of s begins.
std::size_t trailingSpaceStart(std::string_view s) noexcept {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t next = start;
    const char32_t c = decodeAt(s, next);
    if (next != end || !isTrimSpace(c)) break;
    end = start;
  }
  return end;
}

}  // namespace

std::string_view trimView(std::string_view s) noexcept {
  // Most texts start and end with a visible ASCII character: nothing to trim.
  const auto visible = [](char c) { return c > 0x20 && static_cast<unsigned char>(c) < 0x80; };
  if (s.empty() || (visible(s.front()) && visible(s.back()))) return s;
  const std::size_t b = leadingSpaceBytes(s);
  // trailingSpaceStart works on the suffix after b, so its result is a length from b. Example: C2
  // A0 20 78 20 09 gives b = 3, the suffix "x \t" gives 1, and the result is "x".
  return s.substr(b, trailingSpaceStart(s.substr(b)));
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

namespace {

std::string icuCase(std::string_view s, bool upper) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  if (upper) {
    // The root locale applies only the default Unicode mappings, with no language-specific rules.
    u.toUpper(icu::Locale::getRoot());
  } else {
    u.toLower(icu::Locale::getRoot());
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

std::string toUpperCase(std::string_view s) {
  if (!isAscii(s)) return icuCase(s, true);
  std::string out(s);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

std::string toLowerCase(std::string_view s) {
  if (!isAscii(s)) return icuCase(s, false);
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool isValidUtf8(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Bytes in the ASCII prefix are each a complete sequence, so checking starts after it.
  for (std::size_t i = firstNonAscii(bytes); i < bytes.size();) {
    const std::size_t length = utf8SequenceLength(p, i, bytes.size());
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  // Bytes 0x80..0xFF become two bytes each, e.g. 0xE9 becomes C3 A9; the reserve adds an eighth on
  // the guess that few bytes are that high.
  for (const char ch : bytes) appendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

}  // namespace qv::text
