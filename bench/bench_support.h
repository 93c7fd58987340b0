// What the bench programs share: wall-clock timing and the process's memory figures.
#pragma once

#include <chrono>
#include <fstream>
#include <string>

namespace qv::bench {

using Clock = std::chrono::steady_clock;

// Seconds from `start` until now.
inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A memory field of /proc/self/status in bytes: "VmRSS" (resident now) or "VmHWM" (peak); 0 when absent.
inline double statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = field + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) * 1024.0;
  }
  return 0;
}

}  // namespace qv::bench
