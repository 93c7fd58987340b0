/*
 * Builds the shared default cell style once and formats any style as text.
 */
#include "cell_style.h"

namespace qv {

const CellStyle& CellStyle::defaultStyle() {
  // Built on the first call; every caller gets this same object.
  static const CellStyle style{"FF000000", "FFFFFFFF"};
  return style;
}

std::string CellStyle::toString() const {
  return "CellStyle(foreground: " + foreground + ", background: " + background + ")";
}

}  // namespace qv
