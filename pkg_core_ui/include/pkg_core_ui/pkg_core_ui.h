// pkg_core_ui: the label rendering modes (ViewType) and the conversions between the toolkit's colour and
// RGB (ColorExtension, RgbExtension).
#pragma once

#include "../../src/enums/view_type.h"
#include "../../src/extensions/color_extension.h"
