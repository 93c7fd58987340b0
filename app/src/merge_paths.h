// The expansion of the merge along a chosen edit path and under chosen limits, for the tests that hold the
// two paths to the same results and that try the limits at small sizes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app_limits.h"
#include "expanding_list.h"

namespace qv {

class Sheet;

namespace detail {

// expandByBoxCounts with the list edited along `path` and the counts held to `limits`; both paths give the
// same lines, the same sheet and the same errors.
void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console, ExpandingList::Path path,
                       const MergeLimits& limits = kMergeLimits);

}  // namespace detail
}  // namespace qv
