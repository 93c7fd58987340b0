#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/filesystem/file_io.h"
#include "test_support/temp_dir.h"

namespace qv::fileio {
namespace {

namespace fs = std::filesystem;

// The message of the FileSystemException that readBytes(path, maxBytes) throws, or "<none>".
std::string readError(const std::string& path, std::uint64_t maxBytes = std::uint64_t(-1)) {
  try {
    readBytes(path, maxBytes);
  } catch (const FileSystemException& e) {
    return e.what();
  }
  return "<none>";
}

TEST(FileIoReadTest, ReadsWholeRegularFilesUpToTheLimit) {
  const qv::test::TempDir dir;
  const std::string empty = dir.write("empty", "").string();
  EXPECT_EQ(readBytes(empty), "");
  EXPECT_EQ(readBytes(empty, 0), "");
  const std::string content = std::string("ab\0cd", 5) + std::string(1 << 17, 'x');  // past the first guess
  const std::string path = dir.write("data", content).string();
  const std::size_t size = content.size();
  EXPECT_EQ(readBytes(path), content);
  EXPECT_EQ(readBytes(path, size), content);
  EXPECT_EQ(readError(path, size - 1),
            "File is larger than the limit of " + std::to_string(size - 1) + " bytes, path = '" + path + "'");
}

#if defined(__linux__)
TEST(FileIoReadTest, AFileLargerThanItsSizeSaidIsCheckedWhileRead) {
  // Files of /proc report the size 0 and hold more.
  const std::string status = readBytes("/proc/self/status");
  EXPECT_GT(status.size(), 100u);
  EXPECT_EQ(readError("/proc/self/status", 100),
            "File is larger than the limit of 100 bytes, path = '/proc/self/status'");
}
#endif

TEST(FileIoReadTest, OnlyRegularFilesAreRead) {
  const qv::test::TempDir dir;
  // A FIFO without a writer is refused at once instead of blocking; /dev/zero is refused instead of being
  // read without end.
  const std::string fifo = (dir.path() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (dir.path() / "zero").string();
  fs::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    EXPECT_EQ(readError(path), "Cannot read file: not a regular file, path = '" + path + "'");
    EXPECT_THROW(RegularFile{path}, FileSystemException);
  }
  EXPECT_EQ(readError(dir.path().string()),
            "Cannot read file: it is a folder, path = '" + dir.path().string() + "'");
  const std::string missing = (dir.path() / "missing").string();
  EXPECT_EQ(readError(missing), "Cannot open file (No such file or directory), path = '" + missing + "'");
}

}  // namespace
}  // namespace qv::fileio
