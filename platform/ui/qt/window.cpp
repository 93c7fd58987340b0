/*
 * Builds the root view once, in the root context. The first AppShell found in pre-order supplies
 * the window title and the theme. That theme's surface colours paint the window background, and
 * the rendered widget tree fills a margin-free vertical layout.
 */
#include "window.h"

#include <QVBoxLayout>

#include "../src/page_views.h"
#include "qt_color.h"
#include "renderer.h"

namespace qv::ui {

Window::Window(ViewPtr root, QWidget* parent)
    : QWidget(parent), tree_(Element::inflate(std::move(root), BuildContext())) {
  const Theme* theme = &Theme::fallback();
  const auto shells = tree_->findElements<AppShell>();
  if (!shells.empty()) {
    const Element& shell = *shells.front();
    setWindowTitle(QString::fromStdString(dynamic_cast<const AppShell&>(shell.view()).props.title));
    // The home screen's element carries the shell's theme in its context; a shell without a home
    // keeps the fallback theme.
    if (!shell.children().empty()) theme = &shell.children().front()->context().theme();
  }
  QPalette p = palette();
  p.setColor(QPalette::Window, toQColor(theme->colorScheme.surface));
  p.setColor(QPalette::WindowText, toQColor(theme->colorScheme.onSurface));
  setPalette(p);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (QWidget* content = ui::render(*tree_, this)) layout->addWidget(content);
  resize(720, 480);
}

// The widgets refer to the tree; they go first.
Window::~Window() { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

}  // namespace qv::ui
