// The merge: the distribution list grows by the box counts, row by row, with a console line for every
// box-count row and for every labelled row. runMerge is the whole merge on the fixed files, as the screen's
// button, the tests and the benches run it; expandByBoxCounts the expansion at its heart.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

class Sheet;

// Reads both inputs from assets/ under the working folder, prints its progress on standard output and
// writes assets/output_Sheet1.tsv. Catches nothing: an error ends the merge and nothing is written. Memory
// running out ends it with a qv::Exception saying that the input is too large.
void runMerge();

// Expands `list` by `boxCountRows` (a header, then one store per row: code with a leading character, name,
// count) and prints the progress lines on `console` as it goes. Throws qv::RangeError for an unmatched store
// with a count of 1 or more, a list without a label column, a box-count row without a store code or a
// needed cell (naming the row), and a count past a merge limit (naming the store and the limit);
// qv::UnsupportedError for a count that is not finite; qv::Exception when memory runs out. The lines
// before the error stay printed.
void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console);

}  // namespace qv
