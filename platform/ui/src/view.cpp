/*
 * Defines the out-of-line virtual destructors of View and State.
 */
#include "view.h"

namespace qv::ui {

View::~View() = default;
State::~State() = default;

}  // namespace qv::ui
