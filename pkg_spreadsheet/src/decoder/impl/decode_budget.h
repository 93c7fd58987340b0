// DecodeBudget: what one reading of a workbook may still spend (bytes inflated, sheets, and the memory it
// holds at once: trees, cells, texts), with the errors that name the limit and where it ran out.
//
//   qv::detail::DecodeBudget budget(qv::detail::DecodeLimits::forInputSize(bytes.size()));
//   budget.setPlace("xl/worksheets/sheet1.xml", "Sheet1");
//   budget.charge(qv::detail::textHeapBytes(text.size()));   // throws qv::FormatException past the budget
//   budget.release(bytes);                                    // once those bytes are freed
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../../limits.h"
#include "../../memory_budget.h"
#include "limit_exceeded.h"
#include "pkg_core/pkg_core.h"
#include "zip_archive.h"

namespace qv::detail {

// A workbook past its memory budget or sheet limit. The message already names the member and sheet, so the
// places that cell errors gain are not added to it.
class BudgetExceeded : public LimitExceeded {
 public:
  using LimitExceeded::LimitExceeded;
};

class DecodeBudget {
 public:
  explicit DecodeBudget(const DecodeLimits& limits);

  // The member (and the sheet, when known) being read, named by the errors below; an empty member names
  // the sheet alone.
  void setPlace(std::string_view member, std::string_view sheet = {});
  // " (member 'm', sheet 's')", " (sheet 's')" or "" when nothing is being read.
  std::string place() const;

  // What ZipArchive::read may still inflate.
  InflateBudget& inflate() noexcept { return inflate_; }

  // Counts one more sheet; throws past the sheet limit.
  void countSheet();

  // Takes `bytes` of memory before they are allocated; throws past the memory budget, naming the place.
  void charge(std::uint64_t bytes) {
    if (!memory_.take(bytes)) failMemory(place());
  }
  // Gives back `bytes` charged before, once they are freed.
  void release(std::uint64_t bytes) noexcept { memory_.give(bytes); }

  // The memory budget itself: what is left for the next XML tree, the most held at once.
  const MemoryBudget& memory() const noexcept { return memory_; }

  // Throws the error for a tree of `member` that needed more than the memory left.
  [[noreturn]] void failTree(std::string_view member) const;

  // The message for an allocation that failed: the workbook is too large for the memory available.
  std::string outOfMemoryMessage() const;

 private:
  [[noreturn]] void failMemory(const std::string& place) const;

  InflateBudget inflate_;
  MemoryBudget memory_;
  std::int64_t maxSheets_;
  std::int64_t sheets_ = 0;
  std::string member_;
  std::string sheet_;
};

}  // namespace qv::detail
