/*
 * Builds the kit's filled button. build picks a label colour that contrasts with the theme's
 * primary colour and makes one QVLabel in form mode. button then lays out Row, Padding,
 * ConstrainedBox, toolkit FilledButton and QVDisabled, from the inside out. padding_ puts the gap
 * boxes between the content items. The theme's filled-button style, when it has one, is copied and
 * has its cursor, icon colour and background forced in every state.
 */
#include "qv_filled_button.h"

#include "../common/qv_disabled.h"
#include "../common/qv_label.h"
#include "pkg_core_ui/pkg_core_ui.h"
#include "pkg_themes/pkg_themes.h"
#include "platform/ui/ui.h"

namespace qv {

ui::ViewPtr QVFilledButton::build(const ui::BuildContext& context) const {
  const ui::Theme& theme = context.theme();
  const ui::FilledButtonThemeData& buttonTheme = theme.filledButtonTheme;
  // The same black-or-white choice is used for the label text here and for the icon colour in
  // button, so both stay readable on the primary fill.
  const ui::Color contrast = ColorExtension::mostContrastingBlackOrWhite(theme.colorScheme.primary);
  std::vector<ui::ViewPtr> content{ui::make<QVLabel>(QVLabel::Props{
      .style = ui::TextStyle{.color = contrast},
      .label = props.label,
      .viewType = ViewType::form,
      .firstFlag = false,
      .secondFlag = false,
      .thirdFlag = true,
  })};
  return button(buttonTheme, theme, content);
}

ui::ViewPtr QVFilledButton::button(const ui::FilledButtonThemeData& buttonTheme, const ui::Theme& theme,
                                   const std::vector<ui::ViewPtr>& content) const {
  // Left empty when the theme has no filled-button style, so the toolkit button then uses its own
  // look.
  std::optional<ui::ButtonStyle> style;
  if (buttonTheme.style) {
    const ui::Color contrast = ColorExtension::mostContrastingBlackOrWhite(theme.colorScheme.primary);
    // The theme's style is copied and only three properties are overridden; all its other
    // properties carry over unchanged.
    style = *buttonTheme.style;
    style->mouseCursor = ui::StateProperty<ui::MouseCursor>::all(ui::MouseCursor::click);
    style->iconColor = ui::StateProperty<ui::Color>::all(contrast);
    style->backgroundColor = ui::StateProperty<ui::Color>::all(theme.colorScheme.primary);
  }
  // The extension has no settings yet; a registered one changes nothing.
  (void)theme.extension<QVButtonThemeExtension>();
  const ui::BoxConstraints constraints;  // none
  (void)showIcon(theme);
  // With build's single label no gap is added; three items would become five entries: item, gap,
  // item, gap, item.
  const std::vector<ui::ViewPtr> items = padding_(theme, content);

  // The minimum main-axis size keeps the row as wide as its items, so the button hugs its content.
  auto row = ui::make<ui::Row>(ui::FlexProps{.children = items, .mainAxisSize = ui::MainAxisSize::min});
  auto padded = ui::make<ui::Padding>(props.padding, row);
  auto constrained = ui::make<ui::ConstrainedBox>(constraints, padded);
  auto filled = ui::make<ui::FilledButton>(ui::FilledButton::Props{
      .onPressed = props.onPressed, .style = style, .child = constrained, .autofocus = false});
  // Passing false keeps the button enabled; the wrapper only passes pointer input through.
  return ui::make<QVDisabled>(false, filled);
}

std::vector<ui::ViewPtr> QVFilledButton::padding_(const ui::Theme& theme,
                                                  const std::vector<ui::ViewPtr>& content) const {
  (void)theme.extension<QVButtonThemeExtension>();
  std::vector<ui::ViewPtr> items;
  for (const ui::ViewPtr& item : content) {
    // A gap goes before every item except the first, so n items get n - 1 gaps and an empty
    // content list stays empty.
    if (!items.empty()) items.push_back(ui::make<ui::SizedBox>(kItemGap, std::nullopt));
    items.push_back(item);
  }
  return items;
}

bool QVFilledButton::showIcon(const ui::Theme& theme) const {
  (void)props.label();
  (void)theme.extension<QVButtonThemeExtension>();
  return true;
}

}  // namespace qv
