// How a cell text enters a sheet, for the package's readers: the conversion itself and a cheap test that
// tells when the conversion cannot change a cell.
#pragma once

#include <string>
#include <string_view>

namespace qv::detail {

// A cell text as it enters a sheet: line breaks and tabs as entities, trimmed, one leading soft hyphen
// dropped.
std::string convertSpecialCharactersOnCell(std::string cell);
// False when the conversion certainly leaves `cell` unchanged (no tab or line break inside, and an ASCII
// character other than white space at each end). `noBreaksInside` skips the search inside, for a caller
// that knows the cell holds no tab or line break.
bool mayNeedConversion(std::string_view cell, bool noBreaksInside = false) noexcept;

}  // namespace qv::detail
