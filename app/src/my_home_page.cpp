/*
 * Connects the merge screen to the toolkit: MyHomePage creates a holder state, the holder passes
 * each build to its own MyHomePageState, and that state returns a page with the title in the app
 * bar and the merge button centred.
 */
#include "my_home_page.h"

#include "my_home_page_state.h"
#include "pkg_widgets/pkg_widgets.h"
#include "platform/ui/ui.h"

namespace qv {

namespace {

constexpr double kButtonSidePadding = 20.0;

// Hands the toolkit's builds to the screen's state.
class HomePageStateHolder : public ui::State {
 public:
  ui::ViewPtr build(const ui::BuildContext& context) override {
    // The cast holds because MyHomePage::createState is the only code that makes this holder.
    return state_.build(context, static_cast<const MyHomePage&>(view()));
  }

 private:
  MyHomePageState state_;
};

}  // namespace

std::unique_ptr<ui::State> MyHomePage::createState() const { return std::make_unique<HomePageStateHolder>(); }

std::shared_ptr<const ui::View> MyHomePageState::build(const ui::BuildContext&, const MyHomePage& widget) {
  // The press handler captures this, the state kept inside the holder, and runs its ON_Merge; the
  // label is always "merge".
  auto button = ui::make<QVFilledButton>(QVFilledButton::Props{
      .onPressed = [this] { ON_Merge(); },
      .label = [] { return std::string("merge"); },
      .firstFlag = false,
      .secondFlag = true,
      .padding = ui::EdgeInsets::only(kButtonSidePadding, 0, kButtonSidePadding, 0),
  });
  auto column = ui::make<ui::Column>(
      ui::FlexProps{.children = {button}, .mainAxisAlignment = ui::MainAxisAlignment::center});
  return ui::make<ui::Page>(ui::Page::Props{
      .appBar = ui::make<ui::AppBar>(ui::make<ui::Text>(ui::Text::Props{.text = widget.title})),
      .body = ui::make<ui::Center>(column),
  });
}

}  // namespace qv
