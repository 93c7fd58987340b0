/*
 * Tests the colour conversions: toRGB's rounding, toColor's clamping of colour channels and
 * eight-bit cut of alpha, a round trip over every value 0 to 255, and the black-or-white choice,
 * which ignores alpha and switches between grey 160 and 161.
 */
#include <gtest/gtest.h>

#include "pkg_core_ui/pkg_core_ui.h"

namespace qv {
namespace {

// Takes the channels in alpha, red, green, blue order, the order ui::Color takes its components.
void expectChannels(const RGB& c, std::int64_t a, std::int64_t r, std::int64_t g, std::int64_t b) {
  EXPECT_EQ(c.alpha(), a);
  EXPECT_EQ(c.red(), r);
  EXPECT_EQ(c.green(), g);
  EXPECT_EQ(c.blue(), b);
}

TEST(ColorExtensionTest, ToRGBRoundsHalfAwayFromZero) {
  expectChannels(ColorExtension::toRGB(ui::Color(1.0, 0.5, 0.0, 1.0)), 255, 128, 0, 255);  // 127.5 rounds up
  expectChannels(ColorExtension::toRGB(ui::Color(0.0, 0.2, 0.4, 0.6)), 0, 51, 102, 153);
}

TEST(RgbExtensionTest, ToColorClampsColourChannelsAndCutsAlphaToEightBits) {
  // RGB takes red, green, blue, alpha: red 300 clamps to 1.0, green -5 to 0.0, blue 128 stays, and
  // alpha 256 keeps its low eight bits, 0.
  EXPECT_EQ(RgbExtension::toColor(RGB(300, -5, 128, 256)), ui::Color(0.0, 1.0, 0.0, 128 / 255.0));
  // Alpha -1 has all its low eight bits set, so it reads as 255, that is 1.0.
  EXPECT_EQ(RgbExtension::toColor(RGB(0, 0, 0, -1)).alpha, 1.0);
  EXPECT_EQ(RgbExtension::toColor(RGB(255, 128, 0, 255)), ui::Color(1.0, 1.0, 128 / 255.0, 0.0));
}

TEST(ColorExtensionTest, ConversionsRoundTripEveryChannelValue) {
  for (std::int64_t n = 0; n <= 255; ++n) {
    // Every channel stays within 0..255, so neither the clamping nor the eight-bit cut alters it
    // on the way through.
    const RGB c(n, 255 - n, n / 2, 255 - n / 3);
    EXPECT_EQ(ColorExtension::toRGB(RgbExtension::toColor(c)), c) << n;
  }
}

TEST(ColorExtensionTest, MostContrastingBlackOrWhiteIsOpaqueAndIgnoresAlpha) {
  const ui::Color white(1, 1, 1, 1);
  // ui::Color takes alpha first, so this is opaque black.
  const ui::Color black(1, 0, 0, 0);
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(ui::Color(0.5, 1, 1, 1)),
            black);  // half-transparent white
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(ui::Color(1, 1, 0, 0)), white);  // red: grey 76
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(white), black);
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(black), white);
  // The threshold: grey 160 gives white, 161 black.
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(RgbExtension::toColor(RGB(160, 160, 160, 255))),
            white);
  EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(RgbExtension::toColor(RGB(161, 161, 161, 255))),
            black);
}

}  // namespace
}  // namespace qv
