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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "substring_index.h"

namespace qv {

class StoreFinder {
 public:
  using Rows = std::vector<std::vector<std::string>>;

  // The column of the distribution list that holds the store text.
  static constexpr std::size_t kStoreColumn = 2;

  enum class Rule { text, code, name };
  struct Match {
    std::size_t row;
    Rule rule;
  };

  // Indexes the store texts of `rows`, which must outlive the finder unchanged. Throws qv::RangeError
  // when a row has no store column.
  explicit StoreFinder(const Rows& rows);

  // The first row that the key matches. Rule 1 is a hash lookup, and so is rule 2 for a code in
  // parentheses without parentheses inside; other parts use a substring index of the store texts. Each
  // index is built on the first key that needs it, and answers per key part are kept.
  std::optional<std::size_t> find(const std::string& key);
  // The same, with the rule that found the row.
  std::optional<Match> match(const std::string& key);

  // Lets rule 1 also find `row` by `text` (which must outlive the finder), unless an earlier row has it.
  void addText(std::string_view text, std::size_t row);

  // What a rule looks for in a store text: the key itself, its code part or its name part.
  static std::string partOf(Rule rule, const std::string& key);
  // True when `store` satisfies `rule` for the part that partOf gives.
  static bool satisfies(Rule rule, std::string_view store, std::string_view part);

  // The plain search over `rows`: the index of the first matching row, or -1. Throws qv::RangeError when
  // a row that the search reaches has no store column.
  static std::int64_t scan(const Rows& rows, const std::string& key);

 private:
  std::optional<std::size_t> firstContaining(const std::string& part);
  std::optional<std::size_t> searchFor(std::string_view part);

  const Rows& rows_;
  std::unordered_map<std::string_view, std::size_t> firstWithText_;
  // Each text of a store text from a "(" to the next ")", with no "(" between, to its first row.
  std::unordered_map<std::string_view, std::size_t> firstWithBracketed_;
  bool bracketedBuilt_ = false;
  std::unique_ptr<SubstringIndex> substrings_;  // built on first use
  std::unordered_map<std::string, std::optional<std::size_t>> firstWithPart_;
};

}  // namespace qv
