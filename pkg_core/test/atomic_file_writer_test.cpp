#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/filesystem/file_io.h"
#include "pkg_core/src/filesystem/platform_file.h"
#include "test_support/error_of.h"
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

// Everything under `dir`, links not followed: a file as its owner, mode and content, a link as its text,
// a FIFO, device or socket as its kind (never opened).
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
    } else if (S_ISFIFO(st.st_mode)) {
      entry = "fifo";
    } else if (S_ISSOCK(st.st_mode)) {
      entry = "socket";
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      entry = "device " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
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

// The message of the qv::FileSystemException that `write` throws, or "written" when it throws none.
template <typename F>
std::string errorOf(F&& write) {
  return test::errorOf<FileSystemException>(std::forward<F>(write), "written");
}

// errorOf writing `bytes` to `path` atomically.
std::string writeError(const std::string& path, const std::string& bytes = "new bytes") {
  return errorOf([&] { fileio::writeBytesAtomically(path, bytes); });
}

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
    // A new file takes the name: another hard link to the old one keeps the old bytes.
    {"hard-linked file",
     [](const fs::path& d) {
       oldFile(d / "out.tsv", 0644);
       fs::create_hard_link(d / "out.tsv", d / "other.tsv");
     },
     "out.tsv", nullptr, "out.tsv", 0644},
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

// Files that are not regular are never replaced, whether named directly or reached through links. Each
// `make` puts one at `at` and says whether it could.
struct SpecialCase {
  const char* name;
  bool (*make)(const fs::path& at);
  bool throughLink;
};

bool makeFifo(const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; }

bool makeSocket(const fs::path& at) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (at.string().size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, at.c_str());
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (s >= 0) ::close(s);
  return bound;
}

