// Renders the application's window offscreen and saves it as a PNG: screenshot <out.png> [width height].
#include <QApplication>
#include <QPixmap>
#include <cstdlib>
#include <iostream>

#include "app/src/main.h"
#include "platform/ui/ui_qt.h"

int main(int argc, char** argv) {
  // Only the output path, or the path with both width and height, is accepted; exit code 2 marks
  // bad arguments and 1 a failed write.
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: " << argv[0] << " <out.png> [width height]\n";
    return 2;
  }
  int width = 0;
  int height = 0;
  if (argc == 4) {
    // atoi gives 0 for text that is not a number, so such arguments fail the range check below.
    width = std::atoi(argv[2]);
    height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || width > 10000 || height > 10000) {
      std::cerr << "screenshot: width and height must be whole numbers from 1 to 10000\n";
      return 2;
    }
  }
  // The platform is set before QApplication is built, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::main();
  qv::ui::Window window(qv::ui::takeRootView());
  if (argc == 4) window.resize(width, height);
  window.show();
  // Pending events are handled once so the show and resize take effect before grab copies the
  // window.
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::cerr << "screenshot: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << argv[1] << "\n";
  return 0;
}
