#include "app/src/row_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Random insertions, label changes and searches, checked after every step against a plain list. Versions
// run past 64, so that no two versions could share a search marker unnoticed.
TEST(RowTree, AgreesWithAPlainListOfRows) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    RowTree tree(BlockRow{"head", 0});
    std::vector<BlockRow> plain = {BlockRow{"head", 0}};
    for (int step = 0; step < 200; ++step) {
      const std::size_t offset = random() % (plain.size() + 1);
      const auto version = [&] {
        return static_cast<std::uint32_t>(random() % 5 == 0 ? 63 + random() % 10 : random() % 6);
      };
      const BlockRow first{"f" + std::to_string(step), version()};
      const BlockRow later{"", version()};
      const std::size_t count = 1 + random() % 4;
      tree.insert(offset, first, later, count);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(offset), count, later);
      plain[offset] = first;
      const std::size_t relabel = random() % plain.size();
      plain[relabel].label = "l" + std::to_string(step);
      tree.setLabel(relabel, plain[relabel].label);

      // Single versions, ranges from the least, to the greatest and strictly inside, and empty ones.
      const std::uint32_t a = random() % 75;
      const std::uint32_t b = random() % 4 == 0 ? a : static_cast<std::uint32_t>(random() % 75);
      const std::pair<std::uint32_t, std::uint32_t> ranges[] = {{a, b}, {0, a}, {a, 100}};
      for (const auto& [least, most] : ranges) {
        std::size_t expected = plain.size();
        for (std::size_t i = 0; i < plain.size() && expected == plain.size(); ++i) {
          if (plain[i].version >= least && plain[i].version <= most) expected = i;
        }
        ASSERT_EQ(tree.firstBetween(least, most), expected)
            << "round " << round << ", step " << step << ", versions " << least << " to " << most;
      }
      ASSERT_EQ(tree.size(), plain.size());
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
