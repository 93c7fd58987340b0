// The frame of an application: AppShell (the one window: title, home screen, optional theme), Page (a
// screen with an optional app bar above its body) and AppBar (the bar with the screen's title).
#pragma once

#include <memory>
#include <string>

#include "theme.h"
#include "view.h"

namespace qv::ui {

class AppShell : public PrimitiveView {
 public:
  struct Props {
    std::string title = {};                   // the window title
    ViewPtr home = {};                        // the home screen
    std::shared_ptr<const Theme> theme = {};  // null: the toolkit's fallback theme
  };
  explicit AppShell(Props props) : props(std::move(props)) {}

  std::vector<ViewPtr> children() const override;
  // The home screen builds with the shell's theme and that theme's body text.
  BuildContext childContext(const BuildContext& context) const override;

  const Props props;
};

class AppBar : public PrimitiveView {
 public:
  explicit AppBar(ViewPtr title) : title(std::move(title)) {}
  std::vector<ViewPtr> children() const override;
  // The title builds with the theme's title text.
  BuildContext childContext(const BuildContext& context) const override;
  const ViewPtr title;
};

class Page : public PrimitiveView {
 public:
  struct Props {
    std::shared_ptr<const AppBar> appBar = {};  // may be null
    ViewPtr body = {};
  };
  explicit Page(Props props) : props(std::move(props)) {}
  // The app bar (when there is one), then the body.
  std::vector<ViewPtr> children() const override;
  const Props props;
};

}  // namespace qv::ui
