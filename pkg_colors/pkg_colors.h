// pkg_colors: the RGB colour value and the reading of colour texts, the colour entries and tables, the six
// named-colour tables and the colour-name lookup.
#pragma once

#include "pkg_colors/src/color/colors.h"
#include "pkg_colors/src/color/p_named.h"
#include "pkg_colors/src/color/p_ral.h"
#include "pkg_colors/src/models/rgb.h"
#include "pkg_colors/src/vo/color_entry.h"
#include "pkg_colors/src/vo/color_table.h"
