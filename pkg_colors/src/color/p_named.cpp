#include "pkg_colors/src/color/p_named.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qv {

namespace {

struct NamedRow {
  const char* hex;
  const char* name;  // long and short name alike
};

// In colour-table order; scripts/gen-named-colors writes the rows.
constexpr std::array<NamedRow, 501> kNamedRows{{
#include "pkg_colors/src/color/p_named_data.inc"
}};

// The 501 entries in colour-table order. p_named takes this list itself, so the list lives once, as the
// table's colors().
std::vector<ColorEntry> aNAMED() {
  std::vector<ColorEntry> entries;
  entries.reserve(kNamedRows.size());
  for (const NamedRow& row : kNamedRows) entries.emplace_back(row.hex, row.name, row.name);
  const auto less = [](const ColorEntry& a, const ColorEntry& b) { return compareByLongName(a, b) < 0; };
  // The rows come in order, so the check is all the sort costs; rows out of order would still be sorted.
  if (!std::is_sorted(entries.begin(), entries.end(), less)) std::sort(entries.begin(), entries.end(), less);
  return entries;
}

}  // namespace

const ColorTable& p_named() {
  static const ColorTable table(aNAMED());
  return table;
}

}  // namespace qv
