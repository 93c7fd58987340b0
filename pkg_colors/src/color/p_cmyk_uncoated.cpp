#include "pkg_colors/src/color/p_cmyk_uncoated.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pkg_colors/src/color/p_cmyk_order.h"

namespace qv {

namespace {

struct GuideRow {
  const char* hex;
  const char* longName;
  const char* shortName;
};

// In colour-table order, which is page-row order; scripts/gen-guide-tables writes them.
constexpr std::array<GuideRow, 2864> kRows{{
#include "pkg_colors/src/color/p_cmyk_uncoated_data.inc"
}};

// The entries in colour-table order. p_cmyk_uncoated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aCMYK_UNCOATED() {
  std::vector<ColorEntry> entries;
  entries.reserve(kRows.size());
  for (const GuideRow& row : kRows) entries.emplace_back(row.hex, row.longName, row.shortName);
  const auto less = [](const ColorEntry& a, const ColorEntry& b) {
    return detail::compareCmykByLongName(a, b) < 0;
  };
  // The rows come in order, so the check costs one comparison per entry; rows out of order still get sorted.
  if (!std::is_sorted(entries.begin(), entries.end(), less)) std::sort(entries.begin(), entries.end(), less);
  return entries;
}

}  // namespace

const ColorTable& p_cmyk_uncoated() {
  static const ColorTable table(aCMYK_UNCOATED());
  return table;
}

}  // namespace qv
