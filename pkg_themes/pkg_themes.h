// pkg_themes: the theme extensions of the widget kit.
#pragma once

#include "pkg_themes/src/extensions/qv_button_theme_extension.h"
