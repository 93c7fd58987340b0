#include "pkg_core/src/filesystem/platform_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qv::platform {

#if defined(__linux__) && defined(O_TMPFILE)

int openUnnamedFile(const std::string& folder, unsigned mode) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool unnamedFilesUnsupported(int error) noexcept {
  // EISDIR: a kernel older than O_TMPFILE reads the flag as O_DIRECTORY.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int linkUnnamedFile(int fd, const std::string& path) {
  // Through /proc any user may link the file; AT_EMPTY_PATH needs a capability, but no /proc.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

#else

int openUnnamedFile(const std::string&, unsigned) {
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
