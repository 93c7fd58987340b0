// pkg_themes: the theme extensions of the widget kit.
#pragma once

#include "../../src/extensions/qv_button_theme_extension.h"
