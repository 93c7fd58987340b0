/*
 * Supplies the child lists and child contexts of the application frame. The shell swaps in its
 * theme and resets the default text to that theme's body text. The app bar keeps the inherited
 * text settings, merges the title style over them and forces single-line text with an ellipsis.
 */
#include "page_views.h"

namespace qv::ui {

std::vector<ViewPtr> AppShell::children() const {
  return props.home ? std::vector<ViewPtr>{props.home} : std::vector<ViewPtr>{};
}

BuildContext AppShell::childContext(const BuildContext& context) const {
  BuildContext themed = context.withTheme(props.theme);
  TextDefaults defaults;
  defaults.style = themed.theme().bodyText;
  return themed.withDefaultText(defaults);
}

std::vector<ViewPtr> AppBar::children() const {
  return title ? std::vector<ViewPtr>{title} : std::vector<ViewPtr>{};
}

BuildContext AppBar::childContext(const BuildContext& context) const {
  TextDefaults defaults = context.defaultText();
  defaults.style = defaults.style.merge(context.theme().titleText);
  defaults.softWrap = false;
  defaults.overflow = TextOverflow::ellipsis;
  return context.withDefaultText(defaults);
}

std::vector<ViewPtr> Page::children() const {
  std::vector<ViewPtr> out;
  if (props.appBar) out.push_back(props.appBar);
  if (props.body) out.push_back(props.body);
  return out;
}

}  // namespace qv::ui
