#include "pkg_themes/src/extensions/qv_button_theme_extension.h"

namespace qv {

QVButtonThemeExtension::~QVButtonThemeExtension() = default;

}  // namespace qv
