#include "pkg_core/src/text/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg_core/src/exceptions/errors.h"

namespace qv {
namespace {

// Every non-overlapping match of `re` in `subject` from left to right, found with firstMatch the way a
// global search does: an empty match steps over one whole character so that the next search makes progress.
std::vector<Regex::Match> allMatches(const Regex& re, std::string_view subject) {
  std::vector<Regex::Match> out;
  std::size_t from = 0;
  while (auto m = re.firstMatch(subject, from)) {
    const std::size_t end = m->end();
    const bool empty = end == m->start();
    out.push_back(std::move(*m));
    from = end;
    if (empty) {
      ++from;
      while (from < subject.size() && (static_cast<unsigned char>(subject[from]) & 0xC0) == 0x80) ++from;
    }
  }
  return out;
}

TEST(Regex, EcmaScriptAnchorsAndDigits) {
  const Regex integer(R"(^[+-]?\d+$)");
  EXPECT_TRUE(integer.hasMatch("12"));
  EXPECT_FALSE(integer.hasMatch("12\n"));    // "$" does not skip a final line feed
  EXPECT_FALSE(integer.hasMatch("\u0661"));  // Arabic-Indic one is no \d
  const Regex multi("^b$", {.multiLine = true});
  for (const char* text : {"a\nb", "a\rb", "a\u2028b", "a\u2029b"}) EXPECT_TRUE(multi.hasMatch(text)) << text;
  EXPECT_TRUE(Regex("abc", {.caseSensitive = false}).hasMatch("xABCx"));
}

// Line terminators are CR, LF, U+2028 and U+2029, each alone; VT, FF and NEL are ordinary characters.
// Each case lists the start offsets of all matches.
TEST(Regex, LineTerminatorsAndDot) {
  const struct {
    const char* pattern;
    bool multiLine;
    std::string subject;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"^b$", true, "a\nb", {2}},
      {"^b$", true, "a\rb", {2}},
      {"^b$", true, "a\u2028b", {4}},
      {"^b$", true, "a\u2029b", {4}},
      {"^b$", true, "a\vb", {}},
      {"^b$", true, "a\fb", {}},
      {"^b$", true, "a\u0085b", {}},
      {"^", true, "a\r\nb", {0, 2, 3}},  // CR LF is two terminators
      {"$", true, "a\r\n", {1, 2, 3}},
      {"^$", true, "a\r\nb", {2}},
      {"^", true, "a\n", {0, 2}},  // also after a final terminator
      {"^\\d+$", true, "12\r\n34", {0, 4}},
      {"^b", false, "a\nb", {}},
      {"a$", false, "a\n", {}},
      {"^.$", false, "\r", {}},
      {"^.$", false, "\n", {}},
      {"^.$", false, "\u2028", {}},
      {"^.$", false, "\u2029", {}},
      {"^.$", false, "\v", {0}},
      {"^.$", false, "\f", {0}},
      {"^.$", false, "\u0085", {0}},
      {"^.$", false, "\xF0\x9F\x98\x80", {0}},  // one character, four bytes
      {"a.c", true, "a\rc a\u2028c abc", {10}},
      // A "." or "^" that is no wildcard or anchor stays what it is.
      {"[.]", false, "x.", {1}},
      {"\\.", false, "x.", {1}},
      {"[^.]", false, "\n.", {0}},
      {"[]^.]", true, "x^", {1}},
      {"[[:alpha:].]", false, "\n.", {1}},
      {"\\Q.^$\\E", true, "x.^$", {1}},
      {"(?#.^$)a", true, "ba", {1}},
      {"\\^", true, "a^", {1}},
  };
  for (const auto& c : cases) {
    std::vector<std::size_t> starts;
    for (const auto& m : allMatches(Regex(c.pattern, {.multiLine = c.multiLine}), c.subject)) {
      starts.push_back(m.start());
    }
    EXPECT_EQ(starts, c.starts) << c.pattern << (c.multiLine ? " (multi-line) on " : " on ")
                                << ::testing::PrintToString(c.subject);
  }
}

// Class escapes have ECMAScript's sets: \d and \w are ASCII, \s is ECMAScript's white space and line
// terminators, and \D, \W, \S are their complements over every character, inside classes too. Each case is
// matched against the whole subject, through the JIT where the platform has one.
TEST(Regex, ClassEscapesOnNonAsciiCharacters) {
  const struct {
    const char* pattern;
    std::vector<std::string> matching;
    std::vector<std::string> other;
    bool caseSensitive = true;
  } cases[] = {
      {R"(\D)", {"\u00E9", "\u20AC", "\U0001F600", "\u0663", "\u00A0"}, {"5"}},
      {R"(\W)", {"\u00E9", "\U0001F600", "\u00A0", "-"}, {"a", "Z", "_", "0"}},
      {R"(\W)", {"\u212A", "\u017F", "\u00E9"}, {"k", "S"}, false},  // Kelvin sign and long s are no \w
      {R"(\S)",
       {"\u00E9", "\U0001F600", "\u200B", "\u0085", "x"},
       {" ", "\t", "\v", "\u00A0", "\uFEFF", "\u1680", "\u2000", "\u200A", "\u2028", "\u2029", "\u202F",
        "\u205F", "\u3000"}},
      {R"(\s)",
       {"\u00A0", "\uFEFF", "\u1680", "\u200A", "\u2029", "\u3000", "\v", "\r"},
       {"\u00E9", "\u0085", "\u200B", "\u180E", "x"}},
      {R"(\S+)", {"a\u00E9\u20AC\U0001F600"}, {"a\u00A0b"}},
      {R"([\D])", {"\u00E9", "\U0001F600"}, {"7"}},
      {R"([\W])", {"\u00E9"}, {"w"}},
      {R"([\S])", {"\u00E9", "\U0001F600"}, {"\u00A0", " "}},
      {R"([\s])", {"\u3000", "\n"}, {"\u00E9"}},
      {R"([a\S])", {"a", "\u00E9"}, {"\u2028"}},
      {R"([^\d])", {"\u00E9"}, {"1"}},
      {R"([^\D])", {"1"}, {"\u00E9"}},
      {R"([^\W])", {"_"}, {"\u00E9"}},
      {R"([^\s])", {"\u00E9", "\U0001F600"}, {"\u00A0", "\uFEFF"}},
      {R"([^\S])", {"\u00A0", "\uFEFF", " "}, {"\u00E9", "a"}},
      {R"([^a\s])", {"\u00E9"}, {"a", "\u00A0"}},
      {R"([\s-])", {"-", "\u00A0"}, {"a"}},  // a "-" after a class escape is itself
      {R"([^\S])", {"\u3000"}, {"k", "\u212A", "\u00E9"}, false},
      {R"(\\S)", {"\\S"}, {"\u00E9"}},  // an escaped backslash, then S
      {R"(\Q\S\E)", {"\\S"}, {"\u00E9"}},
  };
  for (const auto& c : cases) {
    const Regex re("^(?:" + std::string(c.pattern) + ")$", {.caseSensitive = c.caseSensitive});
    for (const std::string& subject : c.matching) {
      EXPECT_TRUE(re.hasMatch(subject)) << c.pattern << " on " << ::testing::PrintToString(subject);
    }
    for (const std::string& subject : c.other) {
      EXPECT_FALSE(re.hasMatch(subject)) << c.pattern << " on " << ::testing::PrintToString(subject);
    }
  }
  // Runs of non-ASCII characters between ECMAScript's white space.
  std::vector<std::size_t> starts;
  for (const auto& m : allMatches(Regex(R"(\S+)"), "\u00E9\u00A0\u20AC\U0001F600\u3000x"))
    starts.push_back(m.start());
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4, 14}));
}

TEST(Regex, GroupsAndOffsets) {
  const Regex re(R"(([+-]?\d*\.?\d+)(x)?)");
  const std::string subject = "about -1.5 KB";
  const auto m = re.firstMatch(subject);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(subject, 1), "-1.5");
  EXPECT_FALSE(m->group(subject, 2));
  EXPECT_EQ(m->start(), 6u);
  EXPECT_EQ(allMatches(re, "1 2 3").size(), 3u);
  EXPECT_EQ(allMatches(Regex("x*"), "ab").size(), 3u);  // empty matches make progress
}

TEST(Regex, LongSubjectsDoNotOverflowTheStack) {
  const std::string subject(10 * 1024 * 1024, 'a');
  EXPECT_TRUE(Regex("^(?:a|b)*$").hasMatch(subject));
}

TEST(Regex, BadPatternThrows) { EXPECT_THROW(Regex("(unclosed"), FormatException); }

}  // namespace
}  // namespace qv
