/*
 * Runs the whole merge when the screen's merge button is pressed.
 */
#include "my_home_page_state.h"

#include "merge_action.h"

namespace qv {

void MyHomePageState::ON_Merge() { runMerge(); }

}  // namespace qv
