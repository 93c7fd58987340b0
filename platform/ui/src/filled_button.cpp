/*
 * Works out the filled button's look in three layers: theme-based defaults, then the theme's
 * filled-button style, then the button's own style. Each layer replaces only what it sets. The
 * layered foreground colour, resolved for the button's enabled or disabled state, becomes the
 * colour of the label text its child inherits.
 */
#include "filled_button.h"

namespace qv::ui {

ButtonStyle FilledButton::defaults(const Theme& theme) {
  const Color primary = theme.colorScheme.primary;
  const Color onPrimary = theme.colorScheme.onPrimary;
  const Color onSurface = theme.colorScheme.onSurface;
  ButtonStyle s;
  s.backgroundColor = StateProperty<Color>::resolveWith([primary, onSurface](const WidgetStates& states) {
    // When disabled, the fill is onSurface at alpha 0.12 and the text onSurface at 0.38, whatever
    // primary is.
    if (states.count(WidgetState::disabled))
      return Color(0.12, onSurface.red, onSurface.green, onSurface.blue);
    return primary;
  });
  s.foregroundColor = StateProperty<Color>::resolveWith([onPrimary, onSurface](const WidgetStates& states) {
    if (states.count(WidgetState::disabled))
      return Color(0.38, onSurface.red, onSurface.green, onSurface.blue);
    return onPrimary;
  });
  // Icons share the foreground resolver unless a later layer sets iconColor.
  s.iconColor = s.foregroundColor;
  s.mouseCursor = StateProperty<MouseCursor>::resolveWith([](const WidgetStates& states) {
    return states.count(WidgetState::disabled) ? MouseCursor::basic : MouseCursor::click;
  });
  s.padding = StateProperty<EdgeInsets>::all(EdgeInsets::symmetric(24.0, 0.0));
  s.minimumHeight = StateProperty<double>::all(40.0);
  return s;
}

ButtonStyle FilledButton::resolvedStyle(const BuildContext& context) const {
  const Theme& theme = context.theme();
  ButtonStyle s = defaults(theme);
  if (theme.filledButtonTheme.style) s = s.overriddenBy(*theme.filledButtonTheme.style);
  if (props.style) s = s.overriddenBy(*props.style);
  return s;
}

std::vector<ViewPtr> FilledButton::children() const {
  return props.child ? std::vector<ViewPtr>{props.child} : std::vector<ViewPtr>{};
}

BuildContext FilledButton::childContext(const BuildContext& context) const {
  WidgetStates states;
  // Only the disabled state is known at build time; hover, focus and press are never in this set.
  if (!props.onPressed) states.insert(WidgetState::disabled);
  TextStyle label = context.theme().labelText;
  // Safe to dereference: defaults always set foregroundColor, and overriddenBy never clears a
  // property.
  label.color = resolvedStyle(context).foregroundColor->resolve(states);
  TextDefaults defaults;
  // The label is merged over the inherited default text, so whatever the label style leaves unset
  // keeps the surrounding value.
  defaults.style = context.defaultTextStyle().merge(label);
  return context.withDefaultText(defaults);
}

}  // namespace qv::ui
