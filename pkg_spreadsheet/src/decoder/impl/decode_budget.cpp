/*
 * Holds the running counts of one workbook read and builds its errors: setPlace records the member
 * and sheet that place() quotes into the memory messages, countSheet counts sheets against their
 * limit, and failMemory and failTree throw BudgetExceeded.
 */
#include "decode_budget.h"

namespace qv::detail {

DecodeBudget::DecodeBudget(const DecodeLimits& limits)
    : inflate_{limits.inflatedBytes, 0}, memory_(limits.memoryBytes), maxSheets_(limits.sheets) {}

void DecodeBudget::setPlace(std::string_view member, std::string_view sheet) {
  member_.assign(member);
  sheet_.assign(sheet);
}

std::string DecodeBudget::place() const {
  if (member_.empty() && sheet_.empty()) return "";
  std::string out = " (";
  // quoteInput quotes the name and cuts one past 100 characters, which keeps the message short.
  if (!member_.empty()) out += "member " + text::quoteInput(member_);
  if (!member_.empty() && !sheet_.empty()) out += ", ";
  if (!sheet_.empty()) out += "sheet " + text::quoteInput(sheet_);
  return out + ")";
}

void DecodeBudget::countSheet() {
  // Incremented before the test, so the limit itself is allowed: with a limit of 3 the fourth call
  // throws.
  if (++sheets_ > maxSheets_) {
    throw BudgetExceeded("Workbook is too large: more than " + std::to_string(maxSheets_) + " sheets");
  }
}

void DecodeBudget::failTree(std::string_view member) const {
  failMemory(" (member " + text::quoteInput(member) + ", its XML tree)");
}

void DecodeBudget::failMemory(const std::string& place) const {
  throw BudgetExceeded("Workbook is too large: reading it needs more than " +
                       std::to_string(memory_.limit()) + " bytes of memory" + place);
}

std::string DecodeBudget::outOfMemoryMessage() const {
  return "Workbook is too large for the memory available" + place();
}

}  // namespace qv::detail
