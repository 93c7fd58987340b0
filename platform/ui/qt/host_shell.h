// runHost: the desktop host shell. It starts Qt, calls the application's entry point (which hands its
// root view over with runApp), opens the one window and runs until the window is closed.
#pragma once

namespace qv::ui {

// Returns the process exit code. Without a display (no DISPLAY or WAYLAND_DISPLAY, and no
// QT_QPA_PLATFORM chosen) it says so on standard error, names xvfb-run as a way to get one, and returns 1.
// An entry point that throws or records no root view also ends with a message and 1.
int runHost(int argc, char** argv, void (*entryPoint)());

}  // namespace qv::ui
