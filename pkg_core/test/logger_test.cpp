/*
 * Checks that a listener gets only records at or above the root level and none after its removal.
 * Logger::get must give one instance per name.
 */
#include "pkg_core/src/logging/logger.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

TEST(Logger, ThresholdAndListeners) {
  std::vector<LogRecord> seen;
  const auto id = Logger::addListener([&](const LogRecord& r) { seen.push_back(r); });
  Logger::get("Colors").info("colors Invalid hex color #12");
  Logger::get("QVPaths").config("home: /x");  // below the info threshold
  Logger::setRootLevel(LogLevel::config);
  Logger::get("QVPaths").config("home: /y");
  Logger::setRootLevel(LogLevel::info);
  Logger::removeListener(id);
  Logger::get("Colors").info("after removal");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].loggerName, "Colors");
  // The info record carries the level number 800.
  EXPECT_EQ(seen[0].level, 800);
  EXPECT_EQ(seen[1].message, "home: /y");
  EXPECT_EQ(&Logger::get("Colors"), &Logger::get("Colors"));
}

}  // namespace
}  // namespace qv
