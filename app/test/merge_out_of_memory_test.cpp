// Memory running out at every allocation of a small merge: each run ends in the clear out-of-memory error
// with nothing written, or writes and prints what a merge with memory to spare does; never std::bad_alloc,
// another error, a crash or a block left behind. Runs in an executable of its own, whose global allocator
// can fail.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include "app/src/merge_action.h"
#include "app/test/merge_workspace.h"
#include "pkg_core/pkg_core.h"
#include "test_support/allocation_walk_report.h"
#include "test_support/failing_allocator.h"

namespace qv {
namespace {

// A stream buffer over room reserved up front, so that printing takes no allocation; what does not fit is
// refused.
class FixedBuffer : public std::streambuf {
 public:
  explicit FixedBuffer(std::size_t room) : room_(room, '\0') { clear(); }
  void clear() { setp(room_.data(), room_.data() + room_.size()); }
  std::string text() const { return std::string(pbase(), pptr()); }

 private:
  std::string room_;
};

std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string exampleFile(const std::string& name) {
  return test::readFile(std::filesystem::path(QV_EXAMPLE_DIR) / "assets" / name);
}

struct Inputs {
  std::string label;
  std::string distribution;  // the TSV list
  std::string boxCounts;     // the XLSX workbook
};

TEST(MergeOutOfMemory, EndsInTheClearErrorAtEveryAllocation) {
  // A soft hyphen before a blank changes the row again when it is copied, so its copies keep versions;
  // texts too long to sit inside a string allocate when copied.
  const std::vector<Inputs> cases{
      {"small lists",
       test::tsv({{"Nr", "Plaats", "Winkel", "Dozen"},
                  {"1", "Stad", "Shop (101)", ""},
                  {"2", "Dorp aan de lange rivier", "Store with a longer name (1234)", ""},
                  {"3", "Stad", "Other\xc2\xad (555)", "x"},
                  {"4", "Stad", "Last (999)", "a note longer than a short text"}}),
       test::xlsxOf({{"Code", "Naam", "Dozen"},
                     {"X1234", "Store with a longer name", "3"},
                     {"X555", "Other\xc2\xad", "2"},
                     {"X999", "Last", "2.5"},
                     {"X101", "Shop", "1"},
                     {"X0", "Nowhere", "0"}})},
      {"the sample", exampleFile(test::kDistributionFile), exampleFile(test::kBoxCountFile)},
  };
  for (const Inputs& inputs : cases) {
    const test::MergeWorkspace workspace;
    workspace.writeAsset(test::kDistributionFile, inputs.distribution);
    workspace.writeAsset(test::kBoxCountFile, inputs.boxCounts);
    const std::set<std::string> files = filesIn(workspace.assets());
    const std::filesystem::path output = workspace.assets() / test::kOutputFile;

    FixedBuffer console(1 << 16);
    const test::CoutTo redirect(console);
    auto merge = [&] {
      {
        const test::UncountedAllocations setUp;
        std::filesystem::remove(output);
        console.clear();
      }
      runMerge();
      return true;
    };
    merge();
    const std::string expectedConsole = console.text();
    const std::string expectedOutput = workspace.readAsset(test::kOutputFile);
    ASSERT_NE(expectedConsole.find("Doos 2 van"), std::string::npos) << inputs.label;
    ASSERT_NE(expectedConsole.find("ready"), std::string::npos) << inputs.label;

    const auto start = std::chrono::steady_clock::now();
    const auto walk = test::failEachAllocation(merge, [&](const bool* done, const std::exception_ptr& error) {
      if (done) {
        if (console.text() != expectedConsole) return std::string("different console lines");
        return workspace.readAsset(test::kOutputFile) == expectedOutput ? std::string()
                                                                        : std::string("a different output");
      }
      if (filesIn(workspace.assets()) != files) return std::string("files written beside the inputs");
      return test::unexpectedError<Error>(error, test::saysOutOfMemory);
    });
    test::expectCleanWalk(walk, inputs.label, std::chrono::steady_clock::now() - start);
  }
}

}  // namespace
}  // namespace qv
