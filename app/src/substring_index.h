// Finds the first of a list of texts that contains a given part, in time that does not grow with the list.
//
//   SubstringIndex index(texts);        // the index keeps its own copy of the texts
//   index.firstContaining("(1234)");    // the smallest i whose text contains "(1234)", or nothing
//
// A suffix array over the texts (joined by a separator that no part can hold) is built by induced sorting
// in O(n); a query finds the range of suffixes that start with the part by binary search and the
// leftmost of them by a range-minimum table, in O(|part| log n); the text that holds it comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class SubstringIndex {
 public:
  // Indexes `texts`. Throws qv::RangeError when they hold more than kMaxIndexedStoreBytes bytes.
  explicit SubstringIndex(const std::vector<std::string_view>& texts);

  // The index of the first text that contains `part`; every text contains the empty part.
  std::optional<std::size_t> firstContaining(std::string_view part) const;

 private:
  // Compares the suffix at `pos` with `part` over the part's length: <0, 0 (the suffix starts with it), >0.
  int compareAt(std::int32_t pos, std::string_view part) const;
  std::int32_t leftmost(std::size_t from, std::size_t to) const;  // smallest suffix in ranks [from, to)

  std::size_t count_;
  std::vector<std::uint16_t> symbols_;                   // byte + 1 per text byte, 0 after each text
  std::vector<std::int32_t> starts_;                     // where each text starts in symbols_
  std::vector<std::int32_t> suffixes_;                   // suffix start positions in suffix order
  std::vector<std::vector<std::int32_t>> blockMinimum_;  // [level][block]: minimum over 2^level blocks
};

}  // namespace qv
