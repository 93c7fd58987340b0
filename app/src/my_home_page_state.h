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
  // Reads both inputs from assets/ under the working folder, prints its progress on standard output and
  // writes assets/output_Sheet1.tsv. Catches nothing: an error ends the merge and nothing is written. Memory
  // running out ends it with a qv::Exception saying that the input is too large.
  void ON_Merge();
  void merge();

  friend class MergeRunner;  // lets the merge tests and bench press the button without a window
};

}  // namespace qv
