#include "pkg_colors/src/color/p_named.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// In colour-table order; scripts/gen-named-colors writes the rows.
constexpr std::array<ColorRow, 501> kNamedRows{{
#include "pkg_colors/src/color/p_named_data.inc"
}};

// The 501 entries in colour-table order. p_named takes this list itself, so the list lives once, as the
// table's colors().
std::vector<ColorEntry> aNAMED() { return sortedEntries(kNamedRows); }

}  // namespace

const ColorTable& p_named() {
  static const ColorTable table(aNAMED());
  return table;
}

}  // namespace qv
