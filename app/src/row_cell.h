// Reading one cell of a row of a sheet's table, with an error instead of a read past the row's end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

// The cell at `column` of a row; a row without it raises qv::RangeError.
const std::string& cellAt(const std::vector<std::string>& row, std::size_t column);

}  // namespace qv
