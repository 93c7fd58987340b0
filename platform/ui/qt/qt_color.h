// Conversion of the toolkit's colour to Qt's.
#pragma once

#include <QColor>

#include "../src/color.h"

namespace qv::ui {

inline QColor toQColor(const Color& c) { return QColor::fromRgba(c.toArgb32()); }

}  // namespace qv::ui
