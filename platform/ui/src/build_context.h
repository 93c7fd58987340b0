// BuildContext: what a view sees of its surroundings while it builds: the theme and the ambient
// default text settings. Contexts are small values; a view hands a changed copy to its children.
#pragma once

#include <memory>

#include "text_style.h"
#include "theme.h"

namespace qv::ui {

class BuildContext {
 public:
  // The root context: the toolkit's fallback theme and its body text as the default text style.
  BuildContext();

  const Theme& theme() const noexcept { return *theme_; }
  const TextDefaults& defaultText() const noexcept { return defaultText_; }
  // Shorthand for defaultText().style.
  const TextStyle& defaultTextStyle() const noexcept { return defaultText_.style; }

  // A copy with another theme; a null theme stands for the fallback theme.
  BuildContext withTheme(std::shared_ptr<const Theme> theme) const;
  // A copy with other default text settings.
  BuildContext withDefaultText(TextDefaults defaults) const;

 private:
  std::shared_ptr<const Theme> theme_;
  TextDefaults defaultText_;
};

}  // namespace qv::ui
