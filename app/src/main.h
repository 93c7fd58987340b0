// The application's entry point, called by the host shell.
#pragma once

namespace qv {

// Starts the window toolkit with the constant MyApp as the root view.
void main();

}  // namespace qv
