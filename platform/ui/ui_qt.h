// platform_ui_qt: the Qt 6 Widgets renderer of the window toolkit: render() turns a built tree into
// widgets, Window is the application's one window, runHost the desktop host shell, toQColor the colour
// conversion.
#pragma once

#include "platform/ui/qt/host_shell.h"
#include "platform/ui/qt/qt_color.h"
#include "platform/ui/qt/renderer.h"
#include "platform/ui/qt/window.h"
#include "platform/ui/ui.h"
