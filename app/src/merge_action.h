// The expansion at the heart of the merge: the distribution list grows by the box counts, row by row, with
// a console line for every box-count row and for every labelled row.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/src/app_limits.h"
#include "app/src/expanding_list.h"

namespace qv {

class Sheet;

// Expands `list` by `boxCountRows` (a header, then one store per row: code with a leading character, name,
// count) and prints the progress lines on `console` as it goes. `path` chooses how the list is edited; both
// give the same lines, the same sheet and the same errors. Throws qv::RangeError for an unmatched store
// with a count of 1 or more, a list without a label column, a box-count row without a store code or a
// needed cell (naming the row), and a count past a limit of `limits` (naming the store and the limit);
// qv::UnsupportedError for a count that is not finite; qv::Exception when memory runs out. The lines
// before the error stay printed.
void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console, ExpandingList::Path path = ExpandingList::Path::blocks,
                       const MergeLimits& limits = kMergeLimits);

// Throws the qv::Exception that ends a merge whose input needs more memory than there is, naming `stage`.
[[noreturn]] void throwInputTooLarge(const std::string& stage);

}  // namespace qv
