// Finds the distribution row that a store key matches, by three rules of decreasing strictness:
//   1. the store text equals the key;
//   2. the store text contains the key from its last "(" on (the code in parentheses);
//   3. the store text contains the key before its last "(", trimmed (the name).
// Each rule is tried over the whole list, from row 0 (the header included), before the next one; the first
// row that satisfies it wins.
//
//   StoreFinder finder(rows);            // rows stay unchanged while the finder is used
//   finder.find("Store (1234)");         // the row, or nothing
//   StoreFinder::scan(rows, key);        // the same answer by a plain search, -1 for none
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

  // Indexes the store texts of `rows`, which must outlive the finder unchanged. Throws qv::RangeError
  // when a row has no store column.
  explicit StoreFinder(const Rows& rows);

  // The first row that the key matches. Rule 1 is a hash lookup; the answers of rules 2 and 3 are kept,
  // so each part of a key is searched for once.
  std::optional<std::size_t> find(const std::string& key);

  // The plain search over `rows`: the index of the first matching row, or -1. Throws qv::RangeError when
  // a row that the search reaches has no store column.
  static std::int64_t scan(const Rows& rows, const std::string& key);

 private:
  std::optional<std::size_t> firstContaining(const std::string& part);

  const Rows& rows_;
  std::unordered_map<std::string_view, std::size_t> firstWithText_;
  std::unordered_map<std::string, std::optional<std::size_t>> firstWithPart_;
};

}  // namespace qv
