#include "app/src/substring_index.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "app/src/app_limits.h"
#include "pkg_core/src/exceptions/errors.h"

namespace qv {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Suffix ranks per block of the range-minimum table: a query scans at most two partial blocks.
constexpr std::size_t kBlock = 64;

// The suffix array of `s` (symbols 0 .. alphabet - 1) by prefix doubling with counting sorts; `rank`
// receives its inverse (each suffix's place in it).
std::vector<std::uint32_t> suffixArray(const std::vector<std::uint16_t>& s, std::size_t alphabet,
                                       std::vector<std::uint32_t>& rank) {
  const std::size_t n = s.size();
  std::vector<std::uint32_t> sa(n), other(n);
  rank.assign(n, 0);
  std::vector<std::uint32_t> counts(std::max(n, alphabet) + 1);
  for (std::size_t i = 0; i < n; ++i) rank[i] = s[i];
  std::size_t classes = alphabet;
  // First pass: sort by the first symbol.
  for (std::size_t i = 0; i < n; ++i) ++counts[rank[i] + 1];
  for (std::size_t c = 1; c <= classes; ++c) counts[c] += counts[c - 1];
  for (std::size_t i = 0; i < n; ++i) sa[counts[rank[i]]++] = static_cast<std::uint32_t>(i);
  // Ranks by the first symbol.
  {
    std::uint32_t r = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (j > 0 && s[sa[j]] != s[sa[j - 1]]) ++r;
      other[sa[j]] = r;
    }
    rank.swap(other);
    classes = n == 0 ? 0 : r + 1;
  }
  for (std::size_t k = 1; classes < n; k *= 2) {
    // Order by the second half: suffixes without one first, then the others by their second half's rank.
    std::size_t p = 0;
    for (std::size_t i = n - std::min(k, n); i < n; ++i) other[p++] = static_cast<std::uint32_t>(i);
    for (std::size_t j = 0; j < n; ++j) {
      if (sa[j] >= k) other[p++] = static_cast<std::uint32_t>(sa[j] - k);
    }
    // Stable counting sort by the first half.
    std::fill(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(classes + 1), 0);
    for (std::size_t i = 0; i < n; ++i) ++counts[rank[i] + 1];
    for (std::size_t c = 1; c <= classes; ++c) counts[c] += counts[c - 1];
    for (std::size_t j = 0; j < n; ++j) sa[counts[rank[other[j]]]++] = other[j];
    // New ranks from both halves.
    auto second = [&](std::uint32_t i) -> std::int64_t { return i + k < n ? rank[i + k] : -1; };
    std::uint32_t r = 0;
    other[sa[0]] = 0;
    for (std::size_t j = 1; j < n; ++j) {
      if (rank[sa[j]] != rank[sa[j - 1]] || second(sa[j]) != second(sa[j - 1])) ++r;
      other[sa[j]] = r;
    }
    rank.swap(other);
    classes = r + 1;
  }
  other = {};
  return sa;
}

}  // namespace

SubstringIndex::SubstringIndex(const std::vector<std::string_view>& texts) : count_(texts.size()) {
  std::size_t total = 0;
  for (const auto text : texts) total += text.size() + 1;
  if (total > kMaxIndexedStoreBytes) {
    throw RangeError("The store texts of the distribution list hold " + std::to_string(total) +
                     " bytes, over the limit of " + std::to_string(kMaxIndexedStoreBytes) +
                     " bytes of the store search");
  }
  symbols_.reserve(total);
  for (const auto text : texts) {
    for (const char c : text) symbols_.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(c) + 1));
    symbols_.push_back(0);
  }
  std::vector<std::uint32_t> place;
  suffixes_ = suffixArray(symbols_, 257, place);
  // Each text's suffixes, found by their places; one that starts at a separator holds no part.
  textOf_.assign(suffixes_.size(), kNone);
  std::size_t pos = 0;
  for (std::size_t t = 0; t < texts.size(); ++t, ++pos) {
    for (std::size_t end = pos + texts[t].size(); pos < end; ++pos) textOf_[place[pos]] = static_cast<std::uint32_t>(t);
  }
  place = {};
  const std::size_t blocks = (textOf_.size() + kBlock - 1) / kBlock;
  blockMinimum_.emplace_back(blocks, kNone);
  for (std::size_t j = 0; j < textOf_.size(); ++j) {
    blockMinimum_[0][j / kBlock] = std::min(blockMinimum_[0][j / kBlock], textOf_[j]);
  }
  for (std::size_t width = 2; width <= blocks; width *= 2) {
    const auto& below = blockMinimum_.back();
    std::vector<std::uint32_t> level(blocks - width + 1);
    for (std::size_t b = 0; b < level.size(); ++b) level[b] = std::min(below[b], below[b + width / 2]);
    blockMinimum_.push_back(std::move(level));
  }
}

int SubstringIndex::compareAt(std::uint32_t pos, std::string_view part) const {
  for (std::size_t i = 0; i < part.size(); ++i) {
    const std::size_t at = pos + i;
    if (at >= symbols_.size()) return -1;
    const auto want = static_cast<std::uint16_t>(static_cast<unsigned char>(part[i]) + 1);
    if (symbols_[at] != want) return symbols_[at] < want ? -1 : 1;
  }
  return 0;
}

std::uint32_t SubstringIndex::minimumText(std::size_t from, std::size_t to) const {
  std::uint32_t best = kNone;
  const std::size_t firstFull = (from + kBlock - 1) / kBlock;
  const std::size_t endFull = to / kBlock;
  if (firstFull >= endFull) {
    for (std::size_t j = from; j < to; ++j) best = std::min(best, textOf_[j]);
    return best;
  }
  for (std::size_t j = from; j < firstFull * kBlock; ++j) best = std::min(best, textOf_[j]);
  for (std::size_t j = endFull * kBlock; j < to; ++j) best = std::min(best, textOf_[j]);
  const std::size_t span = endFull - firstFull;
  std::size_t level = 0;
  while ((std::size_t{2} << level) <= span) ++level;
  const auto& table = blockMinimum_[level];
  return std::min({best, table[firstFull], table[endFull - (std::size_t{1} << level)]});
}

std::optional<std::size_t> SubstringIndex::firstContaining(std::string_view part) const {
  if (part.empty()) return count_ == 0 ? std::nullopt : std::optional<std::size_t>(0);
  // Both ends narrow together until a suffix starts with the part; then each end is found on its side.
  auto lower = suffixes_.begin();
  auto upper = suffixes_.end();
  while (lower < upper) {
    const auto middle = lower + (upper - lower) / 2;
    const int order = compareAt(*middle, part);
    if (order < 0) {
      lower = middle + 1;
    } else if (order > 0) {
      upper = middle;
    } else {
      lower = std::partition_point(lower, middle, [&](std::uint32_t pos) { return compareAt(pos, part) < 0; });
      upper = std::partition_point(middle + 1, upper, [&](std::uint32_t pos) { return compareAt(pos, part) == 0; });
      break;
    }
  }
  if (lower >= upper) return std::nullopt;
  const std::uint32_t text = minimumText(static_cast<std::size_t>(lower - suffixes_.begin()),
                                         static_cast<std::size_t>(upper - suffixes_.begin()));
  if (text == kNone) return std::nullopt;
  return text;
}

}  // namespace qv
