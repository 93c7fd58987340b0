// The rows of one block of the expanding list whose copies differ from each other, as a sequence that
// takes insertions anywhere, finds a row by its place and finds the first row of given versions, each in
// O(log n) expected time (an implicit treap).
//
//   RowTree rows(BlockRow{"", 0});              // the block's own row
//   rows.insert(0, {"", 1}, {"", 2}, 3);        // before row 0: one row of version 1, two of version 2
//   rows.at(1).label = "Doos 2 van 4";
//   rows.firstOf(RowTree::bit(2));              // 1: the first row of version 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// A row of a block: the version of the block's row that it holds, and its own label ("": the label cell
// of that version).
struct BlockRow {
  std::string label;
  std::uint32_t version = 0;
};

class RowTree {
 public:
  explicit RowTree(BlockRow row);

  // The bit that stands for a version in a mask; versions from 63 on share the last bit.
  static std::uint64_t bit(std::uint32_t version) {
    return std::uint64_t{1} << (version < 63 ? version : 63);
  }

  std::size_t size() const;
  // The row at `offset` (< size()). Its version must not change.
  BlockRow& at(std::size_t offset);
  // Inserts before the row at `offset` (<= size()) `count` (>= 1) rows: `first`, then count - 1 of `later`.
  void insert(std::size_t offset, const BlockRow& first, const BlockRow& later, std::size_t count);
  // The offset of the first row whose version's bit is in `mask`, or size() when there is none.
  std::size_t firstOf(std::uint64_t mask) const;
  // Calls `visit(row)` for each row in order.
  template <typename Visit>
  void forEach(Visit&& visit) {
    walk(root_, visit);
  }

 private:
  struct Node {
    BlockRow row;
    std::uint32_t left = 0;  // 0: none
    std::uint32_t right = 0;
    std::uint32_t size = 1;
    std::uint32_t priority = 0;
    std::uint64_t mask = 0;  // the bits of the versions in the subtree
  };

  std::uint32_t add(const BlockRow& row);
  void update(std::uint32_t n);
  std::uint32_t merge(std::uint32_t a, std::uint32_t b);
  // Splits `n` into its first `k` rows and the rest.
  void split(std::uint32_t n, std::size_t k, std::uint32_t& first, std::uint32_t& rest);
  void fix(std::uint32_t n);  // updates a subtree bottom-up

  template <typename Visit>
  void walk(std::uint32_t n, Visit& visit) {
    if (n == 0) return;
    walk(nodes_[n].left, visit);
    visit(nodes_[n].row);
    walk(nodes_[n].right, visit);
  }

  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
  std::uint64_t random_ = 0x9E3779B97F4A7C15u;
};

}  // namespace qv
