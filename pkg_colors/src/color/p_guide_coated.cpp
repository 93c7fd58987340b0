#include "pkg_colors/src/color/p_guide_coated.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// In colour-table order; scripts/gen-guide-tables writes the rows.
constexpr std::array<ColorRow, 2140> kRows{{
#include "pkg_colors/src/color/p_guide_coated_data.inc"
}};

// The entries in colour-table order. p_guide_coated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aGUIDE_COATED() { return sortedEntries(kRows); }

}  // namespace

const ColorTable& p_guide_coated() {
  static const ColorTable table(aGUIDE_COATED());
  return table;
}

}  // namespace qv
