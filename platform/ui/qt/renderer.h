// render: turns a built element tree into Qt widgets. Every primitive view maps to one widget (or a small
// group); composites are drawn as what they built. Button presses run through runPressAction with the
// report going to standard error.
#pragma once

#include <QWidget>

#include "../src/element.h"

namespace qv::ui {

// A new widget tree for `element`, parented to `parent`. The element tree must outlive the widgets.
QWidget* render(const Element& element, QWidget* parent = nullptr);

// The Qt font family for a style's family name. A font asset of a package ("packages/<pkg>/<name>") or
// any family missing on the system falls back to the system font, a monospaced one for "...Mono" names.
QString resolveFontFamily(const std::string& family);

}  // namespace qv::ui
