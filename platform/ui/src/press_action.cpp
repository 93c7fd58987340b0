/*
 * Runs a press action and turns any exception into one reported line and a false result.
 */
#include "press_action.h"

#include <exception>
#include <ostream>

#include "pkg_core/pkg_core.h"

namespace qv::ui {

bool runPressAction(const std::function<void()>& action, std::ostream& report) {
  // An empty action counts as a normal end.
  if (!action) return true;
  try {
    action();
    return true;
  } catch (const Error& e) {
    report << e.toString() << std::endl;
  } catch (const std::exception& e) {
    report << e.what() << std::endl;
  } catch (...) {
    report << "Unknown error" << std::endl;
  }
  return false;
}

}  // namespace qv::ui
