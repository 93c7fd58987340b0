// runPressAction: how the toolkit runs a button's press action. An exception escaping the action is
// caught and written to `report` as its text form on one line, so the window stays usable.
#pragma once

#include <functional>
#include <iosfwd>

namespace qv::ui {

// Calls `action` (nothing when it is empty). Returns true when it ended normally, false when it threw;
// a qv::Error is reported as its toString(), another std::exception as its what(), anything else as
// "Unknown error".
bool runPressAction(const std::function<void()>& action, std::ostream& report);

}  // namespace qv::ui
