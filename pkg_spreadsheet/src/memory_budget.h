// MemoryBudget: the memory one reading may hold at once (a workbook decoded and turned into sheets, or a
// delimited text read into its sheet), and what the structures of a reading cost. Every stage takes its
// share before it allocates and gives it back once the memory is freed, so that a file past the budget is
// refused before its cells, texts or trees exist.
//
//   qv::detail::MemoryBudget memory(qv::detail::memoryBudgetFor(fileBytes));
//   if (!memory.take(cells * qv::detail::kSheetCellBytes)) throw ...;   // nothing taken on failure
//   memory.give(bytes);                                                // once freed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "decoder/models/spreadsheet_table.h"
#include "limits.h"
#include "vo/style.h"

namespace qv::detail {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t limit) noexcept : limit_(limit) {}

  std::uint64_t limit() const noexcept { return limit_; }
  // What is taken now, and the most that was ever taken at once.
  std::uint64_t held() const noexcept { return held_; }
  std::uint64_t peak() const noexcept { return peak_; }
  // What may still be taken.
  std::uint64_t room() const noexcept { return limit_ - held_; }

  // Takes `bytes`; false, with nothing taken, when they do not fit.
  [[nodiscard]] bool take(std::uint64_t bytes) noexcept {
    if (bytes > limit_ - held_) return false;
    held_ += bytes;
    if (held_ > peak_) peak_ = held_;
    return true;
  }
  // Gives back `bytes` taken before (never more than is held).
  void give(std::uint64_t bytes) noexcept { held_ -= bytes < held_ ? bytes : held_; }

 private:
  std::uint64_t limit_;
  std::uint64_t held_ = 0;
  std::uint64_t peak_ = 0;
};

// What the structures of a reading cost, as allocated on the 64-bit targets.

// A text's characters live in the text itself up to its inline capacity; a longer one takes a block of its
// length, its closing NUL and the allocator's header.
inline const std::size_t kInlineTextCapacity = std::string().capacity();
inline std::uint64_t textHeapBytes(std::size_t length) noexcept {
  return length <= kInlineTextCapacity ? 0 : (std::uint64_t{length} + 1 + 8 + 15) / 16 * 16;
}

// A decoded cell: its value and its style reference.
inline constexpr std::uint64_t kDecodedCellBytes = sizeof(CellValue) + sizeof(StyleRef);
// A decoded row: its values and its style references, counted twice for the spare room of the lists of
// rows that hold them.
inline constexpr std::uint64_t kDecodedRowBytes =
    2 * (sizeof(std::vector<CellValue>) + sizeof(std::vector<StyleRef>));
// `rows` decoded rows holding `cells` cells in all: what decoding charges and building the sheet gives back.
constexpr std::uint64_t decodedRowsBytes(std::uint64_t rows, std::uint64_t cells) noexcept {
  return rows * kDecodedRowBytes + cells * kDecodedCellBytes;
}
// The memory a decoded value's text takes beside the value; 0 for a value that is not a text.
inline std::uint64_t textHeapBytes(const CellValue& value) noexcept {
  const auto* text = std::get_if<std::string>(&value);
  return text ? textHeapBytes(text->size()) : 0;
}

// A cell of a sheet: its text. A style row holds an explicit style only up to its last one that is not the
// default, so a sheet read from a delimited text holds none.
inline constexpr std::uint64_t kSheetCellBytes = sizeof(std::string);
inline constexpr std::uint64_t kSheetStyleBytes = sizeof(Style);
// A row of a sheet: its list of texts and its style row, counted twice for the spare room of the lists of
// rows that hold them.
inline constexpr std::uint64_t kSheetRowBytes = 2 * (sizeof(std::vector<std::string>) + sizeof(StyleRow));

}  // namespace qv::detail
