/*
 * Completes a Text's settings: it starts from the context's ambient defaults, merges its own style
 * over theirs, and lets each other set prop replace its default.
 */
#include "text_view.h"

namespace qv::ui {

TextDefaults Text::resolve(const BuildContext& context) const {
  TextDefaults out = context.defaultText();
  if (props.style) out.style = out.style.merge(*props.style);
  if (props.softWrap) out.softWrap = *props.softWrap;
  if (props.overflow) out.overflow = *props.overflow;
  if (props.maxLines) out.maxLines = props.maxLines;
  return out;
}

}  // namespace qv::ui
