/*
 * Checks runPressAction with a table of actions. An action that finishes, or a null one, gives
 * true and no report. A throwing one gives false and one report line: type and message for
 * RangeError and Exception, what() for other standard exceptions, and Unknown error otherwise.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "pkg_core/pkg_core.h"
#include "platform/ui/ui.h"

namespace qv::ui {
namespace {

TEST(PressActionTest, RunsTheActionAndReportsWhatItThrows) {
  struct Case {
    std::function<void()> action;
    bool ok;
    std::string report;
  };
  const Case cases[] = {
      {[] {}, true, ""},
      {nullptr, true, ""},
      {[] { throw RangeError("Invalid row: -1 (resolved to -1)"); }, false,
       "RangeError: Invalid row: -1 (resolved to -1)\n"},
      {[] { throw Exception("boom"); }, false, "Exception: boom\n"},
      {[] { throw std::runtime_error("plain"); }, false, "plain\n"},
      {[] { throw 42; }, false, "Unknown error\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream report;
    EXPECT_EQ(runPressAction(c.action, report), c.ok);
    EXPECT_EQ(report.str(), c.report);
  }
}

}  // namespace
}  // namespace qv::ui
