// QVLabel: shows the text a callback returns, in the rendering mode of its ViewType. By the text's shape:
// a JSON object or array as a JSON tree in the monospaced font (form mode), a hex colour as a small
// bordered swatch, anything else upper-cased. Rendering never fails: any error gives QVNothing.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "pkg_core_ui/pkg_core_ui.h"
#include "platform/ui/ui.h"

namespace qv {

class QVLabel : public ui::StatelessView {
 public:
  struct Props {
    std::optional<ui::Key> key = {};
    std::optional<ui::TextStyle> style = {};
    // Called afresh at every use, several times per build: it must be cheap and return the same text.
    std::function<std::string()> label = {};
    ViewType viewType = ViewType::form;
    bool firstFlag = false;  // carried for callers; nothing here reads the three flags
    bool secondFlag = false;
    bool thirdFlag = false;
  };
  explicit QVLabel(Props props) : StatelessView(props.key), props(std::move(props)) {}

  // QVDisabled (not disabled) around the rendering for the view type.
  ui::ViewPtr build(const ui::BuildContext& context) const override;

  const Props props;

 private:
  // The rendering for props.viewType; list and orderLine are not supported. Whatever fails in choosing
  // or building the rendering gives the shared QVNothing.
  ui::ViewPtr renderForViewtype() const;
  ui::ViewPtr renderAsForm() const;
  ui::ViewPtr renderAsTable() const;
  ui::ViewPtr renderAsTile() const;
  // What the table and tile modes show: the swatch for a hex colour, else one shaped line of text.
  ui::ViewPtr tableContent() const;
  // An 18 x 18 swatch of the label's colour, bordered, corners of radius 2.5, 3.0 in from the left.
  ui::ViewPtr renderColor() const;
  // The one-line text of the table and tile modes: a JSON text spaced after ':' and ',' and cut to 64
  // characters plus "..."; any other text with every "--" as a soft hyphen.
  static std::string transformText(const std::string& s);
  // The label as a JSON object ({"array": ...} around an array); {"error": label} when it is none.
  nlohmann::ordered_json transformToJsonObject() const;
};

}  // namespace qv
