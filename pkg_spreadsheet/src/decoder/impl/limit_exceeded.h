// LimitExceeded: a workbook past one of the decoder's limits (member size, bytes inflated, rows, columns,
// sheets, memory). The decoder knows the member, sheet and cell; Spreadsheet::readSync, which knows the
// file, names it in front of the message.
#pragma once

#include "pkg_core/pkg_core.h"

namespace qv::detail {

class LimitExceeded : public FormatException {
 public:
  using FormatException::FormatException;
};

}  // namespace qv::detail
