/*
 * Builds the inputs a merge test writes and the folder it runs in. tsv joins cells by tabs, and
 * xlsxOf wraps the rows as inline strings of one sheet. MergeWorkspace stores the previous working
 * folder before moving into its temporary one, so the destructor can move back, and it reads and
 * writes assets under assets/.
 */
#include "app/test/merge_workspace.h"

#include "test_support/office_skeleton.h"

namespace qv::test {

std::string tsv(const Table& rows) {
  std::string out;
  for (const auto& row : rows) {
    // No tab goes before the first cell, so {{"a", "b"}, {"c"}} gives "a\tb\nc\n"; an empty row
    // gives just "\n".
    for (std::size_t i = 0; i < row.size(); ++i) out += (i > 0 ? "\t" : "") + row[i];
    out += "\n";
  }
  return out;
}

std::string xlsxOf(const Table& rows) { return xlsxBytes({{"Sheet1", inlineStringRows(rows)}}); }

MergeWorkspace::MergeWorkspace() : previous_(std::filesystem::current_path()) {
  useTestHome();
  std::filesystem::create_directories(assets());
  // The folder change comes last, after assets/ exists, so the merge finds its inputs by relative
  // path.
  std::filesystem::current_path(dir_.path());
}

MergeWorkspace::~MergeWorkspace() { std::filesystem::current_path(previous_); }

void MergeWorkspace::writeDistribution(const Table& rows) const { writeAsset(kDistributionFile, tsv(rows)); }

void MergeWorkspace::writeBoxCounts(const Table& rows) const { writeAsset(kBoxCountFile, xlsxOf(rows)); }

void MergeWorkspace::writeAsset(const std::string& name, const std::string& bytes) const {
  dir_.write("assets/" + name, bytes);
}

std::string MergeWorkspace::readAsset(const std::string& name) const { return readFile(assets() / name); }

}  // namespace qv::test
