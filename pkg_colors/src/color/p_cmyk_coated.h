// p_cmyk_coated: the coated process-colour guide, 179 pages of 16 rows, as a process-wide table. Short names
// ("P 1-1 C" to "P 179-16 C") are the lookup keys; long names pad page and row ("P 001-01 C"), except rows 1
// to 9 of page 98, whose long names write the row with one digit ("P 098-1 C").
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The coated process-colour guide: 2,864 entries sorted by long name, keyed by short name. Built on the
// first call and kept for the process; every call returns the same table.
const ColorTable& p_cmyk_coated();

}  // namespace qv
