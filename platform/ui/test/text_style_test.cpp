/*
 * Checks that TextStyle::merge takes only the fields its argument sets, that Text::resolve
 * completes a Text from the ambient defaults, and that Color packs into ARGB32 with clamping and
 * rounding.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"

namespace qv::ui {
namespace {

// Colours are given as alpha, red, green, blue in 0..1, as the packing test below shows.
const Color kRed(1, 1, 0, 0);
const Color kBlue(1, 0, 0, 1);

TEST(TextStyleTest, MergeTakesOnlyWhatTheArgumentSets) {
  const TextStyle base{
      .color = kRed, .fontFamily = "Sans", .fontSize = 14.0, .fontWeight = 400, .italic = false};
  // Merging an empty style changes nothing.
  EXPECT_EQ(base.merge(TextStyle{}), base);

  const TextStyle merged = base.merge(TextStyle{.color = kBlue, .italic = true});
  EXPECT_EQ(
      merged,
      (TextStyle{.color = kBlue, .fontFamily = "Sans", .fontSize = 14.0, .fontWeight = 400, .italic = true}));

  // An empty base takes everything from the argument.
  EXPECT_EQ(TextStyle{}.merge(base), base);
}

TEST(TextStyleTest, TextCompletesItsSettingsFromTheAmbientDefaults) {
  TextDefaults ambient{.style = TextStyle{.color = kRed, .fontSize = 14.0},
                       .softWrap = true,
                       .overflow = TextOverflow::clip,
                       .maxLines = 3};
  const BuildContext context = BuildContext().withDefaultText(ambient);

  const Text plain(Text::Props{.text = "a"});
  // A Text with no settings of its own resolves to exactly the ambient defaults.
  EXPECT_EQ(plain.resolve(context), ambient);

  const Text own(Text::Props{.text = "a",
                             .style = TextStyle{.color = kBlue},
                             .softWrap = false,
                             .overflow = TextOverflow::fade,
                             .maxLines = 1});
  const TextDefaults r = own.resolve(context);
  // The own colour replaces red, while the ambient size 14 is kept.
  EXPECT_EQ(r.style, (TextStyle{.color = kBlue, .fontSize = 14.0}));
  EXPECT_FALSE(r.softWrap);
  EXPECT_EQ(r.overflow, TextOverflow::fade);
  EXPECT_EQ(r.maxLines, 1);
}

TEST(ColorTest, PacksToArgb32WithClampingAndRounding) {
  EXPECT_EQ(Color::fromArgb32(0xFF2F5D8C).toArgb32(), 0xFF2F5D8Cu);
  // 0.5 × 255 = 127.5 rounds to 0x80, 2.0 clamps to 0xFF and -1.0 clamps to 0x00, with alpha 1.0
  // giving 0xFF.
  EXPECT_EQ(Color(1.0, 0.5, 2.0, -1.0).toArgb32(), 0xFF80FF00u);
  // A NaN alpha packs to 0, so the whole word is zero.
  EXPECT_EQ(Color(std::nan(""), 0, 0, 0).toArgb32(), 0x00000000u);
}

}  // namespace
}  // namespace qv::ui
