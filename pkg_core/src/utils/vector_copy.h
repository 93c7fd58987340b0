// Copies of vectors that stay sound when memory runs out partway: the copy frees what it took and the
// failure stays an ordinary std::bad_alloc, on every standard library.
#pragma once

#include <algorithm>
#include <vector>

namespace qv {

// A copy of `items` whose elements are built one by one into a vector that already owns its room: libc++
// 14's copy constructor of a vector keeps what it took when an element's copy throws. Each element is
// copy-constructed, so a text takes no more room than it needs.
template <class T>
std::vector<T> copyByConstruction(const std::vector<T>& items) {
  std::vector<T> copy;
  copy.reserve(items.size());
  copy.assign(items.begin(), items.end());
  return copy;
}

// A copy of `items` made by assigning into default-made elements, for element types whose copy
// constructor is unsound when memory runs out: gcc 12's std::variant crashes when copying its text throws,
// where assignment builds the new value before it touches the target. A text assigned into an empty one
// may take more room than it needs, so prefer copyByConstruction for other types.
template <class T>
std::vector<T> copyByAssignment(const std::vector<T>& items) {
  std::vector<T> copy(items.size());
  std::copy(items.begin(), items.end(), copy.begin());
  return copy;
}

}  // namespace qv
