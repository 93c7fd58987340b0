// Named loggers with numeric levels and listeners. The root threshold is info (800): records below it are
// dropped. With no listener attached a record goes nowhere, which is how the program runs.
//
//   auto& log = qv::Logger::get("QVPaths");
//   log.config("home: /home/me");            // level 700: dropped at the default threshold
//   auto id = qv::Logger::addListener([](const qv::LogRecord& r) { ... });
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qv {

namespace LogLevel {
inline constexpr int config = 700;
inline constexpr int info = 800;
inline constexpr int warning = 900;
inline constexpr int severe = 1000;
}  // namespace LogLevel

struct LogRecord {
  std::string loggerName;
  int level;
  std::string message;
};

class Logger {
 public:
  using Listener = std::function<void(const LogRecord&)>;

  // The process-wide logger of that name, made on first use.
  static Logger& get(const std::string& name);

  const std::string& name() const noexcept { return name_; }
  // Passes the record to every listener when `level` is at or above the root threshold.
  void log(int level, const std::string& message) const;
  void config(const std::string& message) const { log(LogLevel::config, message); }
  void info(const std::string& message) const { log(LogLevel::info, message); }

  // The root threshold, info by default. The program keeps it and attaches no listener, so its records go
  // nowhere; the threshold and the listeners are how whoever hosts the code (the tests do) sees them.
  static int rootLevel();
  static void setRootLevel(int level);
  // Listeners see every record that passes the threshold; the id removes the listener again.
  static std::size_t addListener(Listener listener);
  static void removeListener(std::size_t id);

  explicit Logger(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

}  // namespace qv
