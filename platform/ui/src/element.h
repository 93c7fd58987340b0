// Element: one place in the built tree. Inflating a view builds every StatelessView and StatefulView
// down to primitives, so the result is what the renderer draws, and what tests inspect without a window.
//
//   auto root = ui::Element::inflate(ui::make<MyView>(), ui::BuildContext());
//   for (const ui::Text* t : root->findAll<ui::Text>()) ...
#pragma once

#include <memory>
#include <vector>

#include "build_context.h"
#include "view.h"

namespace qv::ui {

class Element {
 public:
  // Builds `view` in `context`, and all of its descendants. Throws qv::StateError when a view builds null
  // and passes on whatever a build throws.
  static std::unique_ptr<Element> inflate(ViewPtr view, const BuildContext& context);

  const View& view() const noexcept { return *view_; }
  const ViewPtr& viewPtr() const noexcept { return view_; }
  const BuildContext& context() const noexcept { return context_; }
  // A composite has one child (what it built); a primitive one per child view.
  const std::vector<std::unique_ptr<Element>>& children() const noexcept { return children_; }

  // The first primitive at or below this element (a composite stands for it).
  const Element& primitive() const;

  // Every element at or below this one whose view is a T, in pre-order.
  template <class T>
  std::vector<const Element*> findElements() const {
    std::vector<const Element*> out;
    visit([&out](const Element& e) {
      if (dynamic_cast<const T*>(&e.view())) out.push_back(&e);
    });
    return out;
  }
  // Every view at or below this element that is a T, in pre-order.
  template <class T>
  std::vector<const T*> findAll() const {
    std::vector<const T*> out;
    for (const Element* e : findElements<T>()) out.push_back(dynamic_cast<const T*>(&e->view()));
    return out;
  }

 private:
  Element(ViewPtr view, BuildContext context) : view_(std::move(view)), context_(std::move(context)) {}
  template <class F>
  void visit(F&& f) const {
    std::vector<const Element*> stack{this};
    while (!stack.empty()) {
      const Element* e = stack.back();
      stack.pop_back();
      f(*e);
      for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(it->get());
    }
  }

  ViewPtr view_;
  BuildContext context_;
  std::unique_ptr<State> state_;  // for a StatefulView
  std::vector<std::unique_ptr<Element>> children_;
};

}  // namespace qv::ui
