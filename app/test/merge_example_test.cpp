// The merge over the bundled sample inputs gives the expected output byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/src/merge_action.h"
#include "app/test/merge_workspace.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const fs::path kExampleAssets = fs::path(QV_EXAMPLE_DIR) / "assets";

TEST(MergeExample, ProducesTheExpectedOutputAndConsole) {
  const test::MergeWorkspace workspace;
  for (const char* name : {test::kDistributionFile, test::kBoxCountFile}) {
    workspace.writeAsset(name, test::readFile(kExampleAssets / name));
  }
  ::testing::internal::CaptureStdout();
  runMerge();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            test::readFile(kExampleAssets / "expected_console.txt"));
  EXPECT_EQ(workspace.readAsset(test::kOutputFile),
            test::readFile(kExampleAssets / "expected_output_Sheet1.tsv"));

  // A second press reads both inputs afresh and replaces the output with the same result.
  ::testing::internal::CaptureStdout();
  runMerge();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(workspace.readAsset(test::kOutputFile),
            test::readFile(kExampleAssets / "expected_output_Sheet1.tsv"));
}

}  // namespace
}  // namespace qv
