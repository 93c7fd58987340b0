#include "app/src/row_tree.h"

#include <utility>

namespace qv {

RowTree::RowTree(BlockRow row) {
  nodes_.emplace_back();  // node 0 stands for none
  nodes_[0].size = 0;
  root_ = add(row);
}

std::size_t RowTree::size() const { return nodes_[root_].size; }

std::uint32_t RowTree::add(const BlockRow& row) {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 7;
  random_ ^= random_ << 17;
  Node node;
  node.row = row;
  node.priority = static_cast<std::uint32_t>(random_ >> 32);
  node.mask = bit(row.version);
  nodes_.push_back(std::move(node));
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void RowTree::update(std::uint32_t n) {
  Node& node = nodes_[n];
  node.size = 1 + nodes_[node.left].size + nodes_[node.right].size;
  node.mask = bit(node.row.version) | nodes_[node.left].mask | nodes_[node.right].mask;
}

std::uint32_t RowTree::merge(std::uint32_t a, std::uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  if (nodes_[a].priority >= nodes_[b].priority) {
    nodes_[a].right = merge(nodes_[a].right, b);
    update(a);
    return a;
  }
  nodes_[b].left = merge(a, nodes_[b].left);
  update(b);
  return b;
}

void RowTree::split(std::uint32_t n, std::size_t k, std::uint32_t& first, std::uint32_t& rest) {
  if (n == 0) {
    first = rest = 0;
    return;
  }
  const std::size_t leftSize = nodes_[nodes_[n].left].size;
  if (k <= leftSize) {
    std::uint32_t leftRest = 0;
    split(nodes_[n].left, k, first, leftRest);
    nodes_[n].left = leftRest;
    update(n);
    rest = n;
  } else {
    std::uint32_t rightFirst = 0;
    split(nodes_[n].right, k - leftSize - 1, rightFirst, rest);
    nodes_[n].right = rightFirst;
    update(n);
    first = n;
  }
}

void RowTree::fix(std::uint32_t n) {
  if (n == 0) return;
  fix(nodes_[n].left);
  fix(nodes_[n].right);
  update(n);
}

BlockRow& RowTree::at(std::size_t offset) {
  std::uint32_t n = root_;
  for (;;) {
    const std::size_t leftSize = nodes_[nodes_[n].left].size;
    if (offset < leftSize) {
      n = nodes_[n].left;
    } else if (offset == leftSize) {
      return nodes_[n].row;
    } else {
      offset -= leftSize + 1;
      n = nodes_[n].right;
    }
  }
}

void RowTree::insert(std::size_t offset, const BlockRow& first, const BlockRow& later, std::size_t count) {
  if (nodes_.capacity() < nodes_.size() + count) nodes_.reserve(2 * (nodes_.size() + count));  // geometric
  // The new rows as one treap, built in order on a stack of its right spine.
  std::vector<std::uint32_t> spine;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t n = add(i == 0 ? first : later);
    std::uint32_t last = 0;
    while (!spine.empty() && nodes_[spine.back()].priority < nodes_[n].priority) {
      last = spine.back();
      spine.pop_back();
    }
    nodes_[n].left = last;
    if (!spine.empty()) nodes_[spine.back()].right = n;
    spine.push_back(n);
  }
  const std::uint32_t added = spine.front();
  fix(added);
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  split(root_, offset, before, after);
  root_ = merge(merge(before, added), after);
}

std::size_t RowTree::firstOf(std::uint64_t mask) const {
  std::uint32_t n = root_;
  if ((nodes_[n].mask & mask) == 0) return size();
  std::size_t base = 0;
  for (;;) {
    const Node& node = nodes_[n];
    if (nodes_[node.left].mask & mask) {
      n = node.left;
    } else if (bit(node.row.version) & mask) {
      return base + nodes_[node.left].size;
    } else {
      base += nodes_[node.left].size + 1;
      n = node.right;
    }
  }
}

}  // namespace qv
