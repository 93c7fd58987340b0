#include "app/src/main.h"

#include "app/src/my_app.h"
#include "platform/ui/ui.h"

namespace qv {

void main() { ui::runApp(MyApp::instance()); }

}  // namespace qv
