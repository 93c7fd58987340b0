#include "pkg_spreadsheet/src/decoder/impl/error_place.h"

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/impl/decode_budget.h"

namespace qv::detail {

void rethrowWithPlace(const std::string& place) {
  try {
    throw;
  } catch (const BudgetExceeded&) {
    throw;
  } catch (const FormatException& e) {
    throw FormatException(e.message() + " (" + place + ")");
  } catch (const RangeError& e) {
    throw RangeError(e.message() + " (" + place + ")");
  }
  throw;  // not reached: the try block always throws
}

std::string cellName(std::int64_t column, std::int64_t row) {
  std::string letters;
  for (std::int64_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

}  // namespace qv::detail
