/*
 * When the text is wider than the label, draws the single line with a gradient pen that runs from
 * the text colour to transparent at the right edge. Text that fits is painted by QLabel unchanged.
 */
#include "fading_label.h"

#include <QLinearGradient>
#include <QPainter>

namespace qv::ui {

void FadingLabel::paintEvent(QPaintEvent* event) {
  const QRect area = contentsRect();
  if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
    QLabel::paintEvent(event);
    return;
  }
  // The fade covers about two characters' height of the right end.
  const int fade = std::min(area.width(), fontMetrics().height() * 2);
  const QColor ink = palette().color(foregroundRole());
  QColor clear = ink;
  clear.setAlpha(0);
  QLinearGradient gradient(area.right() - fade, 0, area.right(), 0);
  gradient.setColorAt(0.0, ink);
  gradient.setColorAt(1.0, clear);
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(QPen(QBrush(gradient), 1));
  painter.drawText(area, static_cast<int>(alignment() | Qt::TextSingleLine), text());
}

}  // namespace qv::ui
