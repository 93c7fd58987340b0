// QVFilledButton: the kit's filled button. Its content is one QVLabel in form mode, drawn in black or
// white, whichever contrasts more with the theme's primary colour, inside the button's padding.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace qv {

class QVFilledButton : public ui::StatelessView {
 public:
  struct Props {
    std::optional<ui::Key> key = {};
    std::function<void()> onPressed = {};
    // Called several times per build: it must be cheap and return the same text each time.
    std::function<std::string()> label = {};
    bool firstFlag = false;  // carried for callers; nothing here reads the two flags
    bool secondFlag = false;
    ui::EdgeInsets padding = {};  // around the content row, inside the button
  };
  explicit QVFilledButton(Props props) : StatelessView(props.key), props(std::move(props)) {}

  static constexpr double kItemGap = 15.0;

  // The toolkit's filled button around the padded row of content, inside QVDisabled (not disabled).
  ui::ViewPtr build(const ui::BuildContext& context) const override;

  const Props props;

 private:
  // The styled button: with a filled-button theme style, that style with the click cursor, the contrast
  // icon colour and the primary background in every state; without one, the toolkit's own look.
  ui::ViewPtr button(const ui::FilledButtonThemeData& buttonTheme, const ui::Theme& theme,
                     const std::vector<ui::ViewPtr>& content) const;
  // The content items with a 15.0-wide box between every two neighbours.
  std::vector<ui::ViewPtr> padding_(const ui::Theme& theme, const std::vector<ui::ViewPtr>& content) const;
  // Whether an icon is shown: always true; no icon exists.
  bool showIcon(const ui::Theme& theme) const;
};

}  // namespace qv
