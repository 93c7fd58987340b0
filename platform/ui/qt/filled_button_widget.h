// FilledButtonWidget: draws a FilledButton: a stadium in the resolved background colour around the child,
// with the resolved cursor; a click runs the press action through runPressAction.
#pragma once

#include <QAbstractButton>
#include <functional>

#include "../src/button_style.h"

namespace qv::ui {

class FilledButtonWidget : public QAbstractButton {
 public:
  // `child` may be null. An empty `onPressed` makes a disabled button.
  FilledButtonWidget(ButtonStyle style, std::function<void()> onPressed, QWidget* child,
                     QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  WidgetStates states() const;
  void applyCursor();

  ButtonStyle style_;
  std::function<void()> onPressed_;
};

}  // namespace qv::ui
