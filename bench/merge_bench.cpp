// Times whole merges against the reads and the write they contain, and replays a merge on given inputs.
//
//   merge_bench                 generated lists (counts 1 to 5): exact matches for 5,000 and 10,000 stores,
//                               keys that fall to the code or name rule for 50,000 and 100,000 stores, and
//                               a realistic mix of 100,000 stores; each figure is the median of five runs;
//                               then the store search's substring index against a plain search over one
//                               contiguous copy of the store column, at 1,000, 10,000 and 100,000 stores
//   merge_bench <working-dir>   one merge in that folder: console lines on stdout, timing on stderr,
//                               exit status 1 and the error's text form on stderr when the merge fails

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/merge_action.h"
#include "app/src/substring_index.h"
#include "app/test/merge_workspace.h"
#include "bench/bench_support.h"
#include "bench/merge_inputs.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace {

using qv::bench::Clock;
using qv::bench::MergeInputs;
using qv::bench::Mix;
using qv::bench::secondsSince;
constexpr int kRuns = 5;
namespace fs = std::filesystem;

int replay(const fs::path& folder) {
  fs::current_path(folder);
  const auto start = Clock::now();
  try {
    qv::runMerge();
  } catch (const qv::Error& e) {
    std::cout.flush();
    std::cerr << e.toString() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cerr << "merge took " << secondsSince(start) * 1000 << " ms\n";
  return 0;
}

struct Timing {
  double merge;
  double io;
  std::size_t outputRows;
};

// The median of `runs` timings of `f`, in seconds.
template <typename F>
double median(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    times.push_back(secondsSince(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

Timing measure(int stores, Mix mix) {
  const MergeInputs inputs = qv::bench::mergeInputs(static_cast<std::size_t>(stores), mix);
  const qv::test::MergeWorkspace workspace;
  workspace.writeDistribution(inputs.list);
  workspace.writeBoxCounts(inputs.counts);

  const double merge = median(kRuns, qv::bench::quietMerge);
  qv::Spreadsheet expanded(std::string("assets/") + qv::test::kOutputFile);
  expanded.readSync();
  const double io = median(kRuns, [&] { qv::bench::mergeIo(expanded.getFirstSheet()); });
  return {merge, io, expanded.getFirstSheet().data().size()};
}

void printRow(const char* mix, int stores, const Timing& t) {
  std::printf("%-9s  %6d  %11zu  %8.1f  %6.1f  %8.2f\n", mix, stores, t.outputRows, t.merge * 1000,
              t.io * 1000, t.merge / t.io);
}

// The first of `texts` that contains `part`, by a plain search over one contiguous copy of them.
class PlainSearch {
 public:
  explicit PlainSearch(const std::vector<std::string_view>& texts) {
    for (const auto text : texts) {
      starts_.push_back(joined_.size());
      joined_.append(text);
      joined_ += '\0';  // no part holds it, so no match spans two texts
    }
  }
  std::optional<std::size_t> firstContaining(std::string_view part) const {
    const std::size_t at = std::string_view(joined_).find(part);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) -
           1;
  }

 private:
  std::string joined_;
  std::vector<std::size_t> starts_;
};

// Builds a search over the store texts of the code-rule mix and asks it every name part that the mix sends
// past the code rule (the odd stores'); returns the median seconds and a sum of the answers.
template <typename Search>
double timeSearch(const std::vector<std::string_view>& texts, std::size_t stores, std::size_t& answers,
                  int runs = kRuns) {
  return median(runs, [&] {
    const Search search(texts);
    answers = 0;
    for (std::size_t i = 1; i < stores; i += 2)
      answers += search.firstContaining(qv::bench::storeName(i)).value_or(0);
  });
}

void compareStoreSearch() {
  std::printf("\nstore search  stores  index ms  plain ms  plain/index\n");
  for (const std::size_t stores : {std::size_t{1000}, std::size_t{10000}, std::size_t{100000}}) {
    const MergeInputs inputs = qv::bench::mergeInputs(stores, Mix::codeRule);
    std::vector<std::string_view> texts;
    for (const auto& row : inputs.list) texts.emplace_back(row[2]);
    std::size_t indexAnswers = 0;
    std::size_t plainAnswers = 0;
    const double index = timeSearch<qv::SubstringIndex>(texts, stores, indexAnswers);
    // The plain search grows with the square of the stores: 100,000 take seconds, so one run there.
    const double plain = timeSearch<PlainSearch>(texts, stores, plainAnswers, stores >= 100000 ? 1 : kRuns);
    if (indexAnswers != plainAnswers) std::printf("the two searches disagree\n");
    std::printf("%-12s  %6zu  %8.2f  %8.2f  %11.1f\n", "name rule", stores, index * 1000, plain * 1000,
                plain / index);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return replay(argv[1]);
  if (argc > 2) {
    std::cerr << "usage: merge_bench [working-folder]\n";
    return 2;
  }
  // QV_MERGE_BENCH_MAX caps the store counts of the two larger cases (for timing the old quadratic search).
  const char* maxText = std::getenv("QV_MERGE_BENCH_MAX");
  const int most = maxText ? std::atoi(maxText) : 100000;
  std::printf("mix        stores  output rows  merge ms   io ms  merge/io\n");
  const Timing small = measure(5000, Mix::exact);
  const Timing large = measure(10000, Mix::exact);
  printRow("exact", 5000, small);
  printRow("exact", 10000, large);
  const Timing codeHalf = measure(most / 2, Mix::codeRule);
  const Timing codeFull = measure(most, Mix::codeRule);
  printRow("code", most / 2, codeHalf);
  printRow("code", most, codeFull);
  const Timing realistic = measure(most, Mix::realistic);
  printRow("realistic", most, realistic);
  std::printf("exact, doubling the stores: %.2f x the time (target <= 2.5)\n", large.merge / small.merge);
  std::printf("code rule, doubling the stores: %.2f x the time (target <= 2.3)\n",
              codeFull.merge / codeHalf.merge);
  std::printf("realistic mix: %.2f x its I/O (target <= 3)\n", realistic.merge / realistic.io);
  compareStoreSearch();
  return 0;
}
