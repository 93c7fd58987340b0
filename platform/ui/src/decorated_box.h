// DecoratedBox: paints a BoxDecoration (fill, border, corner radius) behind its child.
#pragma once

#include <optional>

#include "color.h"
#include "view.h"

namespace qv::ui {

enum class BorderStyle { none, solid };
enum class BoxShape { rectangle, circle };

// One edge of a border. The default is the toolkit's default side: 1.0 wide, opaque black, solid.
struct BorderSide {
  Color color = Color(1.0, 0.0, 0.0, 0.0);
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;
  friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

struct Border {
  BorderSide left, top, right, bottom;
  // The same side on all four edges.
  static Border all(BorderSide side) { return Border{side, side, side, side}; }
  friend bool operator==(const Border&, const Border&) = default;
};

struct BoxDecoration {
  std::optional<Color> color = {};  // the fill
  std::optional<Border> border = {};
  std::optional<double> borderRadius =
      {};  // circular corners of this radius on all four corners; none = square
  BoxShape shape = BoxShape::rectangle;
};

class DecoratedBox : public PrimitiveView {
 public:
  DecoratedBox(BoxDecoration decoration, ViewPtr child = nullptr)
      : decoration(std::move(decoration)), child(std::move(child)) {}
  std::vector<ViewPtr> children() const override {
    return child ? std::vector<ViewPtr>{child} : std::vector<ViewPtr>{};
  }
  const BoxDecoration decoration;
  const ViewPtr child;
};

}  // namespace qv::ui
