/*
 * Turns an inflated Element tree into a Qt widget tree. render dispatches on the element's view: a
 * view that is not a PrimitiveView stands only for its first child. Each primitive becomes a
 * QWidget, mostly a plain container with a zero-spacing layout, a QLabel, a FilledButtonWidget, a
 * DecoratedBoxWidget or a QTreeWidget. Children are rendered with their new container as parent,
 * or with none when a layout adopts them afterwards. Sizes pass through toPixels, and text styles
 * through toQFont and applyTextStyle.
 */
#include "renderer.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "../include/platform/ui/ui.h"
#include "decorated_box_widget.h"
#include "fading_label.h"
#include "filled_button_widget.h"
#include "qt_color.h"

namespace qv::ui {

namespace {

// Logical pixels to Qt's; an unbounded size is Qt's largest widget size, NaN and negatives are 0.
int toPixels(double v) {
  if (std::isnan(v) || v <= 0.0) return 0;
  // For example, infinity gives QWIDGETSIZE_MAX, 12.5 gives 13 and −3 gives 0.
  return v >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : static_cast<int>(std::lround(v));
}

// A plain container whose one child fills it, inset by `margins`.
QWidget* wrap(QWidget* child, QWidget* parent, QMargins margins = {}) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(margins);
  layout->setSpacing(0);
  if (child) layout->addWidget(child);
  return box;
}

QWidget* renderChild(const Element& e, QWidget* parent) {
  // Only the first child is rendered; an element without children gives null.
  return e.children().empty() ? nullptr : render(*e.children().front(), parent);
}

QFont toQFont(const TextStyle& style) {
  QFont font;
  // A packaged family name is mapped to an installed font by resolveFontFamily.
  if (style.fontFamily) font.setFamily(resolveFontFamily(*style.fontFamily));
  if (style.fontSize && std::isfinite(*style.fontSize) && *style.fontSize > 0) {
    // Sizes round to whole pixels, with at least 1: 0.4 would round to 0 and becomes 1.
    // Non-positive or non-finite sizes keep Qt's default.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(*style.fontSize))));
  }
  // Clamped to Qt's weight range of 1 to 1000.
  if (style.fontWeight) font.setWeight(static_cast<QFont::Weight>(std::clamp(*style.fontWeight, 1, 1000)));
  if (style.italic) font.setItalic(*style.italic);
  return font;
}

void applyTextStyle(QWidget* w, const TextStyle& style) {
  w->setFont(toQFont(style));
  if (style.color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(*style.color));
    w->setPalette(p);
  }
  // Otherwise a text inside a button would take the button's text role instead.
  w->setForegroundRole(QPalette::WindowText);
}

QWidget* renderText(const Text& text, const Element& e, QWidget* parent) {
  const TextDefaults t = text.resolve(e.context());
  // Only a text that does not wrap and has fade overflow gets the fading label; table-mode labels
  // take this path.
  const bool fades = !t.softWrap && t.overflow == TextOverflow::fade;
  QLabel* label = fades ? new FadingLabel(QString::fromStdString(text.props.text), parent)
                        : new QLabel(QString::fromStdString(text.props.text), parent);
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, t.style);
  label->setWordWrap(t.softWrap);
  // maxLines only caps the height of wrapping text: 3 lines at 18 px line spacing allow at most 54
  // px. Text without wrapping is one line anyway.
  if (t.maxLines && *t.maxLines > 0 && t.softWrap) {
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * *t.maxLines);
  }
  // One line as wide as its text where there is room; where there is not, it is cut off.
  if (!t.softWrap) label->setMinimumWidth(1);
  return label;
}

Qt::Alignment crossAlignment(CrossAxisAlignment a, bool vertical) {
  switch (a) {
    case CrossAxisAlignment::start:
      // In a column the cross axis is horizontal, so start means left; in a row it is vertical, so
      // start means top.
      return vertical ? Qt::AlignLeft : Qt::AlignTop;
    case CrossAxisAlignment::end:
      return vertical ? Qt::AlignRight : Qt::AlignBottom;
    case CrossAxisAlignment::center:
      break;
  }
  return vertical ? Qt::AlignHCenter : Qt::AlignVCenter;
}

