/*
 * Checks how FileExtension splits a path into name, bare name and extension, and which separator
 * it reports. test::useTestHome runs once for the suite, before its first test.
 */
#include "pkg_core/src/extensions/file_extension.h"

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace qv {
namespace {

class FileExtensionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::useTestHome(); }
};

TEST_F(FileExtensionTest, NameAndExtension) {
  // The extension follows the last dot of the name, so ".hidden" has no bare name and "name." has
  // an empty extension. Either "/" or "\" ends a folder part.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      // path, name, name without extension, extension
      {"assets/list.tsv", "list.tsv", "list", "tsv"},
      {"list", "list", "list", ""},
      {"assets/", "", "", ""},
      {"a/b.tar.gz", "b.tar.gz", "b.tar", "gz"},
      {"a/B.XLSX", "B.XLSX", "B", "XLSX"},
      {"a/name.", "name.", "name", ""},
      {"a/.hidden", ".hidden", "", "hidden"},
      {"a/noext", "noext", "noext", ""},
      {"C:\\data\\x.tsv", "x.tsv", "x", "tsv"},
      {"a/b\\c.tsv", "c.tsv", "c", "tsv"},
  };
  for (const auto& [path, name, bare, ext] : cases) {
    EXPECT_EQ(FileExtension::getName(path), name) << path;
    EXPECT_EQ(FileExtension::getName(path, false), bare) << path;
    EXPECT_EQ(FileExtension::getExtension(path), ext) << path;
  }
}

TEST_F(FileExtensionTest, Separators) {
  EXPECT_EQ(FileExtension::pathSeparator(), "/");
  // A path holding any backslash reports "\" even if it also holds "/". A path with neither falls
  // back to "/".
  EXPECT_EQ(FileExtension::getPathSeparator("C:\\data\\x.tsv"), "\\");
  EXPECT_EQ(FileExtension::getPathSeparator("a/b\\c.tsv"), "\\");
  EXPECT_EQ(FileExtension::getPathSeparator("a/b.tsv"), "/");
  EXPECT_EQ(FileExtension::getPathSeparator("b.tsv"), "/");
}

}  // namespace
}  // namespace qv
