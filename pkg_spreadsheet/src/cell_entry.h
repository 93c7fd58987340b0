// How a cell text enters a sheet, for the package's readers: the conversion itself, a cheap test that
// tells when the conversion cannot change a cell, and sheets built without the conversion pass when no
// cell can change.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sheet.h"

namespace qv::detail {

// A cell text as it enters a sheet: line breaks and tabs as entities, trimmed, one leading soft hyphen
// dropped.
std::string convertSpecialCharactersOnCell(std::string cell);
// False when the conversion certainly leaves `cell` unchanged (no tab or line break inside, and an ASCII
// character other than white space at each end). `noBreaksInside` skips the search inside, for a caller
// that knows the cell holds no tab or line break.
bool mayNeedConversion(std::string_view cell, bool noBreaksInside = false) noexcept;

class CheckedSheets {
 public:
  // The sheet that Sheet(name, data, style) builds, for a reader that has found with mayNeedConversion
  // that no cell of `data` can change on conversion; built without that pass.
  static std::shared_ptr<Sheet> make(std::string name, Sheet::Data data, Sheet::StyleTable style);
};

}  // namespace qv::detail
