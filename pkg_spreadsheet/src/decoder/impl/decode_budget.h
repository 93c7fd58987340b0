// DecodeBudget: what one decoding may still spend over the whole workbook (bytes inflated, XML tree
// memory, sheets, cells, text bytes), with the errors that name the budget and where it ran out.
//
//   qv::detail::DecodeBudget budget(qv::detail::DecodeLimits::forInputSize(bytes.size()));
//   budget.setPlace("xl/worksheets/sheet1.xml", "Sheet1");
//   budget.addText(text.size());          // throws qv::FormatException past the text budget
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/impl/zip_archive.h"
#include "pkg_spreadsheet/src/limits.h"

namespace qv::detail {

// A workbook past one of its budgets. The message already names the member and sheet, so the places that
// cell errors gain are not added to it.
class BudgetExceeded : public FormatException {
 public:
  using FormatException::FormatException;
};

class DecodeBudget {
 public:
  explicit DecodeBudget(const DecodeLimits& limits);

  const DecodeLimits& limits() const noexcept { return limits_; }

  // The member (and the sheet, when known) being read, named by the errors below.
  void setPlace(std::string_view member, std::string_view sheet = {});
  // " (member 'm', sheet 's')" or "" when nothing is being read.
  std::string place() const;

  // What ZipArchive::read may still inflate.
  InflateBudget& inflate() noexcept { return inflate_; }

  // Counts one more sheet; throws past the sheet limit.
  void countSheet();

  // Counts `cells` more cells of decoded tables; throws past the workbook's cell budget.
  void addCells(std::int64_t cells) {
    cells_ += cells;
    if (cells_ > limits_.cells) failCells();
  }

  // Counts `bytes` more bytes of decoded text; throws past the workbook's text budget.
  void addText(std::uint64_t bytes) {
    if (bytes > limits_.textBytes - text_) failText();
    text_ += bytes;
  }

  // Room for the next member's XML tree: the per-member limit or what is left of the workbook's, whichever
  // is smaller.
  std::uint64_t treeRoom() const noexcept;
  // Records the tree memory a member took.
  void addTree(std::uint64_t bytes) noexcept { tree_ += bytes; }
  // Throws the error for a tree that needed more than treeRoom().
  [[noreturn]] void failTree(std::string_view member) const;

  // The message for an allocation that failed: the workbook is too large for the memory available.
  std::string outOfMemoryMessage() const;

 private:
  [[noreturn]] void failCells() const;
  [[noreturn]] void failText() const;

  DecodeLimits limits_;
  InflateBudget inflate_;
  std::int64_t sheets_ = 0;
  std::int64_t cells_ = 0;
  std::uint64_t text_ = 0;
  std::uint64_t tree_ = 0;
  std::string member_;
  std::string sheet_;
};

}  // namespace qv::detail
