/*
 * Checks how button styles combine. A state property made with all() resolves to one value in any
 * state set. overriddenBy keeps a base property unless the top style sets it. A FilledButton's
 * resolved style and the text style of its child come from the toolkit defaults, then the theme's
 * filled-button style, then the button's own style.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"

namespace qv::ui {
namespace {

// Opaque green and opaque red: Color takes alpha, red, green, blue.
const Color kGreen(1, 0, 1, 0);
const Color kRed(1, 1, 0, 0);

TEST(ButtonStyleTest, StatePropertyAllGivesOneValueInEveryState) {
  const auto p = StateProperty<Color>::all(kGreen);
  for (const WidgetStates& s :
       {WidgetStates{}, WidgetStates{WidgetState::pressed}, WidgetStates{WidgetState::hovered},
        WidgetStates{WidgetState::disabled, WidgetState::focused}}) {
    EXPECT_EQ(p.resolve(s), kGreen);
  }
}

TEST(ButtonStyleTest, OverriddenByReplacesOnlyTheSetProperties) {
  ButtonStyle base;
  base.backgroundColor = StateProperty<Color>::all(kGreen);
  base.mouseCursor = StateProperty<MouseCursor>::all(MouseCursor::basic);
  ButtonStyle top;
  top.mouseCursor = StateProperty<MouseCursor>::all(MouseCursor::click);

  const ButtonStyle s = base.overriddenBy(top);
  EXPECT_EQ(s.backgroundColor->resolve({}), kGreen);
  EXPECT_EQ(s.mouseCursor->resolve({}), MouseCursor::click);
  // A property that neither style sets stays unset in the result.
  EXPECT_FALSE(s.iconColor.has_value());
}

TEST(FilledButtonTest, StyleLayersDefaultsThenThemeThenOwn) {
  // A copy of the fallback theme, so the test can change it without touching the shared one.
  auto theme = std::make_shared<Theme>(Theme::fallback());
  const BuildContext plain;

  const FilledButton bare(FilledButton::Props{.onPressed = [] {}});
  const ButtonStyle d = bare.resolvedStyle(plain);
  // With no theme style and no own style, the defaults take the scheme's primary and onPrimary
  // colours.
  EXPECT_EQ(d.backgroundColor->resolve({}), Theme::fallback().colorScheme.primary);
  EXPECT_EQ(d.foregroundColor->resolve({}), Theme::fallback().colorScheme.onPrimary);
  EXPECT_EQ(d.mouseCursor->resolve({}), MouseCursor::click);
  // The default cursor depends on the state: a click cursor when enabled, a basic one when
  // disabled.
  EXPECT_EQ(d.mouseCursor->resolve({WidgetState::disabled}), MouseCursor::basic);

  ButtonStyle themed;
  themed.backgroundColor = StateProperty<Color>::all(kGreen);
  themed.foregroundColor = StateProperty<Color>::all(kGreen);
  theme->filledButtonTheme.style = themed;
  const BuildContext withTheme = plain.withTheme(theme);
  // The theme's style lies over the defaults.
  EXPECT_EQ(bare.resolvedStyle(withTheme).backgroundColor->resolve({}), kGreen);

  ButtonStyle own;
  own.backgroundColor = StateProperty<Color>::all(kRed);
  const FilledButton styled(FilledButton::Props{.onPressed = [] {}, .style = own});
  const ButtonStyle s = styled.resolvedStyle(withTheme);
  // The own style wins over the theme in every state, here pressed.
  EXPECT_EQ(s.backgroundColor->resolve({WidgetState::pressed}), kRed);
  // The own style sets no foreground, so the theme's value shows through.
  EXPECT_EQ(s.foregroundColor->resolve({}), kGreen);  // from the theme
}

TEST(FilledButtonTest, ChildTextTakesTheLabelStyleInTheForegroundColour) {
  const BuildContext context;
  const FilledButton enabled(FilledButton::Props{.onPressed = [] {}});
  const TextStyle label = enabled.childContext(context).defaultTextStyle();
  EXPECT_EQ(label.color, Theme::fallback().colorScheme.onPrimary);
  EXPECT_EQ(label.fontWeight, Theme::fallback().labelText.fontWeight);

  const FilledButton disabled(FilledButton::Props{});
  // A button with no onPressed is disabled, and its label no longer takes the onPrimary colour.
  EXPECT_NE(disabled.childContext(context).defaultTextStyle().color, Theme::fallback().colorScheme.onPrimary);
}

}  // namespace
}  // namespace qv::ui
