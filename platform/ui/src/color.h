// Color: the toolkit's colour, four sRGB components in 0..1 (alpha, red, green, blue).
//
//   qv::ui::Color white(1.0, 1.0, 1.0, 1.0);
//   qv::ui::Color::fromArgb32(0xFF2F5D8C).red;   // 47 / 255.0
#pragma once

#include <cstdint>

namespace qv::ui {

struct Color {
  double alpha = 0.0;
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;

  constexpr Color() = default;
  // Stores the four components as given.
  constexpr Color(double a, double r, double g, double b) noexcept : alpha(a), red(r), green(g), blue(b) {}

  // From a packed 0xAARRGGBB value: each byte / 255.0.
  static constexpr Color fromArgb32(std::uint32_t argb) noexcept {
    return Color(((argb >> 24) & 0xFF) / 255.0, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                 (argb & 0xFF) / 255.0);
  }
  // Packed 0xAARRGGBB; each component is clamped to 0..1 and rounded to the nearest byte (NaN gives 0).
  std::uint32_t toArgb32() const noexcept;

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace qv::ui
