/*
 * Keeps every logger, listener and the root threshold in one registry behind a single mutex. get
 * makes one logger per name and returns a reference that stays valid, since the map never erases
 * and holds each logger through a unique_ptr. log copies the listeners under the lock and calls
 * them after releasing it, so a listener may log, or add and remove listeners, without locking the
 * mutex twice.
 */
#include "logger.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Logger>> loggers;
  std::vector<std::pair<std::size_t, Logger::Listener>> listeners;
  std::size_t nextId = 1;
  int rootLevel = LogLevel::info;
};

// A function-local static is built on first use, so a logger used from another file's static
// initialiser finds the registry ready.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Logger& Logger::get(const std::string& name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto& slot = r.loggers[name];
  if (!slot) slot = std::make_unique<Logger>(name);
  return *slot;
}

void Logger::log(int level, const std::string& message) const {
  Registry& r = registry();
  std::vector<Listener> targets;
  {
    std::lock_guard lock(r.mutex);
    if (level < r.rootLevel || r.listeners.empty()) return;
    for (const auto& entry : r.listeners) targets.push_back(entry.second);
  }
  const LogRecord record{name_, level, message};
  for (const auto& listener : targets) listener(record);
}

int Logger::rootLevel() {
  std::lock_guard lock(registry().mutex);
  return registry().rootLevel;
}

void Logger::setRootLevel(int level) {
  std::lock_guard lock(registry().mutex);
  registry().rootLevel = level;
}

std::size_t Logger::addListener(Listener listener) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const std::size_t id = r.nextId++;
  r.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Logger::removeListener(std::size_t id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace qv
