// Finds the distribution row that a store key matches, by three rules of decreasing strictness, over the
// list as the merge expands it:
//   1. the store text equals the key;
//   2. the store text contains the key from its last "(" on (the code in parentheses);
//   3. the store text contains the key before its last "(", trimmed (the name).
// Each rule is tried over the whole list, from row 0 (the header included), before the next one; the first
// row that satisfies it wins. The answer is always that of scanning the live rows in order.
//
// The merge only ever inserts copies of a matched row right before it, so every row of the list as read
// stands at the end of a block of identical copies. The finder keeps the block sizes in a Fenwick tree and
// the first block of each store text in a hash map, which makes a lookup by rule 1 cost O(log n) instead
// of a scan of the whole list. Whenever the list stops looking like that (another edit, a copy whose text
// differs from its original), it scans the live rows instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

// The cell at `column` of a row; a row without it raises qv::RangeError.
const std::string& cellAt(const std::vector<std::string>& row, std::size_t column);

class StoreFinder {
 public:
  using Rows = std::vector<std::vector<std::string>>;

  // The column of the distribution list that holds the store text.
  static constexpr std::size_t kStoreColumn = 2;

  // `rows` is the live list; it must outlive the finder.
  explicit StoreFinder(const Rows& rows);

  // The index of the first row that the key matches, or -1. Throws qv::RangeError when a row the search
  // reaches has no store column.
  std::int64_t find(const std::string& key);

  // Tells the finder that `copies` copies of the row at `at` (the last match) now stand before it.
  void noteInserted(std::int64_t at, std::int64_t copies);

  // The plain search over the live rows: the reference the finder always agrees with.
  static std::int64_t scan(const Rows& rows, const std::string& key);

 private:
  std::optional<std::size_t> firstBlock(const std::string& key) const;
  std::int64_t blockStart(std::size_t block) const;
  void add(std::size_t block, std::int64_t count);

  const Rows& rows_;
  bool tracking_ = true;                 // false: every search scans the live rows
  std::vector<std::string> texts_;       // store text of each block, in list order
  std::unordered_map<std::string, std::size_t> firstWithText_;
  std::vector<std::int64_t> tree_;       // Fenwick tree of block sizes
  std::size_t expectedRows_ = 0;
  std::optional<std::size_t> lastBlock_;
};

}  // namespace qv
