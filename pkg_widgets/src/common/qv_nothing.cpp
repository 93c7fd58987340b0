/*
 * Both the shared QVNothing and the 0 x 0 box it builds are function-local statics, created on
 * first use and returned each call after that.
 */
#include "qv_nothing.h"

#include "platform/ui/ui.h"

namespace qv {

std::shared_ptr<const QVNothing> QVNothing::instance() {
  static const auto nothing = std::make_shared<const QVNothing>();
  return nothing;
}

ui::ViewPtr QVNothing::build(const ui::BuildContext&) const {
  static const ui::ViewPtr box = ui::make<ui::SizedBox>(0.0, 0.0);
  return box;
}

}  // namespace qv
