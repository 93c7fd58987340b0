#include "substring_index.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "app_limits.h"
#include "pkg_core/pkg_core.h"

namespace qv {
namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
// Suffix ranks per block of the range-minimum table: a query scans at most two partial blocks.
constexpr std::size_t kBlock = 64;

// The suffix array by induced sorting, SA-IS (Nong, Zhang and Chan, "Two Efficient Algorithms for Linear
// Time Suffix Array Construction", 2009). A suffix is S-type when it is smaller than the suffix after it,
// else L-type; an LMS suffix is an S-type one after an L-type one (the start of a valley). Sorting the LMS
// suffixes sorts all: placed at the ends of their buckets (suffixes by first symbol), they induce the
// L-type suffixes in one sweep left to right and the S-type ones in one sweep right to left. The LMS
// suffixes are first sorted roughly by that same induction, which orders them by their LMS substrings (up
// to the next LMS position); where two substrings are equal, the order comes from the suffix array of the
// string of substring names, built by recursion on a string at most half as long.
template <typename Symbol>
std::vector<std::int32_t> suffixArray(const std::vector<Symbol>& s, std::int32_t upper);

template <typename Symbol>
class InducedSort {
 public:
  InducedSort(const std::vector<Symbol>& s, std::int32_t upper)
      : s_(s), n_(static_cast<std::int32_t>(s.size())), smaller_(s.size()) {
    markTypes();
    bucketStarts(upper);
  }

  std::vector<std::int32_t> run() {
    std::vector<std::int32_t> lms;
    lmsIndex_.assign(static_cast<std::size_t>(n_) + 1, -1);
    for (std::int32_t i = 1; i < n_; ++i) {
      if (!smaller_[i - 1] && smaller_[i]) {
        lmsIndex_[i] = static_cast<std::int32_t>(lms.size());
        lms.push_back(i);
      }
    }
    induce(lms);
    if (lms.empty()) return std::move(sa_);
    std::vector<std::int32_t> sorted;
    sorted.reserve(lms.size());
    for (const std::int32_t v : sa_) {
      if (lmsIndex_[v] != -1) sorted.push_back(v);
    }
    std::int32_t highest = 0;
    const std::vector<std::int32_t> names = nameSubstrings(lms, sorted, highest);
    const std::vector<std::int32_t> order = suffixArray(names, highest);
    for (std::size_t i = 0; i < lms.size(); ++i) sorted[i] = lms[static_cast<std::size_t>(order[i])];
    induce(sorted);
    return std::move(sa_);
  }

 private:
  // S-type or L-type per position; bytes rather than bits, since the sweeps read them at random.
  void markTypes() {
    for (std::int32_t i = n_ - 2; i >= 0; --i) {
      smaller_[i] = s_[i] == s_[i + 1] ? smaller_[i + 1] : s_[i] < s_[i + 1];
    }
  }

  // Where each symbol's bucket starts: its L-type part, and its S-type part after it.
  void bucketStarts(std::int32_t upper) {
    startL_.assign(static_cast<std::size_t>(upper) + 1, 0);
    startS_.assign(static_cast<std::size_t>(upper) + 1, 0);
    for (std::int32_t i = 0; i < n_; ++i) {
      if (!smaller_[i]) {
        ++startS_[s_[i]];
      } else {
        ++startL_[s_[i] + 1];
      }
    }
    for (std::int32_t c = 0; c <= upper; ++c) {
      startS_[c] += startL_[c];
      if (c < upper) startL_[c + 1] += startS_[c];
    }
  }

  // Places the LMS suffixes `lms` in their buckets' S-type parts in the given order, then induces the
  // L-type suffixes left to right and the S-type ones right to left.
  void induce(const std::vector<std::int32_t>& lms) {
    sa_.assign(static_cast<std::size_t>(n_), -1);
    next_ = startS_;
    for (const std::int32_t d : lms) sa_[next_[s_[d]]++] = d;
    next_ = startL_;
    sa_[next_[s_[n_ - 1]]++] = n_ - 1;
    for (std::int32_t i = 0; i < n_; ++i) {
      const std::int32_t v = sa_[i];
      if (v >= 1 && !smaller_[v - 1]) sa_[next_[s_[v - 1]]++] = v - 1;
    }
    next_ = startL_;
    for (std::int32_t i = n_ - 1; i >= 0; --i) {
      const std::int32_t v = sa_[i];
      if (v >= 1 && smaller_[v - 1]) sa_[--next_[s_[v - 1] + 1]] = v - 1;
    }
  }

  // Names the LMS substrings in their induced order `sorted`, equal ones alike; the names in text order,
  // and the highest name in `highest`.
  std::vector<std::int32_t> nameSubstrings(const std::vector<std::int32_t>& lms,
                                           const std::vector<std::int32_t>& sorted,
                                           std::int32_t& highest) const {
    const auto m = static_cast<std::int32_t>(lms.size());
    auto end = [&](std::int32_t start) { return lmsIndex_[start] + 1 < m ? lms[lmsIndex_[start] + 1] : n_; };
    std::vector<std::int32_t> names(lms.size());
    std::int32_t name = 0;
    names[lmsIndex_[sorted[0]]] = 0;
    for (std::int32_t i = 1; i < m; ++i) {
      std::int32_t l = sorted[i - 1];
      std::int32_t r = sorted[i];
      const std::int32_t endL = end(l);
      bool same = endL - l == end(r) - r;
      if (same) {
        while (l < endL && s_[l] == s_[r]) {
          ++l;
          ++r;
        }
        same = l != n_ && s_[l] == s_[r];
      }
      if (!same) ++name;
      names[lmsIndex_[sorted[i]]] = name;
    }
    highest = name;
    return names;
  }

  const std::vector<Symbol>& s_;
  const std::int32_t n_;
  std::vector<std::uint8_t> smaller_;  // S-type
  std::vector<std::int32_t> startL_, startS_, next_;
  std::vector<std::int32_t> lmsIndex_;  // per position: its place among the LMS positions, or -1
  std::vector<std::int32_t> sa_;
};

// The suffix array of `s` (symbols 0 .. upper), in linear time.
template <typename Symbol>
std::vector<std::int32_t> suffixArray(const std::vector<Symbol>& s, std::int32_t upper) {
  const auto n = s.size();
  if (n == 0) return {};
  if (n == 1) return {0};
  if (n == 2) return s[0] < s[1] ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{1, 0};
  return InducedSort<Symbol>(s, upper).run();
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
