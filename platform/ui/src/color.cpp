/*
 * Packs a colour into 0xAARRGGBB, clamping each component to one byte.
 */
#include "color.h"

#include <cmath>

namespace qv::ui {

namespace {

std::uint32_t toByte(double component) noexcept {
  if (!(component > 0.0)) return 0;  // also NaN
  if (component >= 1.0) return 255;
  // For example 0.5 * 255 = 127.5, which lround rounds to 128.
  return static_cast<std::uint32_t>(std::lround(component * 255.0));
}

}  // namespace

std::uint32_t Color::toArgb32() const noexcept {
  return (toByte(alpha) << 24) | (toByte(red) << 16) | (toByte(green) << 8) | toByte(blue);
}

}  // namespace qv::ui
