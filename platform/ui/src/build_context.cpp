#include "build_context.h"

namespace qv::ui {

namespace {

std::shared_ptr<const Theme> fallbackTheme() {
  // Not owned: the fallback theme lives for the whole process.
  return std::shared_ptr<const Theme>(&Theme::fallback(), [](const Theme*) {});
}

}  // namespace

BuildContext::BuildContext() : theme_(fallbackTheme()) { defaultText_.style = theme_->bodyText; }

BuildContext BuildContext::withTheme(std::shared_ptr<const Theme> theme) const {
  BuildContext out = *this;
  out.theme_ = theme ? std::move(theme) : fallbackTheme();
  return out;
}

BuildContext BuildContext::withDefaultText(TextDefaults defaults) const {
  BuildContext out = *this;
  out.defaultText_ = std::move(defaults);
  return out;
}

}  // namespace qv::ui
