#include "app/src/substring_index.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "app/src/app_limits.h"
#include "pkg_core/pkg_core.h"

namespace qv {
namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
// Suffix ranks per block of the range-minimum table: a query scans at most two partial blocks.
constexpr std::size_t kBlock = 64;

// The suffix array of `s` (symbols 0 .. upper) by induced sorting (SA-IS), in linear time: the suffixes
// that start a valley (LMS) are sorted first, by recursion on their names where two of them are equal,
// and every other suffix is placed from them in two sweeps.
template <typename Symbol>
std::vector<std::int32_t> suffixArray(const std::vector<Symbol>& s, std::int32_t upper) {
  const auto n = static_cast<std::int32_t>(s.size());
  if (n == 0) return {};
  if (n == 1) return {0};
  if (n == 2) return s[0] < s[1] ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{1, 0};
  std::vector<std::int32_t> sa(static_cast<std::size_t>(n));
  // S-type: smaller than the suffix after it. Bytes rather than bits: the sweeps read it at random.
  std::vector<std::uint8_t> smaller(static_cast<std::size_t>(n));
  for (std::int32_t i = n - 2; i >= 0; --i) {
    smaller[i] = s[i] == s[i + 1] ? smaller[i + 1] : s[i] < s[i + 1];
  }
  // Bucket starts per symbol: of its L-type part, and of its S-type part.
  std::vector<std::int32_t> startL(static_cast<std::size_t>(upper) + 1),
      startS(static_cast<std::size_t>(upper) + 1);
  for (std::int32_t i = 0; i < n; ++i) {
    if (!smaller[i]) {
      ++startS[s[i]];
    } else {
      ++startL[s[i] + 1];
    }
  }
  for (std::int32_t c = 0; c <= upper; ++c) {
    startS[c] += startL[c];
    if (c < upper) startL[c + 1] += startS[c];
  }
  std::vector<std::int32_t> next(static_cast<std::size_t>(upper) + 1);
  auto induce = [&](const std::vector<std::int32_t>& lms) {
    std::fill(sa.begin(), sa.end(), -1);
    next = startS;
    for (const std::int32_t d : lms) sa[next[s[d]]++] = d;
    next = startL;
    sa[next[s[n - 1]]++] = n - 1;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t v = sa[i];
      if (v >= 1 && !smaller[v - 1]) sa[next[s[v - 1]]++] = v - 1;
    }
    next = startL;
    for (std::int32_t i = n - 1; i >= 0; --i) {
      const std::int32_t v = sa[i];
      if (v >= 1 && smaller[v - 1]) sa[--next[s[v - 1] + 1]] = v - 1;
    }
  };
  std::vector<std::int32_t> lmsIndex(static_cast<std::size_t>(n) + 1, -1);
  std::vector<std::int32_t> lms;
  for (std::int32_t i = 1; i < n; ++i) {
    if (!smaller[i - 1] && smaller[i]) {
      lmsIndex[i] = static_cast<std::int32_t>(lms.size());
      lms.push_back(i);
    }
  }
  induce(lms);
  const auto m = static_cast<std::int32_t>(lms.size());
  if (m == 0) return sa;
  std::vector<std::int32_t> sorted;
  sorted.reserve(lms.size());
  for (const std::int32_t v : sa) {
    if (lmsIndex[v] != -1) sorted.push_back(v);
  }
  // Name the LMS substrings in their induced order; equal substrings share a name.
  std::vector<std::int32_t> names(static_cast<std::size_t>(m));
  std::int32_t name = 0;
  names[lmsIndex[sorted[0]]] = 0;
  for (std::int32_t i = 1; i < m; ++i) {
    std::int32_t l = sorted[i - 1];
    std::int32_t r = sorted[i];
    const std::int32_t endL = lmsIndex[l] + 1 < m ? lms[lmsIndex[l] + 1] : n;
    const std::int32_t endR = lmsIndex[r] + 1 < m ? lms[lmsIndex[r] + 1] : n;
    bool same = endL - l == endR - r;
    if (same) {
      while (l < endL && s[l] == s[r]) {
        ++l;
        ++r;
      }
      same = l != n && s[l] == s[r];
    }
    if (!same) ++name;
    names[lmsIndex[sorted[i]]] = name;
  }
  const std::vector<std::int32_t> order = suffixArray(names, name);
  for (std::int32_t i = 0; i < m; ++i) sorted[i] = lms[order[i]];
  induce(sorted);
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
  symbols_.resize(total);
  starts_.reserve(texts.size());
  std::size_t at = 0;
  for (const auto text : texts) {
    starts_.push_back(static_cast<std::int32_t>(at));
    for (const char c : text) symbols_[at++] = static_cast<std::uint16_t>(static_cast<unsigned char>(c) + 1);
    symbols_[at++] = 0;
  }
  suffixes_ = suffixArray(symbols_, 256);
  // The texts follow each other in order, so the first text holding a part holds its leftmost occurrence:
  // the table keeps the smallest position per run of suffixes.
  const std::size_t blocks = (suffixes_.size() + kBlock - 1) / kBlock;
  blockMinimum_.emplace_back(blocks, kNone);
  for (std::size_t b = 0; b < blocks; ++b) {
    const auto from = suffixes_.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
    const auto to =
        suffixes_.begin() + static_cast<std::ptrdiff_t>(std::min(suffixes_.size(), (b + 1) * kBlock));
    blockMinimum_[0][b] = *std::min_element(from, to);
  }
  for (std::size_t width = 2; width <= blocks; width *= 2) {
    const auto& below = blockMinimum_.back();
    std::vector<std::int32_t> level(blocks - width + 1);
    for (std::size_t b = 0; b < level.size(); ++b) level[b] = std::min(below[b], below[b + width / 2]);
    blockMinimum_.push_back(std::move(level));
  }
}

int SubstringIndex::compareAt(std::int32_t pos, std::string_view part) const {
  for (std::size_t i = 0; i < part.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(pos) + i;
    if (at >= symbols_.size()) return -1;
    const auto want = static_cast<std::uint16_t>(static_cast<unsigned char>(part[i]) + 1);
    if (symbols_[at] != want) return symbols_[at] < want ? -1 : 1;
  }
  return 0;
}

std::int32_t SubstringIndex::leftmost(std::size_t from, std::size_t to) const {
  std::int32_t best = kNone;
  const std::size_t firstFull = (from + kBlock - 1) / kBlock;
  const std::size_t endFull = to / kBlock;
  if (firstFull >= endFull) {
    for (std::size_t j = from; j < to; ++j) best = std::min(best, suffixes_[j]);
    return best;
  }
  for (std::size_t j = from; j < firstFull * kBlock; ++j) best = std::min(best, suffixes_[j]);
  for (std::size_t j = endFull * kBlock; j < to; ++j) best = std::min(best, suffixes_[j]);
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
      lower = std::partition_point(lower, middle, [&](std::int32_t pos) { return compareAt(pos, part) < 0; });
      upper = std::partition_point(middle + 1, upper,
                                   [&](std::int32_t pos) { return compareAt(pos, part) == 0; });
      break;
    }
  }
  if (lower >= upper) return std::nullopt;
  const std::int32_t pos = leftmost(static_cast<std::size_t>(lower - suffixes_.begin()),
                                    static_cast<std::size_t>(upper - suffixes_.begin()));
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) -
         1;
}

}  // namespace qv
