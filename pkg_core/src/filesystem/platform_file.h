// Files without a name, where the platform and the file system offer them (Linux's O_TMPFILE). Such a
// file vanishes with its last descriptor unless it is linked into a folder, so a process that dies while
// writing it leaves nothing behind. Elsewhere openUnnamedFile fails with EOPNOTSUPP and callers fall back
// to a named temporary file.
#pragma once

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

}  // namespace qv::platform
