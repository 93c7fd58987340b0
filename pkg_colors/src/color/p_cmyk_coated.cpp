#include "pkg_colors/src/color/p_cmyk_coated.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// In colour-table order, which is page-row order but for page 98; scripts/gen-guide-tables writes them.
constexpr std::array<ColorRow, 2864> kRows{{
#include "pkg_colors/src/color/p_cmyk_coated_data.inc"
}};

// The entries in colour-table order. p_cmyk_coated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aCMYK_COATED() { return sortedEntries(kRows); }

}  // namespace

const ColorTable& p_cmyk_coated() {
  static const ColorTable table(aCMYK_COATED());
  return table;
}

}  // namespace qv
