#include "pkg_spreadsheet/src/vo/index.h"

namespace qv {

void Index::clear() {
  rows.clear();
  columns.clear();
}

}  // namespace qv
