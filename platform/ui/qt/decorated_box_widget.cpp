/*
 * Paints a BoxDecoration on a QWidget: first the fill in the decoration's shape, then a border
 * stroked inside the same outline. shapePath builds that outline for both passes. finiteOrZero
 * turns NaN, infinite and negative sizes into 0 before Qt sees them.
 */
#include "decorated_box_widget.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "qt_color.h"

namespace qv::ui {

namespace {

double finiteOrZero(double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; }

QPainterPath shapePath(const QRectF& r, const BoxDecoration& d) {
  QPainterPath path;
  if (d.shape == BoxShape::circle) {
    path.addEllipse(r);
  } else if (d.borderRadius) {
    // The radius is clamped to half the shorter side: a 100×20 box with radius 50 gets 10, which
    // gives fully round ends.
    const double radius = std::min(finiteOrZero(*d.borderRadius), std::min(r.width(), r.height()) / 2.0);
    path.addRoundedRect(r, radius, radius);
  } else {
    path.addRect(r);
  }
  return path;
}

}  // namespace

DecoratedBoxWidget::DecoratedBoxWidget(BoxDecoration decoration, QWidget* parent)
    : QWidget(parent), decoration_(std::move(decoration)) {}

void DecoratedBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF outer = QRectF(rect());
  if (decoration_.color) painter.fillPath(shapePath(outer, decoration_), toQColor(*decoration_.color));
  if (!decoration_.border) return;
  // Draws the border inside the box: the left side stands for all four, which is how borders are made here.
  const BorderSide& side = decoration_.border->left;
  const double width = finiteOrZero(side.width);
  if (side.style == BorderStyle::none || width == 0.0) return;
  QPen pen(toQColor(side.color));
  pen.setWidthF(width);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  BoxDecoration inner = decoration_;
  // The stroke is centred on its path, so the path is inset by half the width to keep the whole
  // stroke inside the widget. The radius shrinks by the same amount to stay concentric: width 2
  // and radius 2.5 give a path inset by 1 px with radius 1.5.
  if (inner.borderRadius) inner.borderRadius = std::max(0.0, finiteOrZero(*inner.borderRadius) - width / 2.0);
  painter.drawPath(shapePath(outer.adjusted(width / 2, width / 2, -width / 2, -width / 2), inner));
}

}  // namespace qv::ui