// The same numbers as /dev/null; making one needs the super-user.
bool makeDevice(const fs::path& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

void runSpecialCase(const SpecialCase& c) {
  const test::TempDir dir;
  fs::create_directory(dir.path() / "data");
  const fs::path special = c.throughLink ? dir.path() / "data/special" : dir.path() / "out.tsv";
  ASSERT_TRUE(c.make(special)) << std::strerror(errno);
  if (c.throughLink) {
    fs::create_symlink("data/l2", dir.path() / "out.tsv");
    fs::create_symlink("special", dir.path() / "data/l2");
  }
  const auto before = snapshot(dir.path());
  const std::string path = (dir.path() / "out.tsv").string();
  const std::string expected = c.throughLink ? "Cannot write file: it leads to '" + special.string() +
                                                   "', not a regular file, path = '" + path + "'"
                                             : "Cannot write file: not a regular file, path = '" + path + "'";
  EXPECT_EQ(writeError(path, "new"), expected);
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(AtomicFileWriter, NeverReplacesAFifoOrASocket) {
  for (const SpecialCase& c : {SpecialCase{"FIFO", makeFifo, false}, SpecialCase{"FIFO", makeFifo, true},
                               SpecialCase{"socket", makeSocket, true}}) {
    SCOPED_TRACE(std::string(c.name) + (c.throughLink ? " through links" : ""));
    runSpecialCase(c);
  }
}

TEST(AtomicFileWriter, NeverReplacesADeviceNode) {
  {
    const test::TempDir probe;
    if (!makeDevice(probe.path() / "null")) GTEST_SKIP() << "may not make a device node here";
  }
  runSpecialCase({"device", makeDevice, true});
  runSpecialCase({"device", makeDevice, false});
}

// The rename replaces whatever holds the name by then; what took the file's place while it was being
// written is checked again.
TEST(AtomicFileWriter, RefusesAFifoPutInThePlaceOfTheFileMeanwhile) {
  const test::TempDir dir;
  oldFile(dir.path() / "out.tsv", 0644);
  const std::string path = (dir.path() / "out.tsv").string();
  fileio::AtomicFileWriter out(path);
  out.write("new");
  fs::remove(path);
  ASSERT_TRUE(makeFifo(path));
  EXPECT_EQ(errorOf([&] { out.commit(); }), "Cannot write file: not a regular file, path = '" + path + "'");
  EXPECT_EQ(snapshot(dir.path()), (std::map<std::string, std::string>{{"out.tsv", "fifo"}}));
}

// Faults injected into the writer's system calls, and a log of the calls whose order matters.
struct Faults {
  bool noUnnamedFiles = false;     // an unnamed file cannot be opened (EOPNOTSUPP)
  int takenNames = 0;              // so many temporary names are taken (EEXIST)
  bool interruptedWrites = false;  // every other write fails with EINTR, the others write one byte
  int fchmodError = 0;
  int fileSyncError = 0;
  int folderSyncError = 0;
  int fileCloseError = 0;    // the file is closed, then the error is returned, as Linux does
  int folderCloseError = 0;  // likewise
  int unlinkError = 0;       // nothing is removed
  int readlinkError = 0;
  int accessError = 0;  // the access check fails
};

Faults gFaults;
std::vector<std::string> gLog;
int gClosedTwice = 0;  // closes of a descriptor no longer open
fs::path gDir;         // the test's folder, to name the folder synced

const platform::detail::FileCalls& real() { return platform::detail::kSystemFileCalls; }

int takeName() {
  if (gFaults.takenNames == 0) return 0;
  --gFaults.takenNames;
  errno = EEXIST;
  return -1;
}

// The folder under gDir with the inode of `st` ("." for gDir itself).
std::string folderName(const struct stat& st) {
  for (const auto& e : fs::recursive_directory_iterator(gDir)) {
    struct stat other {};
    if (::lstat(e.path().c_str(), &other) == 0 && S_ISDIR(other.st_mode) && other.st_ino == st.st_ino) {
      return e.path().lexically_relative(gDir).string();
    }
  }
  return ".";
}

constexpr platform::detail::FileCalls kFaultyFileCalls{
    .open =
        [](const char* path, int flags, mode_t mode) {
#if defined(O_TMPFILE)
          if ((flags & O_TMPFILE) == O_TMPFILE && gFaults.noUnnamedFiles) {
            errno = EOPNOTSUPP;
            return -1;
          }
#endif
          if ((flags & O_EXCL) != 0 && takeName() != 0) return -1;
          return real().open(path, flags, mode);
        },
    .linkat =
        [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
          if (takeName() != 0) return -1;
          gLog.push_back("link");
          return real().linkat(fromFolder, from, toFolder, to, flags);
        },
    .rename =
        [](const char* from, const char* to) {
          gLog.push_back("rename");
          return real().rename(from, to);
        },
    .fsync =
        [](int fd) {
          struct stat st {};
          ::fstat(fd, &st);
          const bool folder = S_ISDIR(st.st_mode);
          gLog.push_back(folder ? "fsync folder " + folderName(st)
                                : "fsync file of " + std::to_string(st.st_size));
          const int error = folder ? gFaults.folderSyncError : gFaults.fileSyncError;
          if (error == 0) return real().fsync(fd);
          errno = error;
          return -1;
        },
    .fchmod =
        [](int fd, mode_t mode) {
          if (gFaults.fchmodError == 0) return real().fchmod(fd, mode);
          errno = gFaults.fchmodError;
          return -1;
        },
    .fchown = [](int fd, uid_t owner, gid_t group) { return real().fchown(fd, owner, group); },
    .write = [](int fd, const void* bytes, size_t count) -> ssize_t {
      static bool interrupt = false;
      if (!gFaults.interruptedWrites) return real().write(fd, bytes, count);
      interrupt = !interrupt;
      if (interrupt) {
        errno = EINTR;
        return -1;
      }
      return real().write(fd, bytes, count > 0 ? 1 : 0);
    },
    .lstat = [](const char* path, struct stat* status) { return real().lstat(path, status); },
    .readlink = [](const char* path, char* text, size_t size) -> ssize_t {
      if (gFaults.readlinkError == 0) return real().readlink(path, text, size);
      errno = gFaults.readlinkError;
      return -1;
    },
    .faccessat =
        [](int folder, const char* path, int mode, int flags) {
          if (gFaults.accessError == 0) return real().faccessat(folder, path, mode, flags);
          errno = gFaults.accessError;
          return -1;
        },
    .close =
        [](int fd) {
          struct stat st {};
          int error = 0;
          if (::fstat(fd, &st) == 0)
            error = S_ISDIR(st.st_mode) ? gFaults.folderCloseError : gFaults.fileCloseError;
          if (real().close(fd) != 0) {
            if (errno == EBADF) ++gClosedTwice;
            return -1;
          }
          if (error == 0) return 0;
          errno = error;
          return -1;
        },
    .unlink =
        [](const char* path) {
          if (gFaults.unlinkError == 0) return real().unlink(path);
          errno = gFaults.unlinkError;
          return -1;
        },
};

// Swaps the faulty calls in for the life of the object, in a fresh folder.
class FaultyCalls {
 public:
  explicit FaultyCalls(const Faults& faults) {
    gFaults = faults;
    gLog.clear();
    gClosedTwice = 0;
    gDir = dir_.path();
    platform::detail::fileCalls = kFaultyFileCalls;
  }
  ~FaultyCalls() {
    platform::detail::fileCalls = platform::detail::kSystemFileCalls;
    gFaults = {};
  }
  FaultyCalls(const FaultyCalls&) = delete;
  FaultyCalls& operator=(const FaultyCalls&) = delete;

  const fs::path& dir() const { return dir_.path(); }

 private:
  test::TempDir dir_;
};

// True when the writer here gives its file a name only at the end.
bool unnamedFilesHere() {
  const test::TempDir dir;
  const int probe = platform::openUnnamedFile(dir.path().string(), 0600);
  if (probe >= 0) ::close(probe);
  return probe >= 0;
}

// Each case writes "new bytes" over out.tsv ("old", 0640), with an unnamed temporary file where the
// platform has them and again with a named one. Until the rename a failure leaves the folder as it was;
// a folder that fails to sync is reported with the new file in place.
struct FaultCase {
  const char* name;
  Faults faults;
  const char* error;  // the message before ", path = ...", or nullptr when the write succeeds
  bool replaced;
};

const FaultCase kFaultCases[] = {
    {"interrupted and short writes", {.interruptedWrites = true}, nullptr, true},
    {"three temporary names taken", {.takenNames = 3}, nullptr, true},
    {"every temporary name taken", {.takenNames = 1000}, "Cannot write file (File exists)", false},
    {"permission bits not set", {.fchmodError = EPERM}, "Cannot write file (Operation not permitted)", false},
    {"file not synced", {.fileSyncError = EIO}, "Cannot write file (Input/output error)", false},
    {"folder not synced",
     {.folderSyncError = EIO},
     "File written, but its folder could not be synced, so the change may not survive a power cut "
     "(Input/output error)",
     true},
    {"folder cannot sync", {.folderSyncError = EINVAL}, nullptr, true},
    {"file not closed", {.fileCloseError = EIO}, "Cannot write file (Input/output error)", false},
    {"folder not closed", {.folderCloseError = EIO}, nullptr, true},
    {"access refused", {.accessError = EACCES}, "Cannot open file (Permission denied)", false},
};

TEST(AtomicFileWriter, SystemCallFailures) {
  for (const bool named : {false, true}) {
    for (const FaultCase& c : kFaultCases) {
      SCOPED_TRACE(std::string(c.name) + (named ? ", named temporary file" : ""));
      Faults faults = c.faults;
      faults.noUnnamedFiles = named;
      const FaultyCalls calls(faults);
      oldFile(calls.dir() / "out.tsv", 0640);
      auto expected = snapshot(calls.dir());
      if (c.replaced) expected["out.tsv"] = describeFile(::geteuid(), 0640, "new bytes");
      const std::string path = (calls.dir() / "out.tsv").string();
      EXPECT_EQ(writeError(path), c.error ? std::string(c.error) + ", path = '" + path + "'" : "written");
      EXPECT_EQ(snapshot(calls.dir()), expected);
      EXPECT_EQ(gClosedTwice, 0);
    }
  }
}

// A link that cannot be read ends the write before anything is made.
TEST(AtomicFileWriter, ReportsALinkThatCannotBeRead) {
  const FaultyCalls calls({.readlinkError = EIO});
  oldFile(calls.dir() / "data/t.tsv", 0640);
  fs::create_symlink("data/t.tsv", calls.dir() / "out.tsv");
  const auto before = snapshot(calls.dir());
  const std::string path = (calls.dir() / "out.tsv").string();
  EXPECT_EQ(writeError(path), "Cannot open file (Input/output error), path = '" + path + "'");
  EXPECT_EQ(snapshot(calls.dir()), before);
}

// What is under `dir`, each temporary file under the name ".tmp-XXXXXX".
std::map<std::string, std::string> snapshotNamingTemporaryFiles(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (auto& [name, entry] : snapshot(dir)) {
    entries[name.starts_with(".tmp-") && name.size() == 11 ? ".tmp-XXXXXX" : name] = entry;
  }
  return entries;
}

// A temporary file that cannot be removed stays behind, but the error that ended the write is the one
// reported, and an abandoned writer ends quietly.
TEST(AtomicFileWriter, ATemporaryFileThatCannotBeRemovedHidesNoError) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    {
      const FaultyCalls calls({.noUnnamedFiles = named, .fileCloseError = EIO, .unlinkError = EACCES});
      oldFile(calls.dir() / "out.tsv", 0640);
      const std::string path = (calls.dir() / "out.tsv").string();
      EXPECT_EQ(writeError(path), "Cannot write file (Input/output error), path = '" + path + "'");
      EXPECT_EQ(
          snapshotNamingTemporaryFiles(calls.dir()),
          (std::map<std::string, std::string>{{".tmp-XXXXXX", describeFile(::geteuid(), 0640, "new bytes")},
                                              {"out.tsv", describeFile(::geteuid(), 0640, "old")}}));
    }
    {
      const FaultyCalls calls({.noUnnamedFiles = named, .unlinkError = EACCES});
      oldFile(calls.dir() / "out.tsv", 0640);
      auto expected = snapshot(calls.dir());
      if (named || !unnamedFilesHere())
        expected[".tmp-XXXXXX"] = describeFile(::geteuid(), 0640, "new bytes");
      {
        fileio::AtomicFileWriter out((calls.dir() / "out.tsv").string());
        out.write("new bytes");
      }
      EXPECT_EQ(snapshotNamingTemporaryFiles(calls.dir()), expected);
    }
  }
}

