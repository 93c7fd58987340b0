#include "pkg_spreadsheet/src/decoder/impl/decode_budget.h"

#include <algorithm>

namespace qv::detail {

DecodeBudget::DecodeBudget(const DecodeLimits& limits) : limits_(limits), inflate_{limits.inflatedBytes, 0} {}

void DecodeBudget::setPlace(std::string_view member, std::string_view sheet) {
  member_.assign(member);
  sheet_.assign(sheet);
}

std::string DecodeBudget::place() const {
  if (member_.empty()) return "";
  std::string out = " (member '" + member_ + "'";
  if (!sheet_.empty()) out += ", sheet '" + sheet_ + "'";
  return out + ")";
}

void DecodeBudget::countSheet() {
  if (++sheets_ > limits_.sheets) {
    throw BudgetExceeded("Workbook is too large: more than " + std::to_string(limits_.sheets) + " sheets");
  }
}

std::uint64_t DecodeBudget::treeRoom() const noexcept {
  const std::uint64_t left = tree_ < limits_.xmlTreeBytes ? limits_.xmlTreeBytes - tree_ : 0;
  return std::min(limits_.xmlTreeBytesPerMember, left);
}

void DecodeBudget::failTree(std::string_view member) const {
  const std::string name(member);
  if (limits_.xmlTreeBytesPerMember <= limits_.xmlTreeBytes - std::min(tree_, limits_.xmlTreeBytes)) {
    throw BudgetExceeded("XML of '" + name + "' is too large: its tree needs more than " +
                         std::to_string(limits_.xmlTreeBytesPerMember) + " bytes of memory");
  }
  throw BudgetExceeded("Workbook is too large: its XML trees need more than " +
                       std::to_string(limits_.xmlTreeBytes) + " bytes of memory (member '" + name + "')");
}

void DecodeBudget::failCells() const {
  throw BudgetExceeded("Workbook is too large: more than " + std::to_string(limits_.cells) +
                       " cells in its tables" + place());
}

void DecodeBudget::failText() const {
  throw BudgetExceeded("Workbook is too large: more than " + std::to_string(limits_.textBytes) +
                       " bytes of cell text" + place());
}

std::string DecodeBudget::outOfMemoryMessage() const {
  return "Workbook is too large for the memory available" + place();
}

}  // namespace qv::detail
