/*
 * Attaches a location to decoding errors: rethrowWithPlace catches the error in flight by type and
 * throws a new one of the same type carrying the place, and cellName spells a cell as column
 * letters then row.
 */
#include "error_place.h"

#include "column_letters.h"
#include "decode_budget.h"
#include "pkg_core/pkg_core.h"

namespace qv::detail {

void rethrowWithPlace(const std::string& place) {
  try {
    throw;
  } catch (const BudgetExceeded&) {
    throw;
  } catch (const LimitExceeded& e) {
    throw LimitExceeded(e.message() + " (" + place + ")");
  } catch (const FormatException& e) {
    throw FormatException(e.message() + " (" + place + ")");
  } catch (const RangeError& e) {
    throw RangeError(e.message() + " (" + place + ")");
  } catch (const StateError& e) {
    throw StateError(e.message(), e.place().empty() ? place : place + ", " + e.place());
  }
  throw;  // not reached: the try block always throws
}

std::string cellName(std::int64_t column, std::int64_t row) {
  return columnLetters(column) + std::to_string(row);
}

}  // namespace qv::detail
