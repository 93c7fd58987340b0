/*
 * Builds the swatch box look: the fill colour, a 2.0-wide side on all four edges, and a corner
 * radius set only when it is not exactly 0.0.
 */
#include "qv_border_decoration.h"

namespace qv {

ui::BoxDecoration QVBorderDecoration::all(const ui::Color& color, double radius) {
  ui::BorderSide side;
  side.width = kBorderWidth;
  ui::BoxDecoration d;
  d.color = color;
  d.border = ui::Border::all(side);
  if (radius != 0.0) d.borderRadius = radius;
  d.shape = ui::BoxShape::rectangle;
  return d;
}

}  // namespace qv
