// TextStyle: the look of a text, every property optional so that styles merge; and TextDefaults, the
// ambient default text settings that a subtree inherits.
//
//   TextStyle base{.color = black, .fontSize = 14.0};
//   base.merge(TextStyle{.color = white});   // white, 14.0: properties set on the argument win
#pragma once

#include <optional>
#include <string>

#include "color.h"

namespace qv::ui {

// How text that does not fit is shown.
enum class TextOverflow { clip, fade, ellipsis, visible };

struct TextStyle {
  std::optional<Color> color = {};
  std::optional<std::string> fontFamily = {};
  std::optional<double> fontSize = {};
  std::optional<int> fontWeight = {};  // 100..900, 400 regular, 700 bold
  std::optional<bool> italic = {};

  // This style with every property that `other` sets replaced by other's value.
  TextStyle merge(const TextStyle& other) const;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The inherited text settings of a subtree: style, wrapping, overflow and line limit.
struct TextDefaults {
  TextStyle style = {};
  bool softWrap = true;
  TextOverflow overflow = TextOverflow::clip;
  std::optional<int> maxLines = {};

  friend bool operator==(const TextDefaults&, const TextDefaults&) = default;
};

}  // namespace qv::ui
