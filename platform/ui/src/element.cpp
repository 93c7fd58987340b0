/*
 * Inflating turns a view into an element tree, recursively. A stateless view's build result
 * becomes its one child. A stateful view first creates its state, which then builds the one child.
 * A primitive's child views each become a child, built in the context the primitive derives for
 * them. A null view, a null build or state, or any other kind of view throws StateError.
 */
#include "element.h"

#include "pkg_core/pkg_core.h"

namespace qv::ui {

namespace {

ViewPtr checked(ViewPtr built) {
  if (!built) throw StateError("A view built nothing");
  return built;
}

}  // namespace

std::unique_ptr<Element> Element::inflate(ViewPtr view, const BuildContext& context) {
  if (!view) throw StateError("No view to build");
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<Element> e(new Element(view, context));
  if (auto stateless = std::dynamic_pointer_cast<const StatelessView>(view)) {
    e->children_.push_back(inflate(checked(stateless->build(context)), context));
  } else if (auto stateful = std::dynamic_pointer_cast<const StatefulView>(view)) {
    e->state_ = stateful->createState();
    if (!e->state_) throw StateError("A view created no state");
    // The state is given its view before its first build.
    e->state_->view_ = stateful;
    e->children_.push_back(inflate(checked(e->state_->build(context)), context));
  } else if (auto primitive = std::dynamic_pointer_cast<const PrimitiveView>(view)) {
    const BuildContext inner = primitive->childContext(context);
    // All children of one primitive share the same derived context; a null child throws "No view
    // to build".
    for (const ViewPtr& child : primitive->children()) e->children_.push_back(inflate(child, inner));
  } else {
    throw StateError("Unknown kind of view");
  }
  return e;
}

const Element& Element::primitive() const {
  const Element* e = this;
  while (!dynamic_cast<const PrimitiveView*>(&e->view())) e = e->children_.front().get();
  return *e;
}

}  // namespace qv::ui
