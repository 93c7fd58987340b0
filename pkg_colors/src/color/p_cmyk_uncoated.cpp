#include "pkg_colors/src/color/p_cmyk_uncoated.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// In colour-table order, which is page-row order; scripts/gen-guide-tables writes them.
constexpr std::array<ColorRow, 2864> kRows{{
#include "pkg_colors/src/color/p_cmyk_uncoated_data.inc"
}};

// The entries in colour-table order. p_cmyk_uncoated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aCMYK_UNCOATED() { return sortedEntries(kRows); }

}  // namespace

const ColorTable& p_cmyk_uncoated() {
  static const ColorTable table(aCMYK_UNCOATED());
  return table;
}

}  // namespace qv
