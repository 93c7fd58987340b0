/*
 * Tests the kit's basic views by inflating each one into an element tree and inspecting the
 * toolkit views found in it. The ambient context sets text defaults that differ from the toolkit's
 * own (no wrap, ellipsis, two lines). This lets each test tell inherited settings from explicit or
 * reset ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pkg_widgets/pkg_widgets.h"
#include "platform/ui/ui.h"

namespace qv {
namespace {

using ui::Element;

// Each value differs from the toolkit defaults checked later (soft wrap on, clip, no line limit),
// so any reset is visible.
ui::BuildContext ambient() {
  return ui::BuildContext().withDefaultText(ui::TextDefaults{
      .style = ui::TextStyle{.color = ui::Color(1, 0, 0, 0), .fontSize = 12.0, .fontWeight = 400},
      .softWrap = false,
      .overflow = ui::TextOverflow::ellipsis,
      .maxLines = 2});
}

// The settings of the toolkit text that a QVText builds in the ambient context above.
ui::Text::Props textOf(const QVText::Props& props) {
  return Element::inflate(ui::make<QVText>(props), ambient())->findAll<ui::Text>().at(0)->props;
}

TEST(QVTextTest, SingleLineWinsOverSoftWrapAndFades) {
  const ui::Text::Props t = textOf({.text = "x", .singleLine = true, .softWrap = true});
  EXPECT_EQ(t.softWrap, false);
  EXPECT_EQ(t.overflow, ui::TextOverflow::fade);
  // Every QVText gives its text the same identity key, ValueKey(false).
  EXPECT_EQ(t.key, ui::Key{false});
}

TEST(QVTextTest, WithoutLineSettingsTheToolkitDefaultsApplyAndTheStyleMergesOverTheAmbientOne) {
  const ui::Text::Props t = textOf({.style = ui::TextStyle{.color = ui::Color(1, 1, 1, 1)}, .text = "x"});
  // The ambient wrap, overflow and line limit are not copied into the Text's own settings; absent
  // values leave them to the inherited defaults.
  EXPECT_FALSE(t.softWrap.has_value());
  EXPECT_FALSE(t.overflow.has_value());
  EXPECT_FALSE(t.maxLines.has_value());
  // The colour comes from the props, while the size 12.0 and weight 400 are kept from the ambient
  // style by the merge.
  EXPECT_EQ(t.style, (ui::TextStyle{.color = ui::Color(1, 1, 1, 1), .fontSize = 12.0, .fontWeight = 400}));

  const ui::Text::Props limited = textOf({.text = "x", .softWrap = true, .maxLines = 3});
  EXPECT_EQ(limited.softWrap, true);
  EXPECT_EQ(limited.maxLines, 3);
}

TEST(QVDisabledTest, PassesPointerInputThrough) {
  auto e =
      Element::inflate(ui::make<QVDisabled>(false, ui::make<ui::SizedBox>(1.0, 1.0)), ui::BuildContext());
  const auto blockers = e->findAll<ui::IgnorePointer>();
  ASSERT_EQ(blockers.size(), 1u);
  // ignoring is false, so the blocker lets pointer input through to the child.
  EXPECT_FALSE(blockers[0]->ignoring);
  EXPECT_EQ(e->findAll<ui::SizedBox>().size(), 1u);
}

TEST(QVNothingTest, BuildsOneSharedEmptyBox) {
  auto a = Element::inflate(QVNothing::instance(), ui::BuildContext());
  auto b = Element::inflate(ui::make<QVNothing>(), ui::BuildContext());
  const auto* box = a->findAll<ui::SizedBox>().at(0);
  EXPECT_EQ(box->width, 0.0);
  EXPECT_EQ(box->height, 0.0);
  // A separately made QVNothing returns the same static box as the shared instance, so the two
  // pointers are equal.
  EXPECT_EQ(box, b->findAll<ui::SizedBox>().at(0));
  EXPECT_EQ(QVNothing::instance(), QVNothing::instance());
}

TEST(QVMonospaceFontTest, SetsTheFamilyAndResetsTheOtherDefaultTextSettings) {
  auto e = Element::inflate(ui::make<QVMonospaceFont>(ui::make<ui::Text>(ui::Text::Props{.text = "x"})),
                            ambient());
  const auto texts = e->findElements<ui::Text>();
  ASSERT_EQ(texts.size(), 1u);
  const ui::TextDefaults& d = texts[0]->context().defaultText();
  EXPECT_EQ(d.style.fontFamily, "packages/pkg_widgets/RobotoMono");
  EXPECT_EQ(d.style.fontSize, 12.0);  // kept from the ambient style
  // Soft wrap on, clip and no line limit all differ from ambient, which shows that the wrapper
  // discards the inherited wrap, overflow and line limit.
  EXPECT_TRUE(d.softWrap);
  EXPECT_EQ(d.overflow, ui::TextOverflow::clip);
  EXPECT_FALSE(d.maxLines.has_value());
}

TEST(QVBorderDecorationTest, AllHasA2WideBorderAndRoundedCornersUnlessTheRadiusIsZero) {
  const ui::Color red(1, 1, 0, 0);
  const ui::BoxDecoration rounded = QVBorderDecoration::all(red, 2.5);
  EXPECT_EQ(rounded.color, red);
  EXPECT_EQ(rounded.borderRadius, 2.5);
  EXPECT_EQ(rounded.shape, ui::BoxShape::rectangle);
  // Comparing against a side built only with its width checks that the colour and style are the
  // side's defaults.
  EXPECT_EQ(rounded.border, ui::Border::all(ui::BorderSide{.width = 2.0}));  // the default side colour, solid

  const ui::BoxDecoration square = QVBorderDecoration::all(red, 0.0);
  EXPECT_FALSE(square.borderRadius.has_value());
  EXPECT_EQ(square.border->left.width, 2.0);

  // NaN compares unequal to 0.0, so a NaN radius is kept instead of being dropped.
  const ui::BoxDecoration nan = QVBorderDecoration::all(red, std::nan(""));
  ASSERT_TRUE(nan.borderRadius.has_value());
  EXPECT_TRUE(std::isnan(*nan.borderRadius));
}

}  // namespace
}  // namespace qv