// A name near the file system's limit of 255 bytes is written, directly or through a link: the temporary
// file's name does not grow from it ("<name>.tmp-XXXXXX" would pass the limit).
TEST(AtomicFileWriter, WritesAFileWithALongName) {
  const std::string longName(250, 'n');
  for (const bool named : {false, true}) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary file" +
                   (throughLink ? ", through a link" : ""));
      const FaultyCalls calls({.noUnnamedFiles = named});
      oldFile(calls.dir() / longName, 0640);
      if (throughLink) fs::create_symlink(longName, calls.dir() / "out.tsv");
      auto expected = snapshot(calls.dir());
      expected[longName] = describeFile(::geteuid(), 0640, "new bytes");
      EXPECT_EQ(writeError((calls.dir() / (throughLink ? "out.tsv" : longName)).string()), "written");
      EXPECT_EQ(snapshot(calls.dir()), expected);
    }
  }
}

// The whole file reaches the disk before it takes the name, and the folder that holds the name (the
// link's target's folder) after.
TEST(AtomicFileWriter, SyncsTheFileBeforeItsNameAndTheFolderAfter) {
  const bool unnamed = unnamedFilesHere();
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    const FaultyCalls calls({.noUnnamedFiles = named});
    oldFile(calls.dir() / "data/t.tsv", 0644);
    fs::create_symlink("data/t.tsv", calls.dir() / "out.tsv");
    fileio::writeBytesAtomically((calls.dir() / "out.tsv").string(), "new bytes");
    EXPECT_EQ(test::readFile(calls.dir() / "data/t.tsv"), "new bytes");
    std::vector<std::string> expected{"fsync file of 9", "rename", "fsync folder data"};
    if (unnamed && !named) expected.insert(expected.begin() + 1, "link");
    EXPECT_EQ(gLog, expected);
  }
}

}  // namespace
}  // namespace qv
