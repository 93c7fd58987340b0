// platform_ui_qt: the Qt 6 Widgets renderer of the window toolkit: render() turns a built tree into
// widgets, Window is the application's one window, runHost the desktop host shell, toQColor the colour
// conversion.
#pragma once

#include "../../../qt/host_shell.h"
#include "../../../qt/qt_color.h"
#include "../../../qt/renderer.h"
#include "../../../qt/window.h"
#include "ui.h"
