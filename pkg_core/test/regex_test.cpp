#include <gtest/gtest.h>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/text/regex.h"

namespace qv {
namespace {

TEST(Regex, EcmaScriptAnchorsAndDigits) {
  const Regex integer(R"(^[+-]?\d+$)");
  EXPECT_TRUE(integer.hasMatch("12"));
  EXPECT_FALSE(integer.hasMatch("12\n"));  // "$" does not skip a final line feed
  EXPECT_FALSE(integer.hasMatch("\u0661"));  // Arabic-Indic one is no \d
  const Regex multi("^b$", {.multiLine = true});
  for (const char* text : {"a\nb", "a\rb", "a\u2028b", "a\u2029b"}) EXPECT_TRUE(multi.hasMatch(text)) << text;
  EXPECT_TRUE(Regex("abc", {.caseSensitive = false}).hasMatch("xABCx"));
}

TEST(Regex, GroupsAndOffsets) {
  const Regex re(R"(([+-]?\d*\.?\d+)(x)?)");
  const std::string subject = "about -1.5 KB";
  const auto m = re.firstMatch(subject);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(subject, 1), "-1.5");
  EXPECT_FALSE(m->group(subject, 2));
  EXPECT_EQ(m->start(), 6u);
  EXPECT_EQ(re.allMatches("1 2 3").size(), 3u);
  EXPECT_EQ(Regex("x*").allMatches("ab").size(), 3u);  // empty matches make progress
}

TEST(Regex, LongSubjectsDoNotOverflowTheStack) {
  const std::string subject(10 * 1024 * 1024, 'a');
  EXPECT_TRUE(Regex("^(?:a|b)*$").hasMatch(subject));
}

TEST(Regex, BadPatternThrows) { EXPECT_THROW(Regex("(unclosed"), FormatException); }

}  // namespace
}  // namespace qv
