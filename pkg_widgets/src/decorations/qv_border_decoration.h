// QVBorderDecoration: the bordered box look of the kit's colour swatches.
#pragma once

#include "platform/ui/ui.h"

namespace qv {

class QVBorderDecoration {
 public:
  static constexpr double kBorderWidth = 2.0;

  // Fill `color`; the same 2.0-wide solid side of the toolkit's default colour on all four edges;
  // circular corners of `radius` unless it is 0.0 (NaN counts as not 0.0); rectangle shape.
  static ui::BoxDecoration all(const ui::Color& color, double radius);
};

}  // namespace qv
