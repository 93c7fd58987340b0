// Test support: the report of a walk over the allocation points of an operation (failing_allocator.h), for
// the out-of-memory tests: how far it went and how long it took, printed, and what it found, checked.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support/failing_allocator.h"

namespace qv::test {

// Prints the allocation points of the walk labelled `label` and the time it `took`; expects it to have
// gone through at least one point and to have found no fault.
inline void expectCleanWalk(const AllocationWalk& walk, const std::string& label,
                            std::chrono::steady_clock::duration took) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  std::printf("%s: %llu allocation points, %lld ms\n", label.c_str(),
              static_cast<unsigned long long>(walk.points), static_cast<long long>(ms));
  EXPECT_GT(walk.points, 0u) << label;
  EXPECT_EQ(walk.faults, std::vector<std::string>{}) << label;
}

}  // namespace qv::test
