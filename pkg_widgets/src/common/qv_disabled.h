// QVDisabled: the wrapper the kit's views put around what they build. It passes pointer input to its
// child unchanged; `disabled` is carried for callers but changes nothing in this kit.
#pragma once

#include "platform/ui/ui.h"

namespace qv {

class QVDisabled : public ui::StatelessView {
 public:
  QVDisabled(bool disabled, ui::ViewPtr child, std::optional<ui::Key> key = std::nullopt)
      : StatelessView(std::move(key)), disabled(disabled), child(std::move(child)) {}

  // The child inside a pointer blocker that blocks nothing.
  ui::ViewPtr build(const ui::BuildContext& context) const override;

  const bool disabled;
  const ui::ViewPtr child;
};

}  // namespace qv
