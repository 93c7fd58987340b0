/*
 * Checks the shape tests for hex colours and JSON. looksLikeJson accepts only a whole array or
 * object with nothing around it. isJsonParsable accepts any JSON text, white space around it
 * included. The grammar alone decides, and very deep nesting must neither crash nor change the
 * answer.
 */
#include "pkg_core/src/utils/looks_like_util.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(LooksLike, HexColor) {
  // "#" then three or six hex digits, with nothing before or after, not even a line feed.
  for (const char* yes : {"#fff", "#A1B2C3"}) EXPECT_TRUE(looksLikeHexColor(yes)) << yes;
  for (const char* no : {"fff", "#ffff", "#ggg", "#fff\n", "#", " #fff"})
    EXPECT_FALSE(looksLikeHexColor(no)) << no;
}

TEST(LooksLike, Json) {
  for (const char* yes : {"{}", "[1, 2]", "{\"a\": [true, null]}"}) EXPECT_TRUE(looksLikeJson(yes)) << yes;
  for (const char* no : {"{a: 1}", " {}", "1", "\"s\"", "{", "[", "[1,]", "{\"a\":1} x}"}) {
    EXPECT_FALSE(looksLikeJson(no)) << no;
  }
  EXPECT_TRUE(isJsonParsable(" 1 "));
  EXPECT_FALSE(isJsonParsable("\"\xFF\""));  // invalid UTF-8 inside a string
  // looksLikeJsonObject accepts "{x}", which is no JSON, so it checks less than looksLikeJson.
  // looksLikeJsonArray still refuses an unclosed "[".
  EXPECT_TRUE(looksLikeJsonObject("{x}"));
  EXPECT_FALSE(looksLikeJsonArray("["));
}

// The grammar alone decides: numbers of any size and lone surrogate escapes are JSON.
TEST(LooksLike, JsonTexts) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    bool json;
  } cases[] = {
      {"[1e400]", true},
      {"[-1e400, 1e-400, 123456789012345678901234567890]", true},
      {R"(["\ud800"])", true},
      {R"(["\udc00\uD800x"])", true},
      {R"(["\uD83D\uDE00"])", true},
      {R"(["\"\\\/\b\f\n\r\t"])", true},
      {"[0, -0, 0.5, 1E+2, 1e-2, 10]", true},
      {"[\"\xC3\xA9\xF0\x9F\x98\x80\x7F\u2028\"]", true},  // any character but controls, quote and backslash
      {" \t\r\n{ \"a\" : [ true , false , null ] , \"\" : {} }\n", true},
      {"\"s\"", true},
      {"-1.5e3", true},
      {"", false},
      {" ", false},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[+1]", false},
      {"[1e]", false},
      {"[-]", false},
      {"[0x1]", false},
      {"[NaN, Infinity]", false},
      {"[tru]", false},
      {"[True]", false},
      {R"(["\u12"])", false},
      {R"(["\x41"])", false},
      {"[\"a\tb\"]", false},  // a raw control character
      {"[\"abc]", false},
      {"[1,]", false},
      {"[,1]", false},
      {"{\"a\"}", false},
      {"{\"a\":1,}", false},
      {"{1:2}", false},
      {"{'a':1}", false},
      {"[1]]", false},
      {"[[1]", false},
      {"[1] [2]", false},
      {"[1]\0"s, false},
      {"[1\f]", false},               // form feed is no JSON white space
      {"[\"\xFF\"]", false},          // not UTF-8
      {"[\"\xED\xA0\x80\"]", false},  // an encoded surrogate is not UTF-8
      {"\xEF\xBB\xBF[]", false},      // a byte-order mark is no white space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isJsonParsable(c.text), c.json) << ::testing::PrintToString(c.text);
    // Only texts opening with "[" go to looksLikeJson. It refuses leading white space and bare
    // values that isJsonParsable may accept, so only these texts must agree.
    if (c.text.starts_with('[')) {
      EXPECT_EQ(looksLikeJson(c.text), c.json) << ::testing::PrintToString(c.text);
    }
  }
}

TEST(LooksLike, DeepNestingIsNoCrash) {
  // 100000 levels deep. The last case closes 99999 arrays and then writes "}", so the only
  // mismatch sits at the very end.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(looksLikeJson(deep));
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(100000, '}');
  EXPECT_TRUE(looksLikeJson(objects));
  EXPECT_FALSE(looksLikeJson(std::string(100000, '[') + std::string(99999, ']') + "}"));
}

}  // namespace
}  // namespace qv
