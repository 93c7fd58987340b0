// FadingLabel: a one-line label whose text, when it is wider than the label, fades out towards the right
// edge instead of being cut off sharply.
#pragma once

#include <QLabel>

namespace qv::ui {

class FadingLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::ui
