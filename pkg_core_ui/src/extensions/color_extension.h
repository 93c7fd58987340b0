// Conversions between the toolkit's colour (four reals 0..1) and RGB (four integer channels).
//
//   qv::RgbExtension::toColor(qv::RGB(255, 128, 0, 255));          // 1.0, 1.0, 128/255.0, 0.0
//   qv::ColorExtension::toRGB(ui::Color(1.0, 0.5, 0.0, 1.0));       // red 128, green 0, blue 255, alpha 255
//   qv::ColorExtension::mostContrastingBlackOrWhite(primary);      // opaque white or opaque black
#pragma once

#include "pkg_colors/pkg_colors.h"
#include "platform/ui/ui.h"

namespace qv {

namespace ColorExtension {

// An RGB whose four channels are DoubleExtension::toInt8 of the matching components (round(x * 255) half
// away from zero, low eight bits).
RGB toRGB(const ui::Color& color);

// Opaque white or opaque black, whichever contrasts more with `color` (RGB::mostContrastingBlackOrWhite);
// the alpha of `color` plays no part.
ui::Color mostContrastingBlackOrWhite(const ui::Color& color);

}  // namespace ColorExtension

namespace RgbExtension {

// A toolkit colour: alpha is the raw alpha's low eight bits / 255.0; red, green and blue read clamped,
// then their low eight bits / 255.0.
ui::Color toColor(const RGB& rgb);

}  // namespace RgbExtension

}  // namespace qv
