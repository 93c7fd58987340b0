#include "pkg_core/src/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qv::text {
namespace {

// UTF-16 back to UTF-8, for checking toUtf16 by a round trip; the product never needs this direction.
std::string toUtf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    appendUtf8(out, c);
  }
  return out;
}

TEST(Text, Utf16LengthCountsCodeUnits) {
  EXPECT_EQ(utf16Length(""), 0u);
  EXPECT_EQ(utf16Length("abc"), 3u);
  EXPECT_EQ(utf16Length("h\u00E9llo"), 5u);
  EXPECT_EQ(utf16Length("\u20AC"), 1u);
  EXPECT_EQ(utf16Length("a\U0001F600b"), 4u);                    // outside the BMP: a surrogate pair
  EXPECT_EQ(utf16Length(std::string(70, 'a') + "\u00E9"), 71u);  // past the block-wise ASCII scan
}

TEST(Text, Utf16SliceCutsByCodeUnits) {
  EXPECT_EQ(utf16Slice("abcdef", 1, 3), "bc");
  EXPECT_EQ(utf16Slice("h\u00E9llo", 1, 3), "\u00E9l");
  EXPECT_EQ(utf16Slice("a\U0001F600b", 1, 3), "\U0001F600");
  EXPECT_EQ(utf16Slice("a\U0001F600b", 0, 2), "a\uFFFD");  // half a pair
  EXPECT_EQ(utf16Slice("abc", 2, 2), "");
}

TEST(Text, QuoteInputCutsLongTexts) {
  const std::string hundred(100, 'a');
  EXPECT_EQ(quoteInput(""), "''");
  EXPECT_EQ(quoteInput(hundred), "'" + hundred + "'");
  EXPECT_EQ(quoteInput(hundred + "b"), "'" + hundred + "\u2026' (101 characters)");
  EXPECT_EQ(excerpt(hundred + "bc"), hundred + "\u2026 (102 characters)");
  // Characters, not bytes: 100 two-byte characters stand whole, and a cut never splits one.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\u00E9";
  EXPECT_EQ(excerpt(accents), accents);
  EXPECT_EQ(excerpt(accents + "\u00E9"), accents + "\u2026 (101 characters)");
  EXPECT_EQ(excerpt(std::string(5000000, '7')).size(), 100 + 3 + std::string(" (5000000 characters)").size());
}

TEST(Text, Utf16RoundTrip) {
  const std::string s = "x\u00E9\u20AC\U0001F600";
  EXPECT_EQ(toUtf8(toUtf16(s)), s);
  EXPECT_EQ(toUtf16(s).size(), utf16Length(s));
}

TEST(Text, TrimUsesTheWhiteSpaceSetExactly) {
  EXPECT_EQ(trim(" \t\n\v\f\r x y \u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF\u0085"),
            "x y");
  EXPECT_EQ(trim("\u200Bx\u200B"), "\u200Bx\u200B");  // zero-width space is not white space
  EXPECT_EQ(trim("\u180Ex"), "\u180Ex");
  EXPECT_EQ(trim("   "), "");
}

TEST(Text, CaseMappingIsFullUnicode) {
  EXPECT_EQ(toUpperCase("merge"), "MERGE");
  EXPECT_EQ(toUpperCase("stra\u00DFe"), "STRASSE");
  EXPECT_EQ(toLowerCase("\u00C9T\u00C9"), "\u00E9t\u00E9");
  EXPECT_EQ(toLowerCase("ABC def"), "abc def");
}

// The one-byte helpers map the 26 letters and leave every other byte, UTF-8 lead and continuation bytes too.
TEST(Text, AsciiCaseMapsLettersOnly) {
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const auto u = upper.find(c);
    const auto l = lower.find(c);
    EXPECT_EQ(asciiLower(c), u == std::string::npos ? c : lower[u]) << b;
    EXPECT_EQ(asciiUpper(c), l == std::string::npos ? c : upper[l]) << b;
  }
}

// Exactly the 22 hex digit bytes have a value; every other byte, 'g' and UTF-8 bytes included, has none.
TEST(Text, HexDigitsOverEveryByte) {
  const std::string digits = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const auto at = digits.find(asciiLower(c));
    const int expected = at == std::string::npos ? -1 : static_cast<int>(at);
    EXPECT_EQ(hexDigitValue(c), expected) << b;
    EXPECT_EQ(isHexDigit(c), expected >= 0) << b;
  }
}

TEST(Text, Utf8Validation) {
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("plain"));
  EXPECT_TRUE(isValidUtf8("\u00E9\u20AC\U0001F600\uFFFD"));
  EXPECT_FALSE(isValidUtf8(std::string(70, 'a') + "\xC3"));
  for (const std::string bad :
       {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF", "\xE2\x82"}) {
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
  }
}

// The bounds of each lead byte's second byte, and sequences cut short or broken: the sequence length, the
// check and the decoding agree on each (a valid one decodes to its character, a bad one to U+FFFD a byte).
TEST(Text, Utf8SequenceBounds) {
  const std::pair<std::string, std::size_t> cases[] = {
      // Valid: the length of the sequence.
      {"\x7F", 1},
      {"\xC2\x80", 2},
      {"\xDF\xBF", 2},
      {"\xE0\xA0\x80", 3},
      {"\xED\x9F\xBF", 3},
      {"\xEE\x80\x80", 3},
      {"\xEF\xBF\xBF", 3},
      {"\xF0\x90\x80\x80", 4},
      {"\xF4\x8F\xBF\xBF", 4},
      // No sequence: overlong, surrogate, past U+10FFFF, a bad lead or continuation byte, cut short.
      {"\xC1\xBF", 0},
      {"\xE0\x9F\xBF", 0},
      {"\xF0\x8F\xBF\xBF", 0},
      {"\xED\xA0\x80", 0},
      {"\xF4\x90\x80\x80", 0},
      {"\xF5\x80\x80\x80", 0},
      {"\x80", 0},
      {"\xC2\xC0", 0},
      {"\xE1\x80\xC0", 0},
      {"\xF1\x80\x80\xC0", 0},
      {"\xE2\x82", 0},
      {"\xF0\x9F\x98", 0},
  };
  for (const auto& [bytes, length] : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(utf8SequenceLength(p, 0, bytes.size()), length) << bytes;
    EXPECT_EQ(isValidUtf8(bytes), length > 0) << bytes;
    const std::u16string units = toUtf16(bytes);
    if (length > 0) {
      EXPECT_EQ(toUtf8(units), bytes) << bytes;
    } else {
      EXPECT_EQ(units, std::u16string(bytes.size(), u'\uFFFD')) << bytes;
    }
  }
}

TEST(Text, Latin1DecodesEveryByte) {
  EXPECT_EQ(latin1ToUtf8("caf\xE9"), "caf\u00E9");
  EXPECT_EQ(latin1ToUtf8(std::string("\x00\xFF", 2)), std::string("\x00", 1) + "\u00FF");
}

}  // namespace
}  // namespace qv::text
