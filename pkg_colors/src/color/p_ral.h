// p_ral: the process-wide table of the 213 RAL colours, named "RAL 1000" to "RAL 9023".
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The RAL table, built on its first call (213 entries in colour-table order) and kept for the process.
const ColorTable& p_ral();

}  // namespace qv
