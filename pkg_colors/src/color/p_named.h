// p_named: the process-wide table of the 501 named colours ("AliceBlue", "aquamarine1", "gray10", ...),
// with the names and values of the X11 colour database but for three rows.
#pragma once

#include "../vo/color_table.h"

namespace qv {

// The named-colour table, built on its first call (501 entries in colour-table order) and kept for the
// process.
const ColorTable& p_named();

}  // namespace qv