QWidget* renderFlex(const FlexProps& props, const Element& e, QWidget* parent, bool vertical) {
  auto* box = new QWidget(parent);
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const bool fill = props.mainAxisSize == MainAxisSize::max;
  // With a filling main axis the stretches place the children, which get no stretch themselves.
  // Start puts a stretch only after them, end only before them, and any other alignment on both
  // sides, which centres them.
  if (fill && props.mainAxisAlignment != MainAxisAlignment::start) layout->addStretch(1);
  for (const auto& child : e.children()) {
    layout->addWidget(render(*child, box), 0, crossAlignment(props.crossAxisAlignment, vertical));
  }
  if (fill && props.mainAxisAlignment != MainAxisAlignment::end) layout->addStretch(1);
  if (!fill) {
    // A flex that does not fill takes exactly its size hint on the main axis, while the cross axis
    // stays Preferred.
    box->setSizePolicy(vertical ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                       vertical ? QSizePolicy::Fixed : QSizePolicy::Preferred);
  }
  return box;
}

// Members nested deeper than this are shown folded ("{…}" or "[…]"): Qt's item views recurse over the
// item tree, and no one reads a tree that deep.
constexpr int kMaxJsonTreeDepth = 200;

QWidget* renderJsonTree(const JsonTreeView& view, const Element& e, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  const TextStyle& style = e.context().defaultTextStyle();
  tree->setFont(toQFont(style));
  if (style.color) {
    QPalette p = tree->palette();
    p.setColor(QPalette::Text, toQColor(*style.color));
    tree->setPalette(p);
  }
  tree->setColumnCount(2);
  tree->header()->hide();
  tree->setRootIsDecorated(true);
  // Filled without recursion: deep documents must not exhaust the stack.
  struct Pending {
    const nlohmann::ordered_json* value;
    QTreeWidgetItem* item;  // null for the root
    int depth;
  };
  // An explicit stack of parents replaces recursion. Each parent is taken once and its members are
  // appended in their own order, so the order of taking does not change the order shown.
  std::vector<Pending> pending{{&view.data, nullptr, 0}};
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    // A scalar at the root adds no items, so the tree stays empty.
    if (!p.value->is_structured()) continue;
    const bool isArray = p.value->is_array();
    std::size_t index = 0;
    for (auto it = p.value->begin(); it != p.value->end(); ++it, ++index) {
      // Array members are keyed by index as [0], [1], …; object members by their key.
      const QString key = isArray ? QStringLiteral("[%1]").arg(index) : QString::fromStdString(it.key());
      QStringList columns{key};
      // A structured member at level 200 or deeper (members of the root are level 1) is shown
      // folded and never pushed, so both the stack and Qt's item tree stop there.
      const bool folded = it->is_structured() && p.depth + 1 >= kMaxJsonTreeDepth;
      if (folded) {
        columns << (it->is_array() ? QStringLiteral("[…]") : QStringLiteral("{…}"));
      } else if (!it->is_structured()) {
        // Scalars show as compact JSON, so strings keep their quotes; the replace handler
        // substitutes invalid UTF-8 instead of throwing.
        columns << QString::fromStdString(
            it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      }
      // The root's members go straight into the tree widget, deeper members under their parent's
      // item.
      auto* item = p.item ? new QTreeWidgetItem(p.item, columns) : new QTreeWidgetItem(tree, columns);
      if (it->is_structured() && !folded) pending.push_back({&*it, item, p.depth + 1});
    }
  }
  tree->expandAll();
  tree->resizeColumnToContents(0);
  return tree;
}

QWidget* renderAppBar(const Element& e, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("appBar"));
  // Fixed 64 px height with 16 px side margins; the title, if any, takes the remaining width and
  // is centred vertically.
  bar->setFixedHeight(64);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(16, 0, 16, 0);
  if (QWidget* title = renderChild(e, bar)) layout->addWidget(title, 1, Qt::AlignVCenter);
  return bar;
}

QWidget* renderPage(const Element& e, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& child : e.children()) {
    const bool isBar = dynamic_cast<const AppBar*>(&child->view()) != nullptr;
    // App bars keep their height (stretch 0), and every other child shares the remaining height
    // (stretch 1).
    layout->addWidget(isBar ? renderAppBar(*child, page) : render(*child, page), isBar ? 0 : 1);
  }
  return page;
}

}  // namespace

