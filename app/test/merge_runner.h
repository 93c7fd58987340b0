// Presses the merge button without a window, for the merge tests and the merge bench.
#pragma once

#include "app/src/my_home_page_state.h"

namespace qv {

class MergeRunner {
 public:
  // Runs one merge in the current working folder, as the button's press does.
  static void press() {
    MyHomePageState state;
    state.ON_Merge();
  }
};

}  // namespace qv
