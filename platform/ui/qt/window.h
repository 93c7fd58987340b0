// Window: the application's one window. It builds the root view, draws it with the renderer and keeps the
// built tree (and so every view state) for its own lifetime. The title is the AppShell's title.
#pragma once

#include <QWidget>
#include <memory>

#include "../src/element.h"

namespace qv::ui {

class Window : public QWidget {
 public:
  // Builds `root` in the toolkit's root context; passes on what the build throws.
  explicit Window(ViewPtr root, QWidget* parent = nullptr);
  ~Window() override;

  // The built tree the window shows.
  const Element& tree() const noexcept { return *tree_; }

 private:
  std::unique_ptr<Element> tree_;
};

}  // namespace qv::ui