QString resolveFontFamily(const std::string& family) {
  QString name = QString::fromStdString(family);
  // A name of the form "packages/<package>/<family>" is cut to what follows the second slash, so
  // "packages/p/SomeMono" becomes "SomeMono".
  if (name.startsWith(QStringLiteral("packages/"))) name = name.section(QLatin1Char('/'), 2);
  if (QFontDatabase::hasFamily(name)) return name;
  // A family that is not installed falls back to the system's fixed-width font when its name ends
  // in Mono, in any letter case, and to the general system font otherwise.
  if (name.endsWith(QStringLiteral("Mono"), Qt::CaseInsensitive)) {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QWidget* render(const Element& e, QWidget* parent) {
  const View& v = e.view();
  // Non-primitive views are only composites: their one rendered child stands in for them.
  if (!dynamic_cast<const PrimitiveView*>(&v)) return renderChild(e, parent);

  if (auto* text = dynamic_cast<const Text*>(&v)) return renderText(*text, e, parent);
  if (auto* padding = dynamic_cast<const Padding*>(&v)) {
    const EdgeInsets& p = padding->padding;
    // The padding becomes the container's layout margins.
    auto* box = wrap(nullptr, parent,
                     QMargins(toPixels(p.left), toPixels(p.top), toPixels(p.right), toPixels(p.bottom)));
    if (QWidget* child = renderChild(e, box)) box->layout()->addWidget(child);
    return box;
  }
  if (auto* sized = dynamic_cast<const SizedBox*>(&v)) {
    auto* box = wrap(nullptr, parent);
    if (QWidget* child = renderChild(e, box)) box->layout()->addWidget(child);
    // Only the given sides are fixed, and a side that is not given follows the child. With both
    // sides given, the box is also Fixed, so it takes exactly that size.
    if (sized->width) box->setFixedWidth(toPixels(*sized->width));
    if (sized->height) box->setFixedHeight(toPixels(*sized->height));
    if (sized->width && sized->height) box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
  }
  if (auto* constrained = dynamic_cast<const ConstrainedBox*>(&v)) {
    auto* box = wrap(nullptr, parent);
    if (QWidget* child = renderChild(e, box)) box->layout()->addWidget(child);
    const BoxConstraints& c = constrained->constraints;
    box->setMinimumSize(toPixels(c.minWidth), toPixels(c.minHeight));
    // The maximum never falls below the minimum: min 50 with max 30 yields a maximum of 50. An
    // infinite max becomes QWIDGETSIZE_MAX, which sets no limit.
    box->setMaximumSize(std::max(toPixels(c.maxWidth), toPixels(c.minWidth)),
                        std::max(toPixels(c.maxHeight), toPixels(c.minHeight)));
    return box;
  }
  if (dynamic_cast<const Center*>(&v)) {
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // A one-cell grid centres the child at its own size.
    if (QWidget* child = renderChild(e, box)) layout->addWidget(child, 0, 0, Qt::AlignCenter);
    return box;
  }
  if (auto* row = dynamic_cast<const Row*>(&v)) return renderFlex(row->props, e, parent, false);
  if (auto* column = dynamic_cast<const Column*>(&v)) return renderFlex(column->props, e, parent, true);
  if (auto* ignore = dynamic_cast<const IgnorePointer*>(&v)) {
    auto* box = wrap(nullptr, parent);
    if (QWidget* child = renderChild(e, box)) box->layout()->addWidget(child);
    // Mouse events pass through the container to whatever lies under it.
    if (ignore->ignoring) box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
  }
  if (auto* decorated = dynamic_cast<const DecoratedBox*>(&v)) {
    auto* box = new DecoratedBoxWidget(decorated->decoration, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* child = renderChild(e, box)) layout->addWidget(child);
    return box;
  }
  if (auto* button = dynamic_cast<const FilledButton*>(&v)) {
    // The child is rendered without a parent, and the button's layout adopts it. The style is
    // resolvedStyle for this element's context.
    return new FilledButtonWidget(button->resolvedStyle(e.context()), button->props.onPressed,
                                  renderChild(e, nullptr), parent);
  }
  if (auto* json = dynamic_cast<const JsonTreeView*>(&v)) return renderJsonTree(*json, e, parent);
  // Only a container is built: text styles reach Text and JSON trees through their element
  // contexts, not through Qt font inheritance.
  if (dynamic_cast<const DefaultTextStyle*>(&v)) return wrap(renderChild(e, nullptr), parent);
  if (dynamic_cast<const Page*>(&v)) return renderPage(e, parent);
  if (dynamic_cast<const AppBar*>(&v)) return renderAppBar(e, parent);
  if (dynamic_cast<const AppShell*>(&v)) {
    QWidget* home = renderChild(e, nullptr);
    return wrap(home, parent);
  }
  // A primitive the renderer does not know draws its children one below the other.
  auto* box = wrap(nullptr, parent);
  for (const auto& child : e.children()) box->layout()->addWidget(render(*child, box));
  return box;
}

}  // namespace qv::ui
