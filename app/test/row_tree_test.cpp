#include "app/src/row_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

// Random insertions, label changes and searches, checked after every step against a plain list.
TEST(RowTree, AgreesWithAPlainListOfRows) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    RowTree tree(BlockRow{"head", 0});
    std::vector<BlockRow> plain = {BlockRow{"head", 0}};
    for (int step = 0; step < 200; ++step) {
      const std::size_t offset = random() % (plain.size() + 1);
      // Versions from 63 on share a mask bit.
      const auto version = [&] {
        return static_cast<std::uint32_t>(random() % 5 == 0 ? 63 + random() % 3 : random() % 6);
      };
      const BlockRow first{"f" + std::to_string(step), version()};
      const BlockRow later{"", version()};
      const std::size_t count = 1 + random() % 4;
      tree.insert(offset, first, later, count);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(offset), count, later);
      plain[offset] = first;
      const std::size_t relabel = random() % plain.size();
      tree.at(relabel).label = plain[relabel].label = "l" + std::to_string(step);

      const std::uint64_t mask = RowTree::bit(random() % 8) | RowTree::bit(random() % 70);
      std::size_t expected = plain.size();
      for (std::size_t i = 0; i < plain.size() && expected == plain.size(); ++i) {
        if (RowTree::bit(plain[i].version) & mask) expected = i;
      }
      ASSERT_EQ(tree.size(), plain.size());
      ASSERT_EQ(tree.firstOf(mask), expected) << "round " << round << ", step " << step;
    }
    std::size_t i = 0;
    tree.forEach([&](const BlockRow& row) {
      EXPECT_EQ(row.label, plain[i].label);
      EXPECT_EQ(row.version, plain[i].version);
      EXPECT_EQ(tree.at(i).label, plain[i].label);
      ++i;
    });
    EXPECT_EQ(i, plain.size());
  }
}

}  // namespace
}  // namespace qv
