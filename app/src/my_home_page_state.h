// The state of the merge screen: its one action expands the distribution list by the box counts.
#pragma once

#include <memory>

namespace qv::ui {
class BuildContext;
class View;
}  // namespace qv::ui

namespace qv {

class MyHomePage;

class MyHomePageState {
 public:
  MyHomePageState() = default;

  // The screen of `widget`: a page whose app bar shows its title and whose centred column holds the one
  // "merge" button, which runs ON_Merge. Defined with the window toolkit in my_home_page.cpp.
  std::shared_ptr<const ui::View> build(const ui::BuildContext& context, const MyHomePage& widget);

 private:
  // The button's action: runMerge (merge_action.h) in the working folder.
  void ON_Merge();
};

}  // namespace qv
