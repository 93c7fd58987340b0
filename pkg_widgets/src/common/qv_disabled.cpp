/*
 * Builds an IgnorePointer with ignoring set to false around the child, so pointer input still
 * reaches it.
 */
#include "qv_disabled.h"

#include "platform/ui/ui.h"

namespace qv {

ui::ViewPtr QVDisabled::build(const ui::BuildContext&) const {
  return ui::make<ui::IgnorePointer>(false, child);
}

}  // namespace qv
