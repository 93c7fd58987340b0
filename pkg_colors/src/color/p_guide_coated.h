// p_guide_coated: the coated spot-colour guide as a process-wide table: 2,094 numbered colours ("100 C" to
// "7771 C", long names padded to four digits: "0100 C") and 46 named ones ("Black 7 C", "Warm Gray 1 C").
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The coated spot-colour guide: 2,140 entries sorted by long name, keyed by short name. Built on the first
// call and kept for the process; every call returns the same table.
const ColorTable& p_guide_coated();

}  // namespace qv
