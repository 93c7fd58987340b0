// runApp: an application's entry point hands its root view to the host shell, which opens the window
// once the entry point returns.
#pragma once

#include "view.h"

namespace qv::ui {

// Records `root` as the view of the application's window, replacing one recorded before.
void runApp(ViewPtr root);
// The recorded root view, or null; the record is cleared.
ViewPtr takeRootView();

}  // namespace qv::ui
