// Test support: what an operation throws, as a text to compare.
#pragma once

#include <string>
#include <utility>

namespace qv::test {

// The message of the error of type E that `run` throws, or `none` when it throws nothing. An error of
// another type passes on, so the test fails with it.
template <typename E, typename F>
std::string errorOf(F&& run, std::string none = "<none>") {
  try {
    std::forward<F>(run)();
  } catch (const E& e) {
    return e.what();
  }
  return none;
}

}  // namespace qv::test
