// QVButtonThemeExtension: the theme extension the kit's buttons look up. It carries no settings; an
// application may register one in its theme, and without one the buttons use their own defaults.
#pragma once

#include "platform/ui/ui.h"

namespace qv {

class QVButtonThemeExtension : public ui::ThemeExtension {
 public:
  ~QVButtonThemeExtension() override;
};

}  // namespace qv
