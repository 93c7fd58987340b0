// The view model: a View is an immutable description of part of the screen. Three kinds exist:
//  - PrimitiveView: a view the renderer draws itself (text, padding, button, ...), with child views;
//  - StatelessView: builds another view from the context (build(context));
//  - StatefulView: creates a State once, whose build(context) gives the view; the State lives as long as
//    the view's place in the tree.
// Views are shared as ViewPtr (shared pointers to const).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "build_context.h"

namespace qv::ui {

class View;
using ViewPtr = std::shared_ptr<const View>;

// An identity key that compares by value.
struct Key {
  std::variant<bool, std::int64_t, std::string> value;
  friend bool operator==(const Key&, const Key&) = default;
};

class View {
 public:
  explicit View(std::optional<Key> key = std::nullopt) : key_(std::move(key)) {}
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::optional<Key>& key() const noexcept { return key_; }

 private:
  std::optional<Key> key_;
};

class PrimitiveView : public View {
 public:
  using View::View;
  // The child views, in drawing order.
  virtual std::vector<ViewPtr> children() const { return {}; }
  // The context the children build in; the default hands the own context on unchanged.
  virtual BuildContext childContext(const BuildContext& context) const { return context; }
};

class StatelessView : public View {
 public:
  using View::View;
  // The view this one stands for in `context`. Must not return null.
  virtual ViewPtr build(const BuildContext& context) const = 0;
};

class StatefulView;

class State {
 public:
  virtual ~State();
  // The view this state's view stands for in `context`. Must not return null.
  virtual ViewPtr build(const BuildContext& context) = 0;

 protected:
  // The view that created this state.
  const StatefulView& view() const { return *view_; }

 private:
  friend class Element;
  std::shared_ptr<const StatefulView> view_;
};

class StatefulView : public View {
 public:
  using View::View;
  // A new state for this view; called once per place in the tree.
  virtual std::unique_ptr<State> createState() const = 0;
};

// The usual way to make a view: ui::make<Text>("hello").
template <class T, class... Args>
std::shared_ptr<const T> make(Args&&... args) {
  return std::make_shared<const T>(std::forward<Args>(args)...);
}

}  // namespace qv::ui
