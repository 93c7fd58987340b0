// p_cmyk_uncoated: the uncoated process-colour guide, 179 pages of 16 rows, as a process-wide table. Short
// names ("P 1-1 U" to "P 179-16 U") are the lookup keys; long names pad page and row ("P 001-01 U").
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The uncoated process-colour guide: 2,864 entries sorted by long name (page-row order), keyed by short
// name. Built on the first call and kept for the process; every call returns the same table.
const ColorTable& p_cmyk_uncoated();

}  // namespace qv
