/*
 * A QAbstractButton that puts an already rendered child in a horizontal layout and paints a
 * stadium behind it. Padding and minimum height are resolved once, in the constructor. Background,
 * cursor and the hover or press veil are resolved again from the current WidgetStates on each
 * paint, enter or leave. A click runs the stored action through runPressAction.
 */
#include "filled_button_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iostream>

#include "../src/press_action.h"
#include "qt_color.h"

namespace qv::ui {

namespace {

// Rounds to whole pixels, half away from zero, so 20.5 gives 21. NaN, infinities and non-positive
// values give 0.
int toPixels(double v) { return std::isfinite(v) && v > 0.0 ? static_cast<int>(std::lround(v)) : 0; }

Qt::CursorShape toCursorShape(MouseCursor cursor) {
  switch (cursor) {
    case MouseCursor::click:
      return Qt::PointingHandCursor;
    case MouseCursor::forbidden:
      return Qt::ForbiddenCursor;
    case MouseCursor::basic:
      break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

FilledButtonWidget::FilledButtonWidget(ButtonStyle style, std::function<void()> onPressed, QWidget* child,
                                       QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)), onPressed_(std::move(onPressed)) {
  // An empty action disables the button, which also puts the disabled state into states() for
  // style resolution.
  setEnabled(static_cast<bool>(onPressed_));
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  // Resolved once with the states at construction, so the padding does not follow later hover or
  // press changes.
  const EdgeInsets pad = style_.padding ? style_.padding->resolve(states()) : EdgeInsets{};
  layout->setContentsMargins(toPixels(pad.left), toPixels(pad.top), toPixels(pad.right),
                             toPixels(pad.bottom));
  layout->setSpacing(0);
  if (child) {
    // The content is drawn only; presses belong to the button.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(child, 0, Qt::AlignCenter);
  }
  if (style_.minimumHeight) setMinimumHeight(toPixels(style_.minimumHeight->resolve(states())));
  applyCursor();
  // The error stream is handed over so that a failing action is reported on standard error; the
  // result is not used here.
  connect(this, &QAbstractButton::clicked, this, [this] { runPressAction(onPressed_, std::cerr); });
}

QSize FilledButtonWidget::sizeHint() const {
  QSize s = layout()->totalSizeHint();
  // Grows the layout's hint to the minimum size, so a minimumHeight from the style is never
  // undercut.
  return s.expandedTo(minimumSize());
}

// Same as sizeHint, so layouts cannot squeeze the button below its content.
QSize FilledButtonWidget::minimumSizeHint() const { return sizeHint(); }

WidgetStates FilledButtonWidget::states() const {
  WidgetStates s;
  if (!isEnabled()) s.insert(WidgetState::disabled);
  if (isDown()) s.insert(WidgetState::pressed);
  if (underMouse()) s.insert(WidgetState::hovered);
  if (hasFocus()) s.insert(WidgetState::focused);
  return s;
}

void FilledButtonWidget::applyCursor() {
  if (style_.mouseCursor) setCursor(toCursorShape(style_.mouseCursor->resolve(states())));
}

void FilledButtonWidget::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // The cursor is resolved again on enter and leave because it may depend on the hovered state;
  // update() repaints the veil.
  applyCursor();
  update();
}

void FilledButtonWidget::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  applyCursor();
  update();
}

void FilledButtonWidget::paintEvent(QPaintEvent*) {
  const WidgetStates s = states();
  QColor fill =
      style_.backgroundColor ? toQColor(style_.backgroundColor->resolve(s)) : QColor(Qt::transparent);
  // The toolkit's own feedback: a light veil of the foreground colour while hovered or pressed.
  if (style_.foregroundColor && (s.count(WidgetState::pressed) || s.count(WidgetState::hovered))) {
    const QColor veil = toQColor(style_.foregroundColor->resolve(s));
    // Pressed wins over hovered. Each channel moves towards the foreground by k, while the fill's
    // alpha is kept. A white fill under a black foreground becomes 0.88 when pressed and 0.92 when
    // hovered.
    const double k = s.count(WidgetState::pressed) ? 0.12 : 0.08;
    fill = QColor::fromRgbF(static_cast<float>(fill.redF() * (1 - k) + veil.redF() * k),
                            static_cast<float>(fill.greenF() * (1 - k) + veil.greenF() * k),
                            static_cast<float>(fill.blueF() * (1 - k) + veil.blueF() * k), fill.alphaF());
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect());
  // A radius of half the height gives semicircular ends.
  const double radius = r.height() / 2.0;
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  painter.fillPath(path, fill);
}

}  // namespace qv::ui
