/*
 * Layers one button style over another, one property at a time; a property the top style leaves
 * unset keeps this style's value.
 */
#include "button_style.h"

namespace qv::ui {

ButtonStyle ButtonStyle::overriddenBy(const ButtonStyle& top) const {
  ButtonStyle out = *this;
  // A set property replaces the whole per-state resolver, so the top decides every state for it.
  if (top.backgroundColor) out.backgroundColor = top.backgroundColor;
  if (top.foregroundColor) out.foregroundColor = top.foregroundColor;
  if (top.iconColor) out.iconColor = top.iconColor;
  if (top.mouseCursor) out.mouseCursor = top.mouseCursor;
  if (top.padding) out.padding = top.padding;
  if (top.minimumHeight) out.minimumHeight = top.minimumHeight;
  return out;
}

}  // namespace qv::ui
