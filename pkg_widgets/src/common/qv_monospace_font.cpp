/*
 * Replaces the ambient text defaults with new ones that keep only the ambient style, with the font
 * family swapped for kFontFamily.
 */
#include "qv_monospace_font.h"

#include "platform/ui/ui.h"

namespace qv {

ui::ViewPtr QVMonospaceFont::build(const ui::BuildContext& context) const {
  ui::TextDefaults defaults;
  defaults.style = context.defaultTextStyle().merge(ui::TextStyle{.fontFamily = kFontFamily});
  return ui::make<ui::DefaultTextStyle>(defaults, child);
}

}  // namespace qv
