#include "pkg_colors/src/color/p_guide_coated.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv {

namespace {

struct GuideRow {
  const char* hex;
  const char* longName;
  const char* shortName;
};

// In colour-table order; scripts/gen-guide-tables writes the rows.
constexpr std::array<GuideRow, 2140> kRows{{
#include "pkg_colors/src/color/p_guide_coated_data.inc"
}};

// The entries in colour-table order. p_guide_coated takes this list itself, so it lives once, as the
// table's colors().
std::vector<ColorEntry> aGUIDE_COATED() {
  std::vector<ColorEntry> entries;
  entries.reserve(kRows.size());
  for (const GuideRow& row : kRows) entries.emplace_back(row.hex, row.longName, row.shortName);
  const auto less = [](const ColorEntry& a, const ColorEntry& b) { return compareByLongName(a, b) < 0; };
  // The rows come in order, so the check costs one comparison per entry; rows out of order still get sorted.
  if (!std::is_sorted(entries.begin(), entries.end(), less)) std::sort(entries.begin(), entries.end(), less);
  return entries;
}

}  // namespace

const ColorTable& p_guide_coated() {
  static const ColorTable table(aGUIDE_COATED());
  return table;
}

}  // namespace qv
