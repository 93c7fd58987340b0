// What the bench programs share: wall-clock timing, the process's memory figures, and a console that
// only counts what is written to it.
#pragma once

#include <chrono>
#include <cstddef>
#include <fstream>
#include <streambuf>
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

// A stream buffer that keeps only the number of characters written to it: the console lines are
// formatted and dropped, so a run times the merge and not the terminal.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++count;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
};

}  // namespace qv::bench
