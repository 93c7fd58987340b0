/*
 * Empties the row and column label maps of an Index in place.
 */
#include "index.h"

namespace qv {

void Index::clear() {
  rows.clear();
  columns.clear();
}

}  // namespace qv
