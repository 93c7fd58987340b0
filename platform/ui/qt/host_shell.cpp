/*
 * Runs the application on Qt: checks for a display and creates QApplication. It then calls the
 * entry point, takes the root view that call recorded, and shows it in a Window until the event
 * loop ends. Each step that can fail writes a message to standard error and returns 1.
 */
#include "host_shell.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "../src/press_action.h"
#include "../src/run_app.h"
#include "window.h"

namespace qv::ui {

namespace {

bool hasDisplay() {
#if defined(__APPLE__) || defined(_WIN32)
  return true;
#else
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  // Any of the three counts when it is set to a non-empty value; on macOS and Windows a display is
  // assumed.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#endif
}

}  // namespace

int runHost(int argc, char** argv, void (*entryPoint)()) {
  if (!hasDisplay()) {
    std::cerr << "No display found: DISPLAY is not set.\n"
                 "Start the program under a virtual display, for example: xvfb-run -a "
              << (argc > 0 ? argv[0] : "quarlo_merge") << "\n";
    return 1;
  }
  // The QApplication is created before anything that builds widgets, such as the Window below.
  QApplication app(argc, argv);
  if (!runPressAction(entryPoint, std::cerr)) return 1;
  ViewPtr root = takeRootView();
  if (!root) {
    std::cerr << "The application started no view.\n";
    return 1;
  }
  std::unique_ptr<Window> window;
  // Window construction is guarded like the entry point: if it throws, runHost returns 1 and
  // window is never used.
  if (!runPressAction([&] { window = std::make_unique<Window>(root); }, std::cerr)) return 1;
  window->show();
  return app.exec();
}

}  // namespace qv::ui
