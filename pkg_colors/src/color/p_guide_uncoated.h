// p_guide_uncoated: the uncoated spot-colour guide as a process-wide table: 2,094 numbered colours ("100 U"
// to "7771 U", long names padded to four digits: "0100 U") and 46 named ones ("Black 7 U", "Warm Gray 1 U";
// the long names of greys 1 to 9 pad the number to two digits: "Warm Gray 01 U").
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The uncoated spot-colour guide: 2,140 entries sorted by long name, keyed by short name. Built on the
// first call and kept for the process; every call returns the same table.
const ColorTable& p_guide_uncoated();

}  // namespace qv
