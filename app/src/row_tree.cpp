/*
 * Keeps a block's rows in a treap held in one vector, where every link is an index and index 0 is
 * an empty sentinel. An insert builds the new rows into a treap of their own and splices it in
 * with one split and two merges. Each touched node is then refreshed by update, which sets its
 * size, its version bounds and its children's parent links. firstOfVersion_ records each version's
 * first node, and offsetOf climbs the parent links from it, so firstBetween can answer narrow
 * ranges.
 */
#include "row_tree.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qv {

RowTree::RowTree(BlockRow row) {
  nodes_.emplace_back();  // node 0 stands for none: no rows, no versions
  nodes_[0].size = 0;
  // A least at the maximum and a most of 0 make update's min and max ignore an empty child.
  nodes_[0].least = std::numeric_limits<std::uint32_t>::max();
  nodes_[0].most = 0;
  root_ = add(row);
  noteFirst(row.version, root_);
}

std::size_t RowTree::size() const { return nodes_[root_].size; }

std::uint32_t RowTree::add(const BlockRow& row) {
  // A xorshift step; the upper 32 bits become the priority, and a higher priority sits nearer the
  // root.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 7;
  random_ ^= random_ << 17;
  Node node;
  node.row = row;
  node.priority = static_cast<std::uint32_t>(random_ >> 32);
  node.least = node.most = row.version;
  nodes_.push_back(std::move(node));
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void RowTree::update(std::uint32_t n) {
  Node& node = nodes_[n];
  const Node& left = nodes_[node.left];
  const Node& right = nodes_[node.right];
  node.size = 1 + left.size + right.size;
  node.least = std::min({node.row.version, left.least, right.least});
  node.most = std::max({node.row.version, left.most, right.most});
  // Node 0's parent is written too, and never read.
  nodes_[node.left].parent = n;
  nodes_[node.right].parent = n;
}

std::uint32_t RowTree::merge(std::uint32_t a, std::uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  // The higher priority becomes the root, and on a tie `a` does, matching the spine build in
  // insert.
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
  // Example: with 2 rows in the left subtree, k = 3 takes the else branch, keeping this node and
  // its left subtree in `first` and splitting the right subtree at 0.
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

void RowTree::updateSubtree(std::uint32_t n) {
  if (n == 0) return;
  updateSubtree(nodes_[n].left);
  updateSubtree(nodes_[n].right);
  update(n);
}

std::uint32_t RowTree::find(std::size_t offset) const {
  std::uint32_t n = root_;
  for (;;) {
    const std::size_t leftSize = nodes_[nodes_[n].left].size;
    if (offset < leftSize) {
      n = nodes_[n].left;
    } else if (offset == leftSize) {
      return n;
    } else {
      offset -= leftSize + 1;
      n = nodes_[n].right;
    }
  }
}

const BlockRow& RowTree::at(std::size_t offset) const { return nodes_[find(offset)].row; }

void RowTree::setLabel(std::size_t offset, std::string label) {
  nodes_[find(offset)].row.label = std::move(label);
}

std::size_t RowTree::offsetOf(std::uint32_t n) const {
  std::size_t offset = nodes_[nodes_[n].left].size;
  // Climbs the parent links that update keeps for every non-root node; each step up from a right
  // child adds the parent and its left subtree.
  while (n != root_) {
    const std::uint32_t parent = nodes_[n].parent;
    if (nodes_[parent].right == n) offset += nodes_[nodes_[parent].left].size + 1;
    n = parent;
  }
  return offset;
}

bool RowTree::leadsVersion(std::uint32_t version, std::size_t offset) const {
  // An unseen version leads at once; otherwise inserting at the current first row's offset still
  // leads, since the new rows go before that row.
  return version >= firstOfVersion_.size() || firstOfVersion_[version] == 0 ||
         offset <= offsetOf(firstOfVersion_[version]);
}

void RowTree::noteFirst(std::uint32_t version, std::uint32_t n) {
  if (version >= firstOfVersion_.size()) firstOfVersion_.resize(static_cast<std::size_t>(version) + 1, 0);
  firstOfVersion_[version] = n;
}

void RowTree::insert(std::size_t offset, const BlockRow& first, const BlockRow& later, std::size_t count) {
  // Whether the new rows come first of their versions is asked before the tree changes.
  const bool firstLeads = leadsVersion(first.version, offset);
  const bool laterLeads = count > 1 && later.version != first.version && leadsVersion(later.version, offset);
  if (nodes_.capacity() < nodes_.size() + count) nodes_.reserve(2 * (nodes_.size() + count));  // geometric
  // The new rows as one treap, built in order on a stack of its right spine.
  const auto firstNode = static_cast<std::uint32_t>(nodes_.size());
  // Each new node pops the spine nodes of lower priority, takes the last one popped as its left
  // child and becomes the right child of the spine's top; the spine's front ends as the root.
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
  // The hand-set links have no sizes, version bounds or parents yet, and split and merge read
  // them.
  updateSubtree(added);
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  split(root_, offset, before, after);
  root_ = merge(merge(before, added), after);
  // Example: {v1} then two {v2}, inserted into a tree holding neither version, note firstNode for
  // 1 and firstNode + 1 for 2.
  if (firstLeads) noteFirst(first.version, firstNode);
  if (laterLeads) noteFirst(later.version, firstNode + 1);
}

std::size_t RowTree::firstReaching(std::uint32_t least, std::uint32_t most) const {
  auto reaches = [&](const Node& node) { return node.least <= most && node.most >= least; };
  std::uint32_t n = root_;
  if (!reaches(nodes_[n])) return size();
  std::size_t base = 0;
  for (;;) {
    const Node& node = nodes_[n];
    if (node.left != 0 && reaches(nodes_[node.left])) {
      n = node.left;
    } else if (node.row.version >= least && node.row.version <= most) {
      return base + nodes_[node.left].size;
    } else {
      base += nodes_[node.left].size + 1;
      // This node reaches the range, but neither its left subtree nor its own row is in it, so its
      // right subtree must reach it.
      n = node.right;
    }
  }
}

std::size_t RowTree::firstBetween(std::uint32_t least, std::uint32_t most) const {
  const Node& root = nodes_[root_];
  if (least > most || most < root.least || least > root.most) return size();
  // When the range holds the least or greatest version, any subtree that reaches it has a row
  // inside it: with versions 0 to 5 and range [0, 2], a subtree spanning 1 to 4 has its least, 1,
  // in range.
  if (least <= root.least || most >= root.most) return firstReaching(least, most);
  std::size_t first = size();
  // Otherwise each version in the range is looked up through its noted first node, so the cost
  // grows with the range's width.
  for (std::uint32_t v = least; v <= most && v < firstOfVersion_.size(); ++v) {
    if (firstOfVersion_[v] != 0) first = std::min(first, offsetOf(firstOfVersion_[v]));
  }
  return first;
}

}  // namespace qv
