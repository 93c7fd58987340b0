// Copies of vectors that stay sound when memory runs out partway.
#pragma once

#include <algorithm>
#include <vector>

namespace qv {

// A copy of `items`, made by assigning into default-made elements. When copying an element runs out of
// memory, the copy frees what it took and the failure stays an ordinary std::bad_alloc on every standard
// library: libc++ 14's copy constructor of a vector keeps what it took, and gcc 12's copy constructor of a
// std::variant crashes, where assignment builds the new value before it touches the target.
template <class T>
std::vector<T> copyByAssignment(const std::vector<T>& items) {
  std::vector<T> copy(items.size());
  std::copy(items.begin(), items.end(), copy.begin());
  return copy;
}

}  // namespace qv
