// DecoratedBoxWidget: paints a BoxDecoration (fill, border, corner radius) behind its child.
#pragma once

#include <QWidget>

#include "../src/decorated_box.h"

namespace qv::ui {

class DecoratedBoxWidget : public QWidget {
 public:
  explicit DecoratedBoxWidget(BoxDecoration decoration, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BoxDecoration decoration_;
};

}  // namespace qv::ui
