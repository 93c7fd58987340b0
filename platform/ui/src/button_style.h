// ButtonStyle: the look of a button, each property given per interaction state (StateProperty), every
// property optional so that styles layer (defaults, then the theme's style, then the button's own).
//
//   ButtonStyle s;
//   s.backgroundColor = StateProperty<Color>::all(primary);    // one value for every state
//   s.backgroundColor->resolve({WidgetState::pressed});        // primary
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "color.h"
#include "geometry.h"

namespace qv::ui {

// The interaction states a button can be in; several may hold at once.
enum class WidgetState { hovered, focused, pressed, disabled };
using WidgetStates = std::set<WidgetState>;

// The pointer shapes a view can ask for.
enum class MouseCursor { basic, click, forbidden };

// A value that depends on the interaction states.
template <class T>
class StateProperty {
 public:
  // The same value in every state.
  static StateProperty all(T value) {
    return StateProperty([value](const WidgetStates&) { return value; });
  }
  // A value computed from the states; `resolver` must be callable and cheap.
  static StateProperty resolveWith(std::function<T(const WidgetStates&)> resolver) {
    return StateProperty(std::move(resolver));
  }
  // The value for `states`.
  T resolve(const WidgetStates& states) const { return resolver_(states); }

 private:
  explicit StateProperty(std::function<T(const WidgetStates&)> resolver) : resolver_(std::move(resolver)) {}
  std::function<T(const WidgetStates&)> resolver_;
};

struct ButtonStyle {
  std::optional<StateProperty<Color>> backgroundColor = {};
  std::optional<StateProperty<Color>> foregroundColor = {};
  std::optional<StateProperty<Color>> iconColor = {};
  std::optional<StateProperty<MouseCursor>> mouseCursor = {};
  std::optional<StateProperty<EdgeInsets>> padding = {};
  std::optional<StateProperty<double>> minimumHeight = {};

  // This style with every property that `top` sets replaced by top's.
  ButtonStyle overriddenBy(const ButtonStyle& top) const;
};

}  // namespace qv::ui
