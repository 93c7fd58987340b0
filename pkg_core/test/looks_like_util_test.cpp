#include <gtest/gtest.h>

#include "pkg_core/src/utils/looks_like_util.h"

namespace qv {
namespace {

TEST(LooksLike, HexColor) {
  for (const char* yes : {"#fff", "#A1B2C3"}) EXPECT_TRUE(looksLikeHexColor(yes)) << yes;
  for (const char* no : {"fff", "#ffff", "#ggg", "#fff\n", "#", " #fff"}) EXPECT_FALSE(looksLikeHexColor(no)) << no;
}

TEST(LooksLike, Json) {
  for (const char* yes : {"{}", "[1, 2]", "{\"a\": [true, null]}"}) EXPECT_TRUE(looksLikeJson(yes)) << yes;
  for (const char* no : {"{a: 1}", " {}", "1", "\"s\"", "{", "[", "[1,]", "{\"a\":1} x}"}) {
    EXPECT_FALSE(looksLikeJson(no)) << no;
  }
  EXPECT_TRUE(isJsonParsable(" 1 "));
  EXPECT_FALSE(isJsonParsable("\"\xFF\""));  // invalid UTF-8 inside a string
  EXPECT_TRUE(looksLikeJsonObject("{x}"));
  EXPECT_FALSE(looksLikeJsonArray("["));
}

TEST(LooksLike, DeepNestingIsNoCrash) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(looksLikeJson(deep));
}

}  // namespace
}  // namespace qv
