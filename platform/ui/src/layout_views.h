// The layout views: Padding, SizedBox, ConstrainedBox, Center, Row, Column and IgnorePointer (the
// pointer blocker). Each is a primitive that the renderer lays out; a null child stands for none.
#pragma once

#include <optional>
#include <vector>

#include "geometry.h"
#include "view.h"

namespace qv::ui {

namespace detail {
inline std::vector<ViewPtr> childList(const ViewPtr& child) {
  return child ? std::vector<ViewPtr>{child} : std::vector<ViewPtr>{};
}
}  // namespace detail

// Insets its child by `padding`.
class Padding : public PrimitiveView {
 public:
  Padding(EdgeInsets padding, ViewPtr child) : padding(padding), child(std::move(child)) {}
  std::vector<ViewPtr> children() const override { return detail::childList(child); }
  const EdgeInsets padding;
  const ViewPtr child;
};

// A box of the given width and height; an absent dimension follows the child.
class SizedBox : public PrimitiveView {
 public:
  SizedBox(std::optional<double> width, std::optional<double> height, ViewPtr child = nullptr)
      : width(width), height(height), child(std::move(child)) {}
  std::vector<ViewPtr> children() const override { return detail::childList(child); }
  const std::optional<double> width;
  const std::optional<double> height;
  const ViewPtr child;
};

// Keeps its child within `constraints`.
class ConstrainedBox : public PrimitiveView {
 public:
  ConstrainedBox(BoxConstraints constraints, ViewPtr child)
      : constraints(constraints), child(std::move(child)) {}
  std::vector<ViewPtr> children() const override { return detail::childList(child); }
  const BoxConstraints constraints;
  const ViewPtr child;
};

// Centres its child in the space it is given.
class Center : public PrimitiveView {
 public:
  explicit Center(ViewPtr child) : child(std::move(child)) {}
  std::vector<ViewPtr> children() const override { return detail::childList(child); }
  const ViewPtr child;
};

enum class MainAxisAlignment { start, center, end };
enum class CrossAxisAlignment { start, center, end };
// max takes all the room along the main axis; min only what the children need.
enum class MainAxisSize { min, max };

struct FlexProps {
  std::vector<ViewPtr> children = {};
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
  MainAxisSize mainAxisSize = MainAxisSize::max;
};

// Children side by side, left to right.
class Row : public PrimitiveView {
 public:
  explicit Row(FlexProps props) : props(std::move(props)) {}
  std::vector<ViewPtr> children() const override { return props.children; }
  const FlexProps props;
};

// Children one below the other.
class Column : public PrimitiveView {
 public:
  explicit Column(FlexProps props) : props(std::move(props)) {}
  std::vector<ViewPtr> children() const override { return props.children; }
  const FlexProps props;
};

// With `ignoring` true its subtree gets no pointer input; with false input passes unchanged.
class IgnorePointer : public PrimitiveView {
 public:
  IgnorePointer(bool ignoring, ViewPtr child) : ignoring(ignoring), child(std::move(child)) {}
  std::vector<ViewPtr> children() const override { return detail::childList(child); }
  const bool ignoring;
  const ViewPtr child;
};

}  // namespace qv::ui
