/*
 * Hands MyApp::instance() to ui::runApp; the host executable calls this through runHost.
 */
#include "main.h"

#include "my_app.h"
#include "platform/ui/ui.h"

namespace qv {

void main() { ui::runApp(MyApp::instance()); }

}  // namespace qv
