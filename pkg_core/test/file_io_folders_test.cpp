#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pkg_core/src/filesystem/file_io.h"
#include "test_support/temp_dir.h"

namespace qv::fileio {
namespace {

namespace fs = std::filesystem;

TEST(FileIoFoldersTest, ParentFolder) {
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {
      {"a/b", "a"},  {"a/b/c.tsv", "a/b"}, {"a//b", "a"},  // a run of "/" counts as one
      {"a/b/", "a"},                                       // a "/" at the end stands between nothing
      {"a/", "."},   {"/a", "/"},                          // directly under the root
      {"//a", "/"},  {"/a/b", "/a"},       {"/", "/"},    {"a", "."},  // no folder part
      {"", "."},     {"../x", ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(parentFolder(c.path), c.parent) << "'" << c.path << "'";
}

// The two parts as written: the home folder "/" gives "//Documents", as the standard folders always have.
TEST(FileIoFoldersTest, JoinPath) {
  EXPECT_EQ(joinPath("home", "Documents"), "home/Documents");
  EXPECT_EQ(joinPath("/", "Documents"), "//Documents");
  EXPECT_EQ(joinPath(".", ".fonts"), "./.fonts");
}

// Only a folder counts, also one reached through a link; a file, a missing path or a dangling link does not.
TEST(FileIoFoldersTest, FolderExists) {
  const qv::test::TempDir dir;
  const fs::path file = dir.write("file", "x");
  fs::create_directory(dir.path() / "sub");
  fs::create_directory_symlink(dir.path() / "sub", dir.path() / "link");
  fs::create_symlink(dir.path() / "none", dir.path() / "dangling");
  EXPECT_TRUE(folderExists(dir.path().string()));
  EXPECT_TRUE(folderExists((dir.path() / "sub").string()));
  EXPECT_TRUE(folderExists((dir.path() / "link").string()));
  EXPECT_FALSE(folderExists(file.string()));
  EXPECT_FALSE(folderExists((dir.path() / "none").string()));
  EXPECT_FALSE(folderExists((dir.path() / "dangling").string()));
  EXPECT_FALSE(folderExists(""));
}

}  // namespace
}  // namespace qv::fileio
