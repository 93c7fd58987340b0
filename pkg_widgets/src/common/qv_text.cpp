/*
 * Builds the toolkit Text from QVText's props, merges the given style over the ambient default
 * style, and wraps the result in a non-disabling QVDisabled.
 */
#include "qv_text.h"

#include "platform/ui/ui.h"
#include "qv_disabled.h"

namespace qv {

ui::ViewPtr QVText::build(const ui::BuildContext& context) const {
  const bool singleLine = props.singleLine.value_or(false);
  ui::TextStyle style = context.defaultTextStyle();
  if (props.style) style = style.merge(*props.style);
  // A true singleLine forces no soft wrap and a fade on overflow, even if softWrap is set to true;
  // otherwise overflow is left to the toolkit.
  auto text = ui::make<ui::Text>(ui::Text::Props{
      .text = props.text,
      .style = style,
      .softWrap = singleLine ? std::optional<bool>(false) : props.softWrap,
      .overflow = singleLine ? std::optional<ui::TextOverflow>(ui::TextOverflow::fade) : std::nullopt,
      .maxLines = props.maxLines,
      .key = ui::Key{false},
  });
  return ui::make<QVDisabled>(false, text);
}

}  // namespace qv
