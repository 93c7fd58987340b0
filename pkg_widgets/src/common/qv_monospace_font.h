// QVMonospaceFont: shows its child with the kit's monospaced font "RobotoMono" as the default text font.
#pragma once

#include "platform/ui/ui.h"

namespace qv {

class QVMonospaceFont : public ui::StatelessView {
 public:
  explicit QVMonospaceFont(ui::ViewPtr child, std::optional<ui::Key> key = std::nullopt)
      : StatelessView(std::move(key)), child(std::move(child)) {}

  // The font family as the package's font asset; the renderer maps it to the system's monospaced font
  // when the font itself is not installed.
  static constexpr const char* kFontFamily = "packages/pkg_widgets/RobotoMono";

  // The child under new default text settings: the ambient style with the font family kFontFamily, and
  // the toolkit's defaults for everything else (soft wrap on, overflow clipped, no line limit).
  ui::ViewPtr build(const ui::BuildContext& context) const override;

  const ui::ViewPtr child;
};

}  // namespace qv
