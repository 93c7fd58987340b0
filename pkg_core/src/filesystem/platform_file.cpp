/*
 * Binds the FileCalls table to the system's own calls and gives the unnamed-file functions their
 * two builds. On Linux with O_TMPFILE, and without QV_PORTABLE_FALLBACKS, openUnnamedFile opens a
 * nameless file in the folder, and linkUnnamedFile names it through /proc, or with AT_EMPTY_PATH
 * when /proc is missing. Elsewhere all three report no support, and the two that make a call fail
 * with EOPNOTSUPP. These functions call the system only through detail::fileCalls, so a test that
 * swaps an entry reaches their error branches too.
 */
#include "platform_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qv::platform {

namespace detail {

namespace {

// A captureless lambda converts to a plain function pointer in a constant expression, so this
// table can be constexpr and copied into the constinit globals below.
constexpr FileCalls kSystem{
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .linkat = [](int fromFolder, const char* from, int toFolder, const char* to,
                 int flags) { return ::linkat(fromFolder, from, toFolder, to, flags); },
    .rename = [](const char* from, const char* to) { return std::rename(from, to); },
    .fsync = [](int fd) { return ::fsync(fd); },
    .fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    .fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    .write = [](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
    .lstat = [](const char* path, struct stat* status) { return ::lstat(path, status); },
    .readlink = [](const char* path, char* text, size_t size) { return ::readlink(path, text, size); },
    .faccessat = [](int folder, const char* path, int mode,
                    int flags) { return ::faccessat(folder, path, mode, flags); },
    .close = [](int fd) { return ::close(fd); },
    .unlink = [](const char* path) { return ::unlink(path); },
};

}  // namespace

// Set before any other initialisation runs, so that a static initialiser elsewhere may write files.
constinit const FileCalls kSystemFileCalls = kSystem;
constinit FileCalls fileCalls = kSystem;

}  // namespace detail

#if defined(__linux__) && defined(O_TMPFILE) && !defined(QV_PORTABLE_FALLBACKS)

int openUnnamedFile(const std::string& folder, unsigned mode) {
  // O_TMPFILE needs write access among the flags; O_CLOEXEC keeps the descriptor out of any
  // program started with exec.
  return detail::fileCalls.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

// Any other errno, such as EACCES or ENOENT, is a real failure of the folder and must not trigger
// the fallback.
bool unnamedFilesUnsupported(int error) noexcept {
  // EISDIR: a kernel older than O_TMPFILE reads the flag as O_DIRECTORY.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int linkUnnamedFile(int fd, const std::string& path) {
  // Through /proc any user may link the file; AT_EMPTY_PATH needs a capability, but no /proc.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself instead of
  // linking the link.
  if (detail::fileCalls.linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  // ENOENT is taken to mean that /proc is absent; any other error, EEXIST included, returns with
  // the first call's errno.
  if (errno != ENOENT) return -1;
  return detail::fileCalls.linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

#else

int openUnnamedFile(const std::string&, unsigned) {
  // The EOPNOTSUPP set here is what unnamedFilesUnsupported recognises, so callers fall back to a
  // named temporary file.
  errno = EOPNOTSUPP;
  return -1;
}

bool unnamedFilesUnsupported(int error) noexcept { return error == EOPNOTSUPP; }

int linkUnnamedFile(int, const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}

#endif

}  // namespace qv::platform
