#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/filesystem/file_io.h"
#include "pkg_core/src/filesystem/platform_file.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A file's owner, permission bits and content (a long one by its size, to keep failures readable).
std::string describeFile(uid_t owner, unsigned mode, const std::string& content) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", mode);
  const std::string shown = content.size() <= 64 ? content : std::to_string(content.size()) + " bytes";
  return "file " + std::to_string(owner) + " " + octal + " " + shown;
}

// Everything under `dir`, links not followed: a file as its owner, mode and content, a link as its text.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string& entry = entries[e.path().lexically_relative(dir).string()];
    if (S_ISLNK(st.st_mode)) {
      entry = "link " + fs::read_symlink(e.path()).string();
    } else if (S_ISDIR(st.st_mode)) {
      entry = "folder";
    } else {
      entry = describeFile(st.st_uid, st.st_mode & 07777, test::readFile(e.path()));
    }
  }
  return entries;
}

// A file holding "old" with the permission bits `mode`, its folders made.
void oldFile(const fs::path& at, unsigned mode) {
  fs::create_directories(at.parent_path());
  std::ofstream(at) << "old";
  ::chmod(at.c_str(), mode);
}

// Sets the umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// Each case writes "new" to `path` in a fresh folder. A write that succeeds changes `changed` alone, to
// "new" with the permission bits `mode` (and its old owner); one that fails changes nothing. Either way
// no temporary file stays behind.
struct WriteCase {
  const char* name;
  void (*setup)(const fs::path& dir);
  const char* path;
  const char* error;  // the message before ", path = ...", or nullptr when the write succeeds
  const char* changed;
  unsigned mode;
};

const WriteCase kWriteCases[] = {
    {"new file", [](const fs::path&) {}, "out.tsv", nullptr, "out.tsv", 0644},
    {"mode kept, not the umask's", [](const fs::path& d) { oldFile(d / "out.tsv", 0660); }, "out.tsv",
     nullptr, "out.tsv", 0660},
    {"owner kept",
     [](const fs::path& d) {
       oldFile(d / "out.tsv", 0644);
       if (::geteuid() == 0) {
         ASSERT_EQ(::chown((d / "out.tsv").c_str(), 1234, 1234), 0);
       }
     },
     "out.tsv", nullptr, "out.tsv", 0644},
    {"read-only file", [](const fs::path& d) { oldFile(d / "out.tsv", 0444); }, "out.tsv",
     "Cannot open file (Permission denied)", nullptr, 0},
    {"link to a file in another folder",
     [](const fs::path& d) {
       oldFile(d / "data/t.tsv", 0600);
       fs::create_symlink("data/t.tsv", d / "out.tsv");
     },
     "out.tsv", nullptr, "data/t.tsv", 0600},
    {"chain of relative links",
     [](const fs::path& d) {
       oldFile(d / "data/t.tsv", 0640);
       fs::create_directory(d / "links");
       fs::create_symlink("../data/t.tsv", d / "links/l2");
       fs::create_symlink("links/l2", d / "out.tsv");
     },
     "out.tsv", nullptr, "data/t.tsv", 0640},
    {"absolute link",
     [](const fs::path& d) {
       oldFile(d / "data/t.tsv", 0644);
       fs::create_symlink(d / "data/t.tsv", d / "out.tsv");
     },
     "out.tsv", nullptr, "data/t.tsv", 0644},
    {"link to a file not there yet",
     [](const fs::path& d) {
       fs::create_directory(d / "data");
       fs::create_symlink("data/t.tsv", d / "out.tsv");
     },
     "out.tsv", nullptr, "data/t.tsv", 0644},
    {"link to a read-only file",
     [](const fs::path& d) {
       oldFile(d / "data/t.tsv", 0444);
       fs::create_symlink("data/t.tsv", d / "out.tsv");
     },
     "out.tsv", "Cannot open file (Permission denied)", nullptr, 0},
    {"loop of links",
     [](const fs::path& d) {
       fs::create_symlink("b", d / "out.tsv");
       fs::create_symlink("out.tsv", d / "b");
     },
     "out.tsv", "Cannot open file (Too many levels of symbolic links)", nullptr, 0},
    {"folder", [](const fs::path& d) { fs::create_directory(d / "out.tsv"); }, "out.tsv",
     "Cannot open file (Is a directory)", nullptr, 0},
    {"missing folder", [](const fs::path&) {}, "none/out.tsv",
     "Cannot write file (No such file or directory)", nullptr, 0},
};

void runWriteCase(const WriteCase& c) {
  const test::TempDir dir;
  c.setup(dir.path());
  auto expected = snapshot(dir.path());
  const std::string path = (dir.path() / c.path).string();
  try {
    fileio::writeBytesAtomically(path, "new");
    ASSERT_EQ(c.error, nullptr) << "no error";
    const auto old = expected.find(c.changed);
    const uid_t owner = old == expected.end() ? ::geteuid() : std::stoul(old->second.substr(5));
    expected[c.changed] = describeFile(owner, c.mode, "new");
  } catch (const FileSystemException& e) {
    ASSERT_NE(c.error, nullptr) << e.message();
    EXPECT_EQ(e.message(), std::string(c.error) + ", path = '" + path + "'");
  }
  EXPECT_EQ(snapshot(dir.path()), expected);
}

TEST(AtomicFileWriter, WritesWhereAPlainWriteWould) {
  const Umask umask(022);
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    runWriteCase(c);
  }
}

// The case that matters for ordinary users: the folder lets anyone replace the file, the file itself is
// not theirs to write. Run as the super-user, the write happens in a child with another user's ids.
TEST(AtomicFileWriter, RefusesAFileThisUserMayNotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the super-user to act as another user";
  const test::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  oldFile(dir.path() / "out.tsv", 0644);
  const auto before = snapshot(dir.path());
  const std::string path = (dir.path() / "out.tsv").string();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int outcome = 3;
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      try {
        fileio::writeBytesAtomically(path, "new");
        outcome = 1;
      } catch (const FileSystemException& e) {
        outcome = e.message() == "Cannot open file (Permission denied), path = '" + path + "'" ? 0 : 2;
      }
    }
    ::_exit(outcome);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: another error, 3: could not change user";
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(AtomicFileWriter, AbandonedWriteLeavesTheFileAsItWas) {
  const test::TempDir dir;
  oldFile(dir.path() / "out.tsv", 0644);
  const auto before = snapshot(dir.path());
  {
    fileio::AtomicFileWriter out((dir.path() / "out.tsv").string());
    out.write("new");
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(AtomicFileWriter, KilledWriterLeavesNothingBehind) {
  const test::TempDir dir;
  const int probe = platform::openUnnamedFile(dir.path().string(), 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files here: a named temporary file would stay";
  ::close(probe);
  oldFile(dir.path() / "out.tsv", 0644);
  const auto before = snapshot(dir.path());

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writes a large file part way, tells the parent, and waits to be killed.
    ::close(ready[0]);
    try {
      fileio::AtomicFileWriter out((dir.path() / "out.tsv").string());
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 16; ++i) out.write(chunk);
      if (::write(ready[1], "w", 1) == 1) ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char signal = 0;
  const bool writing = ::read(ready[0], &signal, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "the child failed before writing";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
}  // namespace qv
