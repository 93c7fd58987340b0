/*
 * Keeps one shared MyApp and one application shell, built on the first call to build; every later
 * call returns that shell whatever the context.
 */
#include "my_app.h"

#include "my_home_page.h"
#include "platform/ui/ui.h"

namespace qv {

std::shared_ptr<const MyApp> MyApp::instance() {
  static const auto app = std::make_shared<const MyApp>();
  return app;
}

ui::ViewPtr MyApp::build(const ui::BuildContext&) const {
  static const ui::ViewPtr shell =
      ui::make<ui::AppShell>(ui::AppShell::Props{.title = kTitle, .home = ui::make<MyHomePage>(kTitle)});
  return shell;
}

}  // namespace qv
