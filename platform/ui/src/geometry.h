// EdgeInsets and BoxConstraints: the toolkit's insets (left, top, right, bottom) and size limits,
// in logical pixels.
#pragma once

#include <limits>

namespace qv::ui {

struct EdgeInsets {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  static constexpr EdgeInsets all(double v) noexcept { return {v, v, v, v}; }
  static constexpr EdgeInsets only(double left, double top, double right, double bottom) noexcept {
    return {left, top, right, bottom};
  }
  static constexpr EdgeInsets symmetric(double horizontal, double vertical) noexcept {
    return {horizontal, vertical, horizontal, vertical};
  }

  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Minimum and maximum width and height; the default constrains nothing (0 to unbounded).
struct BoxConstraints {
  double minWidth = 0.0;
  double maxWidth = kInfinity;
  double minHeight = 0.0;
  double maxHeight = kInfinity;

  friend constexpr bool operator==(const BoxConstraints&, const BoxConstraints&) = default;
};

}  // namespace qv::ui
