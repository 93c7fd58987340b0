#include "pkg_colors/src/color/p_guide_uncoated.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// In colour-table order; scripts/gen-guide-tables writes the rows.
constexpr std::array<ColorRow, 2140> kRows{{
#include "pkg_colors/src/color/p_guide_uncoated_data.inc"
}};

// The entries in colour-table order. p_guide_uncoated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aGUIDE_UNCOATED() { return sortedEntries(kRows); }

}  // namespace

const ColorTable& p_guide_uncoated() {
  static const ColorTable table(aGUIDE_UNCOATED());
  return table;
}

}  // namespace qv
