/*
 * Defines the out-of-line defaulted destructor of the settings-free button theme extension.
 */
#include "qv_button_theme_extension.h"

namespace qv {

QVButtonThemeExtension::~QVButtonThemeExtension() = default;

}  // namespace qv
