// Files without a name, where the platform and the file system offer them (Linux's O_TMPFILE). Such a
// file vanishes with its last descriptor unless it is linked into a folder, so a process that dies while
// writing it leaves nothing behind. Elsewhere openUnnamedFile fails with EOPNOTSUPP and callers fall back
// to a named temporary file. The fallback is also built on Linux when QV_PORTABLE_FALLBACKS is defined.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace qv::platform {

// Opens a new file without a name in `folder` for writing, created with `mode` less the umask. Returns its
// descriptor (close-on-exec), or -1 with errno set.
int openUnnamedFile(const std::string& folder, unsigned mode);

// True when `error`, set by openUnnamedFile, means that the platform or the file system has no unnamed
// files, rather than that the folder cannot take a file at all.
bool unnamedFilesUnsupported(int error) noexcept;

// Gives the unnamed file open as `fd` the name `path`, which must not exist yet (errno EEXIST otherwise).
// Returns 0, or -1 with errno set.
int linkUnnamedFile(int fd, const std::string& path);

namespace detail {

// The system calls that the atomic writer and the functions above make, one pointer each, with the
// system's own meaning (geteuid and getegid, which cannot fail, are called directly). They start as the
// system's calls; a test swaps one to reach an error branch that a real file system seldom takes (and puts
// kSystemFileCalls back).
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*rename)(const char* from, const char* to);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*lstat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* text, size_t size);
  int (*faccessat)(int folder, const char* path, int mode, int flags);
  int (*close)(int fd);
  int (*unlink)(const char* path);
};

extern const FileCalls kSystemFileCalls;
extern FileCalls fileCalls;

}  // namespace detail

}  // namespace qv::platform
