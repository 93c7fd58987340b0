// The order of the two process-colour guides: the colour-table order written out for their ten-character
// ASCII names, so that sorting 2,864 entries needs no case-mapping helper.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "pkg_colors/src/vo/color_entry.h"

namespace qv::detail {

// -1, 0 or 1: the long names lower-cased (ASCII) and compared code unit by code unit, a proper prefix first.
// Gives the same results as compareByLongName on the guides' names.
inline int compareCmykByLongName(const ColorEntry& a, const ColorEntry& b) noexcept {
  const std::string_view x = a.longName();
  const std::string_view y = b.longName();
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto cx = static_cast<unsigned char>(lower(x[i]));
    const auto cy = static_cast<unsigned char>(lower(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

}  // namespace qv::detail
