/*
 * Keeps the root view given to runApp in a function-local static until the host takes it.
 */
#include "run_app.h"

namespace qv::ui {

namespace {
ViewPtr& recordedRoot() {
  static ViewPtr root;
  return root;
}
}  // namespace

void runApp(ViewPtr root) { recordedRoot() = std::move(root); }

ViewPtr takeRootView() {
  ViewPtr out = std::move(recordedRoot());
  recordedRoot() = nullptr;
  return out;
}

}  // namespace qv::ui
