/*
 * Tests RGB parsing from text, the HEX2RGB and shortHex helpers, and the RGB value type itself.
 * The value-type tests cover clamping, equality, hashing, ordering, monochrome and the
 * black-or-white choice. ColorsLog lets a test capture the messages of the "Colors" logger and
 * check them. expectChannels compares all four channels and labels each failure with the case
 * text.
 */
#include "pkg_colors/src/models/rgb.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "pkg_colors/src/color/colors.h"
#include "pkg_core/pkg_core.h"

namespace qv {
namespace {

// Collects the records of the logger "Colors" while it lives.
class ColorsLog {
 public:
  // The listener captures this, so the destructor must remove it before records_ is destroyed.
  ColorsLog()
      : id_(Logger::addListener([this](const LogRecord& r) {
          if (r.loggerName == "Colors") records_.push_back(r);
        })) {}
  ~ColorsLog() { Logger::removeListener(id_); }
  const std::vector<LogRecord>& records() const { return records_; }

 private:
  std::vector<LogRecord> records_;
  // id_ is declared after records_, so records_ already exists when addListener runs in the
  // initialiser list.
  std::size_t id_;
};

struct Channels {
  std::int64_t alpha, red, green, blue;
};

void expectChannels(const RGB& c, Channels want, const std::string& what) {
  EXPECT_EQ(c.alpha(), want.alpha) << what;
  EXPECT_EQ(c.red(), want.red) << what;
  EXPECT_EQ(c.green(), want.green) << what;
  EXPECT_EQ(c.blue(), want.blue) << what;
}

TEST(RgbFromString, ReadsEveryFormOfColourText) {
  struct Case {
    std::string text;
    Channels want;
  };
  // Alpha is 255 for every case except "transparent". Note "rgba(10, 20, 30, 0.5)", where the
  // fourth value does not set alpha. Out-of-range values clamp, as in 300 to 255, while values
  // that cannot be read give 0. "#ABCDEF12" keeps its last six digits, and "ABCD" reads only the
  // pairs it has, so blue is 0.
  const std::vector<Case> cases = {
      {"transparent", {0, 0, 0, 0}},
      {"TRANSPARENT", {0, 0, 0, 0}},
      {"#FF8000", {255, 255, 128, 0}},
      {"ff8000", {255, 255, 128, 0}},
      {"AliceBlue", {255, 240, 248, 255}},
      {"#AliceBlue", {255, 240, 248, 255}},
      {"RAL 5015", {255, 34, 113, 179}},
      // No name in lower case: its last six letters read as hex, "BL" and "UE" give 0.
      {"aliceblue", {255, 206, 0, 0}},
      {"rgb(255, 128, 0)", {255, 255, 128, 0}},
      {"255,128,0", {255, 255, 128, 0}},
      {"hsl(255, 128, 0", {255, 255, 128, 0}},  // what stands before "(" is not read; ")" is optional
      {"rgb(100%, 50%, 0%)", {255, 255, 128, 0}},
      {"rgba(10, 20, 30, 0.5)", {255, 10, 20, 30}},
      {"rgb(1, 2, 3, 4)", {255, 1, 2, 3}},
      {"rgb(300, -5, 0)", {255, 255, 0, 0}},
      {"rgb(12.5, 0, 0)", {255, 0, 0, 0}},
      {"rgb( 7 , +8 , 0x10 )", {255, 7, 8, 16}},
      {"rgb(-10%, 0, 0)", {255, 0, 0, 0}},
      {"rgb(50%%, 0, 0)", {255, 0, 0, 0}},
      {"rgb(x, , 99999999999999999999)", {255, 0, 0, 0}},  // unreadable and too large give 0
      {"rgb(1e300%, 0, 0)", {255, 255, 0, 0}},             // saturates instead of overflowing
      {"null", {255, 0, 0, 0}},
      {"#abcdef", {255, 171, 205, 239}},
      {"abcdef", {255, 171, 205, 239}},
      {"#ABCDEF12", {255, 205, 239, 18}},
      {"ABCD", {255, 171, 205, 0}},
      {"#transparent", {255, 0, 0, 0}},
      {"rgb(transparent)", {255, 0, 0, 0}},
  };
  for (const Case& c : cases) expectChannels(RGB::fromString(c.text), c.want, c.text);
}

// Too few components, a three-digit hex text, a bare "#", an empty text and "zz" throw RangeError.
// A NaN or infinite percentage throws UnsupportedError instead.
TEST(RgbFromString, FailsOnlyWhereTheGrammarHasNoValue) {
  for (const char* text : {"rgb(1, 2)", "1,2", "ABC", "#abc", "#", "", "zz"}) {
    EXPECT_THROW(RGB::fromString(text), RangeError) << text;
  }
  for (const char* text : {"rgb(NaN%, 0, 0)", "rgb(0, Infinity%, 0)", "rgb(0, 0, -Infinity %)"}) {
    EXPECT_THROW(RGB::fromString(text), UnsupportedError) << text;
  }
  try {
    RGB::fromString("rgb(NaN%, 0, 0)");
  } catch (const UnsupportedError& e) {
    // The text form names the offending value: "Unsupported operation: " followed by "NaN".
    EXPECT_EQ(e.toString(), "Unsupported operation: NaN");
  }
}

// Five- and four-character texts are logged and read in part. "ABCDE" gives a last byte of 14 from
// the lone "E". "ABC" is logged and then throws. The count of three records shows that the
// eight-character text, "null" and "aliceblue" log nothing.
TEST(Hex2Rgb, LogsAWrongLengthAndReadsWhatItCan) {
  ColorsLog log;
  expectChannels(HEX2RGB("ABCDE"), {255, 171, 205, 14}, "ABCDE");
  expectChannels(HEX2RGB("ABCD"), {255, 171, 205, 0}, "ABCD");
  EXPECT_THROW(HEX2RGB("ABC"), RangeError);
  expectChannels(HEX2RGB("#12345678"), {255, 0x34, 0x56, 0x78}, "long text keeps its last six");
  expectChannels(HEX2RGB("null"), {255, 0, 0, 0}, "null");
  RGB::fromString("aliceblue");

  ASSERT_EQ(log.records().size(), 3u);
  EXPECT_EQ(log.records()[0].message, "colors Invalid hex color ABCDE");
  EXPECT_EQ(log.records()[1].message, "colors Invalid hex color ABCD");
  EXPECT_EQ(log.records()[2].message, "colors Invalid hex color ABC");
  // Invalid hex text is logged at info level, not as a warning or an error.
  EXPECT_EQ(log.records()[0].level, LogLevel::info);
}

TEST(Hex2Rgb, LogsTheTextAsPassedIn) {
  ColorsLog log;
  RGB::fromString("#transparent");
  ASSERT_EQ(log.records().size(), 1u);
  // The logged text has no leading "#" and is in lower case, the same form shortHex gives for
  // "transparent".
  EXPECT_EQ(log.records()[0].message, "colors Invalid hex color transparent");
}

TEST(ShortHex, KeepsTheLastSixUpperCaseCharactersAfterTheFirstHash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#ff8000", "FF8000"},          {"12#ABCDEF01", "CDEF01"}, {"ABC", "ABC"},  {"", ""},
      {"TransParent", "transparent"}, {"a#b#cd", "B#CD"},        {"ffß", "FFSS"}, {"#é12345", "É12345"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(shortHex(text), want) << text;
}

TEST(Rgb, ClampsRedGreenBlueButNotAlpha) {
  // Red, green and blue clamp to 0..255, while alpha 999 is kept as given. Neither text form shows
  // alpha.
  const RGB c(300, -5, 128, 999);
  EXPECT_EQ(c.red(), 255);
  EXPECT_EQ(c.green(), 0);
  EXPECT_EQ(c.blue(), 128);
  EXPECT_EQ(c.alpha(), 999);
  EXPECT_EQ(c.toString(), "RGB(255, 0, 128)");
  EXPECT_EQ(c.toValues(), "255, 0, 128");
}

TEST(Rgb, EqualityAndHashFollowTheClampedValues) {
  EXPECT_EQ(RGB(300, -5, 0, 255), RGB(255, 0, 0, 255));
  EXPECT_EQ(RGB(300, -5, 0, 255).hashCode(), RGB(255, 0, 0, 255).hashCode());
  EXPECT_NE(RGB(1, 2, 3, 255), RGB(1, 2, 3, 254));
  EXPECT_NE(RGB(1, 2, 3, 255), RGB(1, 2, 4, 255));
  // The two equal colours collapse into one entry, so the set holds 2. This relies on
  // std::hash<RGB> agreeing with operator==.
  std::unordered_set<RGB> set{RGB(1, 2, 3, 255), RGB(1, 2, 3, 255), RGB(3, 2, 1, 255)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Rgb, CompareToOrdersByRedGreenBlueThenAlpha) {
  EXPECT_EQ(RGB(1, 0, 0, 255).compareTo(RGB(0, 255, 255, 255)), 1);
  EXPECT_EQ(RGB(0, 255, 255, 255).compareTo(RGB(1, 0, 0, 255)), -1);
  EXPECT_EQ(RGB(5, 5, 5, 10).compareTo(RGB(5, 5, 5, 20)), -1);
  EXPECT_EQ(RGB(5, 6, 5, 0).compareTo(RGB(5, 5, 9, 0)), 1);
  // Clamping happens before the comparison, so a red of 300 compares equal to 255.
  EXPECT_EQ(RGB(300, 0, 0, 7).compareTo(RGB(255, 0, 0, 7)), 0);
}

TEST(Rgb, MonochromeKeepsRawAlpha) {
  EXPECT_EQ(RGB(255, 255, 255, 255).monochrome(), RGB(255, 255, 255, 255));
  // The sum falls just below 162.
  EXPECT_EQ(RGB(162, 162, 162, 255).monochrome(), RGB(161, 161, 161, 255));
  // Alpha passes through monochrome unchanged, even a negative value such as -3.
  EXPECT_EQ(RGB(255, 0, 0, -3).monochrome(), RGB(76, 76, 76, -3));
}

TEST(Rgb, MostContrastingBlackOrWhiteTurnsAt160) {
  const RGB white(255, 255, 255, 255);
  const RGB black(0, 0, 0, 255);
  struct Case {
    RGB colour;
    RGB want;
  };
  // A grey of 161 turns to black and a grey of 160 to white. Alpha plays no part: white with alpha
  // 0 still gives black.
  const std::vector<Case> cases = {
      {RGB(161, 161, 161, 255), black}, {RGB(160, 160, 160, 255), white}, {RGB(255, 0, 0, 255), white},
      {RGB(255, 255, 0, 255), black},   {RGB(255, 255, 255, 0), black},   {RGB(0, 0, 0, 0), white},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.colour.mostContrastingBlackOrWhite(), c.want) << c.colour.toString();
    // Whatever the input alpha, the black or white returned always has alpha 255.
    EXPECT_EQ(c.colour.mostContrastingBlackOrWhite().alpha(), 255);
  }
}

}  // namespace
}  // namespace qv
