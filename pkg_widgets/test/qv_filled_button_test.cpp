/*
 * Builds QVFilledButton trees through Element::inflate and checks what they expand to. The checks
 * cover the upper-cased label, its colour against the theme's primary, and the nesting of
 * FilledButton, ConstrainedBox, Padding, Row and QVLabel. They also cover the button style merged
 * from the theme and the press action. Each test builds a fresh theme copy or uses a default
 * BuildContext, so tests share no state. mergeButton and withPrimary are combined as
 * mergeButton(withPrimary(...)).
 */
#include <gtest/gtest.h>

#include "pkg_core_ui/pkg_core_ui.h"
#include "pkg_themes/pkg_themes.h"
#include "pkg_widgets/pkg_widgets.h"
#include "platform/ui/ui.h"

namespace qv {
namespace {

using ui::Element;

// Opaque white and black, with alpha as the first component; they serve both as primaries and as
// the expected contrast colours.
const ui::Color kWhite(1, 1, 1, 1);
const ui::Color kBlack(1, 0, 0, 0);

// Copies the fallback theme before changing it, so Theme::fallback() itself stays as it was. An
// empty buttonStyle leaves the theme with no filled-button style.
ui::BuildContext withPrimary(ui::Color primary, std::optional<ui::ButtonStyle> buttonStyle = std::nullopt) {
  auto theme = std::make_shared<ui::Theme>(ui::Theme::fallback());
  theme->colorScheme.primary = primary;
  theme->filledButtonTheme.style = std::move(buttonStyle);
  return ui::BuildContext().withTheme(theme);
}

// Inflates the button under test with the label "merge", firstFlag false, secondFlag true and 20
// px of padding left and right. The default action does nothing but keeps onPressed non-empty.
std::unique_ptr<Element> mergeButton(
    const ui::BuildContext& context, std::function<void()> onPressed = [] {}) {
  return Element::inflate(
      ui::make<QVFilledButton>(QVFilledButton::Props{.onPressed = std::move(onPressed),
                                                     .label = [] { return std::string("merge"); },
                                                     .firstFlag = false,
                                                     .secondFlag = true,
                                                     .padding = ui::EdgeInsets::only(20.0, 0, 20.0, 0)}),
      context);
}

TEST(QVFilledButtonTest, DefaultThemeShowsMergeInTheContrastColourInsideThePadding) {
  const ui::BuildContext context;
  auto e = mergeButton(context);
  const auto texts = e->findElements<ui::Text>();
  ASSERT_EQ(texts.size(), 1u);
  const auto& text = dynamic_cast<const ui::Text&>(texts[0]->view());
  EXPECT_EQ(text.props.text, "MERGE");
  // The expected colour is derived from the fallback primary, so a default BuildContext is
  // expected to resolve to the fallback theme.
  const ui::Color contrast =
      ColorExtension::mostContrastingBlackOrWhite(ui::Theme::fallback().colorScheme.primary);
  EXPECT_EQ(text.resolve(texts[0]->context()).style.color, contrast);

  // Button > constrained box (no constraints) > padding 20 left and right > row as narrow as its one item.
  const auto buttons = e->findAll<ui::FilledButton>();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_FALSE(buttons[0]->props.style.has_value());  // the fallback theme has no filled-button style
  EXPECT_FALSE(buttons[0]->props.autofocus);
  const auto* constrained = dynamic_cast<const ui::ConstrainedBox*>(buttons[0]->props.child.get());
  ASSERT_NE(constrained, nullptr);
  EXPECT_EQ(constrained->constraints, ui::BoxConstraints{});
  const auto* padding = dynamic_cast<const ui::Padding*>(constrained->child.get());
  ASSERT_NE(padding, nullptr);
  EXPECT_EQ(padding->padding, ui::EdgeInsets::only(20.0, 0, 20.0, 0));
  const auto* row = dynamic_cast<const ui::Row*>(padding->child.get());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->props.mainAxisSize, ui::MainAxisSize::min);
  ASSERT_EQ(row->props.children.size(), 1u);  // one item: no 15.0 gap
  const auto* qvLabel = dynamic_cast<const QVLabel*>(row->props.children[0].get());
  ASSERT_NE(qvLabel, nullptr);
  EXPECT_EQ(qvLabel->props.viewType, ViewType::form);
  EXPECT_EQ(qvLabel->props.style, (ui::TextStyle{.color = contrast}));
  // The button was given firstFlag false and secondFlag true, yet its label is expected with
  // firstFlag false, secondFlag false and thirdFlag true. So the label's flags are not copied one
  // to one from the button's.
  EXPECT_EQ(std::make_tuple(qvLabel->props.firstFlag, qvLabel->props.secondFlag, qvLabel->props.thirdFlag),
            std::make_tuple(false, false, true));
}

TEST(QVFilledButtonTest, WhiteAndBlackPrimariesFlipTheLabelColour) {
  // Each pair is a primary and the label colour expected on it: a white primary gives black text,
  // a black primary gives white text.
  const std::pair<ui::Color, ui::Color> cases[] = {{kWhite, kBlack}, {kBlack, kWhite}};
  for (const auto& [primary, expected] : cases) {
    auto e = mergeButton(withPrimary(primary));
    const Element* text = e->findElements<ui::Text>().at(0);
    EXPECT_EQ(dynamic_cast<const ui::Text&>(text->view()).resolve(text->context()).style.color, expected);
  }
}

TEST(QVFilledButtonTest, ThemeButtonStyleGetsPrimaryBackgroundAndClickCursorInEveryState) {
  const ui::Color primary(1, 0.2, 0.4, 0.6);
  ui::ButtonStyle themed;
  themed.backgroundColor = ui::StateProperty<ui::Color>::all(kWhite);
  themed.mouseCursor = ui::StateProperty<ui::MouseCursor>::all(ui::MouseCursor::forbidden);
  themed.foregroundColor = ui::StateProperty<ui::Color>::all(kBlack);
  // The theme's style sets a white background, a forbidden cursor and a black foreground. The
  // button must override the first two and keep the third.
  auto e = mergeButton(withPrimary(primary, themed));
  const auto* button = e->findAll<ui::FilledButton>().at(0);
  ASSERT_TRUE(button->props.style.has_value());
  const ui::ButtonStyle& s = *button->props.style;
  // Idle, pressed, hovered and disabled are all checked, so the overrides must hold in every
  // state, not only in the default one.
  for (const ui::WidgetStates& states :
       {ui::WidgetStates{}, ui::WidgetStates{ui::WidgetState::pressed},
        ui::WidgetStates{ui::WidgetState::hovered}, ui::WidgetStates{ui::WidgetState::disabled}}) {
    EXPECT_EQ(s.backgroundColor->resolve(states), primary);
    EXPECT_EQ(s.mouseCursor->resolve(states), ui::MouseCursor::click);
    EXPECT_EQ(s.iconColor->resolve(states), kWhite);  // the contrast colour of this dark primary
  }
  EXPECT_EQ(s.foregroundColor->resolve({}), kBlack);  // untouched
}

TEST(QVFilledButtonTest, PressRunsTheActionAndFlagsOrARegisteredExtensionChangeNothing) {
  int presses = 0;
  auto e = mergeButton(ui::BuildContext(), [&presses] { ++presses; });
  // Calls the FilledButton's onPressed directly, without any renderer, so this only checks that
  // the given action is reached.
  e->findAll<ui::FilledButton>().at(0)->props.onPressed();
  EXPECT_EQ(presses, 1);

  auto theme = std::make_shared<ui::Theme>(ui::Theme::fallback());
  theme->addExtension(std::make_shared<QVButtonThemeExtension>());
  // A second button has the flags swapped, no action, and QVButtonThemeExtension on its theme. It
  // must still show the same text, keep the same padding and carry no style of its own.
  auto other = Element::inflate(
      ui::make<QVFilledButton>(QVFilledButton::Props{.label = [] { return std::string("merge"); },
                                                     .firstFlag = true,
                                                     .secondFlag = false,
                                                     .padding = ui::EdgeInsets::only(20.0, 0, 20.0, 0)}),
      ui::BuildContext().withTheme(theme));
  EXPECT_EQ(other->findAll<ui::Text>().at(0)->props.text, "MERGE");
  EXPECT_EQ(other->findAll<ui::Padding>().at(0)->padding, e->findAll<ui::Padding>().at(0)->padding);
  EXPECT_FALSE(other->findAll<ui::FilledButton>().at(0)->props.style.has_value());
}

}  // namespace
}  // namespace qv
