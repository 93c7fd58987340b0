// FilledButton: the toolkit's filled button. Its look is the toolkit's filled-button defaults, over them
// the theme's filled-button style, over that the button's own style. A press calls `onPressed`; an
// exception escaping it is caught and reported by the renderer, never by the view.
#pragma once

#include <functional>
#include <optional>

#include "button_style.h"
#include "view.h"

namespace qv::ui {

class FilledButton : public PrimitiveView {
 public:
  struct Props {
    std::function<void()> onPressed = {};  // empty: the button is disabled
    std::optional<ButtonStyle> style = {};
    ViewPtr child = {};
    bool autofocus = false;
    std::optional<Key> key = {};
  };
  explicit FilledButton(Props props) : PrimitiveView(props.key), props(std::move(props)) {}

  // The toolkit's filled-button look for `theme`: primary background, onPrimary foreground and icons,
  // the click cursor when enabled, 24.0 horizontal padding, 40.0 minimum height.
  static ButtonStyle defaults(const Theme& theme);
  // The layered style this button is drawn with in `context`.
  ButtonStyle resolvedStyle(const BuildContext& context) const;

  std::vector<ViewPtr> children() const override;
  // The label text of the child: the theme's label style in the button's foreground colour.
  BuildContext childContext(const BuildContext& context) const override;

  const Props props;
};

}  // namespace qv::ui
