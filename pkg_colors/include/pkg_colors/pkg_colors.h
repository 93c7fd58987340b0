// pkg_colors: the RGB colour value and the reading of colour texts, the colour entries and tables, the six
// named-colour tables and the colour-name lookup.
#pragma once

#include "../../src/color/colors.h"
#include "../../src/color/p_named.h"
#include "../../src/color/p_ral.h"
#include "../../src/models/rgb.h"
#include "../../src/vo/color_entry.h"
#include "../../src/vo/color_table.h"
