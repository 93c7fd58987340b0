// QVText: a text whose single-line setting turns off wrapping and fades out what overflows.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace qv {

class QVText : public ui::StatelessView {
 public:
  struct Props {
    std::optional<ui::Key> key = {};
    std::optional<ui::TextStyle> style = {};  // merged over the ambient default text style
    std::string text = {};
    std::optional<bool> singleLine = {};  // absent counts as false
    std::optional<bool> softWrap = {};    // absent: the toolkit's default
    std::optional<int> maxLines = {};     // absent: no limit
  };
  explicit QVText(Props props) : StatelessView(props.key), props(std::move(props)) {}

  // QVDisabled (not disabled) around the toolkit's text: the ambient style merged with `style`; when
  // single-line, no soft wrap and overflow fade, else `softWrap` and the default overflow; `maxLines`;
  // the identity key ValueKey(false).
  ui::ViewPtr build(const ui::BuildContext& context) const override;

  const Props props;
};

}  // namespace qv
