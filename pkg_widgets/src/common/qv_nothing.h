// QVNothing: the empty view, a box of width 0 and height 0. instance() is the one shared constant.
#pragma once

#include <memory>

#include "platform/ui/ui.h"

namespace qv {

class QVNothing : public ui::StatelessView {
 public:
  QVNothing() = default;

  // The shared constant QVNothing.
  static std::shared_ptr<const QVNothing> instance();

  // One shared constant 0 x 0 box.
  ui::ViewPtr build(const ui::BuildContext& context) const override;
};

}  // namespace qv
