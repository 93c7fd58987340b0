/*
 * Moves colours between the toolkit's four reals and RGB's integer channels: toRGB scales each
 * component to eight bits, toColor divides back by 255, and the black-or-white choice goes through
 * RGB and back.
 */
#include "color_extension.h"

#include "pkg_core/pkg_core.h"

namespace qv {

namespace ColorExtension {

RGB toRGB(const ui::Color& color) {
  return RGB(DoubleExtension::toInt8(color.red), DoubleExtension::toInt8(color.green),
             DoubleExtension::toInt8(color.blue), DoubleExtension::toInt8(color.alpha));
}

ui::Color mostContrastingBlackOrWhite(const ui::Color& color) {
  return RgbExtension::toColor(toRGB(color).mostContrastingBlackOrWhite());
}

}  // namespace ColorExtension

namespace RgbExtension {

ui::Color toColor(const RGB& rgb) {
  // The mask keeps the low eight bits, so an alpha of -1 reads as 255 (1.0) and 256 as 0.
  auto unit = [](std::int64_t channel) { return static_cast<double>(channel & 0xFF) / 255.0; };
  return ui::Color(unit(rgb.alpha()), unit(rgb.red()), unit(rgb.green()), unit(rgb.blue()));
}

}  // namespace RgbExtension

}  // namespace qv
