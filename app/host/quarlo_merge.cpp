// The host executable: the desktop shell that starts the application and opens its window.
#include "app/src/main.h"
#include "platform/ui/ui_qt.h"

int main(int argc, char** argv) { return qv::ui::runHost(argc, argv, &qv::main); }
