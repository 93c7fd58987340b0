// The rows of one block of the expanding list whose copies differ from each other, as a sequence that
// takes insertions anywhere, finds a row by its place and finds the first row whose version lies in a
// range, each in O(log n) expected time (an implicit treap: a binary tree in row order, balanced by random
// priorities, each node knowing the size and the least and greatest version of its subtree).
//
//   RowTree rows(BlockRow{"", 0});              // the block's own row
//   rows.insert(0, {"", 1}, {"", 2}, 3);        // before row 0: one row of version 1, two of version 2
//   rows.setLabel(1, "Doos 2 van 4");
//   rows.firstBetween(2, 2);                    // 1: the first row of version 2
//   rows.firstBetween(0, 1);                    // 0: the first row of version 0 or 1
//
// Rows live in one array that grows on insertion: a reference that at() returns, and the row that
// forEach() passes, stay valid only until the next insert().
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

  std::size_t size() const;
  // The row at `offset` (< size()); the reference lasts until the next insert().
  const BlockRow& at(std::size_t offset) const;
  // Gives the row at `offset` (< size()) its own label.
  void setLabel(std::size_t offset, std::string label);
  // Inserts before the row at `offset` (<= size()) `count` (>= 1) rows: `first`, then count - 1 of `later`.
  void insert(std::size_t offset, const BlockRow& first, const BlockRow& later, std::size_t count);
  // The offset of the first row whose version lies in [least, most], or size() when there is none. A range
  // that reaches the least or the greatest version held is one descent of the tree; a range strictly
  // inside them costs one look-up per version in it (the merge asks those for a single version).
  std::size_t firstBetween(std::uint32_t least, std::uint32_t most) const;
  // Calls `visit(row)` for each row in order; the row may be changed, except its version.
  template <typename Visit>
  void forEach(Visit&& visit) {
    walk(root_, visit);
  }

 private:
  struct Node {
    BlockRow row;
    std::uint32_t left = 0;  // 0: none
    std::uint32_t right = 0;
    std::uint32_t parent = 0;  // of the root: not kept
    std::uint32_t size = 1;
    std::uint32_t priority = 0;
    std::uint32_t least = 0;  // the least and the greatest version in the subtree
    std::uint32_t most = 0;
  };

  std::uint32_t add(const BlockRow& row);
  std::uint32_t find(std::size_t offset) const;
  // Sets a node's size, versions and its children's parent from its children.
  void update(std::uint32_t n);
  std::uint32_t merge(std::uint32_t a, std::uint32_t b);
  // Splits `n` into its first `k` rows and the rest.
  void split(std::uint32_t n, std::size_t k, std::uint32_t& first, std::uint32_t& rest);
  // Updates every node of a subtree whose links were set by hand, children before parents.
  void updateSubtree(std::uint32_t n);
  // The offset of a node in the sequence.
  std::size_t offsetOf(std::uint32_t n) const;
  // The first row whose version is in [least, most], or size(), in one descent: for a range that takes in
  // the least or the greatest version held, where a subtree whose versions reach into the range holds one
  // in it.
  std::size_t firstReaching(std::uint32_t least, std::uint32_t most) const;
  // True when a row of `version` inserted at `offset` comes before every row of that version held now.
  bool leadsVersion(std::uint32_t version, std::size_t offset) const;
  void noteFirst(std::uint32_t version, std::uint32_t n);

  template <typename Visit>
  void walk(std::uint32_t n, Visit& visit) {
    if (n == 0) return;
    walk(nodes_[n].left, visit);
    visit(nodes_[n].row);
    walk(nodes_[n].right, visit);
  }

  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
  std::vector<std::uint32_t> firstOfVersion_;  // the node of the first row of each version; 0: none
  std::uint64_t random_ = 0x9E3779B97F4A7C15u;
};

}  // namespace qv
