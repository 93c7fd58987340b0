// Text: a run of text; DefaultTextStyle: changes the ambient default text settings of a subtree.
// A Text's unset settings come from the ambient defaults (see resolve()).
#pragma once

#include <optional>
#include <string>

#include "text_style.h"
#include "view.h"

namespace qv::ui {

class Text : public PrimitiveView {
 public:
  struct Props {
    std::string text = {};
    std::optional<TextStyle> style = {};  // merged over the ambient default style
    std::optional<bool> softWrap = {};
    std::optional<TextOverflow> overflow = {};
    std::optional<int> maxLines = {};
    std::optional<Key> key = {};
  };
  explicit Text(Props props) : PrimitiveView(props.key), props(std::move(props)) {}

  // What the renderer draws: the settings of this text completed from the ambient defaults of `context`.
  TextDefaults resolve(const BuildContext& context) const;

  const Props props;
};

class DefaultTextStyle : public PrimitiveView {
 public:
  DefaultTextStyle(TextDefaults defaults, ViewPtr child)
      : defaults(std::move(defaults)), child(std::move(child)) {}

  std::vector<ViewPtr> children() const override { return {child}; }
  BuildContext childContext(const BuildContext& context) const override {
    return context.withDefaultText(defaults);
  }

  const TextDefaults defaults;
  const ViewPtr child;
};

}  // namespace qv::ui
