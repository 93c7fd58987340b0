#include "pkg_core/src/filesystem/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pkg_core/src/exceptions/errors.h"

namespace qv::fileio {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
  throw FileSystemException(what + " (" + std::strerror(err) + ")", path);
}

}  // namespace

std::string readBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("Cannot open file", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    fail("Cannot read file", path, err);
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail("Cannot read file", path, err);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void writeBytesAtomically(const std::string& path, const std::string& bytes) {
  std::vector<char> tmpl(path.begin(), path.end());
  const std::string suffix = ".tmp-XXXXXX";
  tmpl.insert(tmpl.end(), suffix.begin(), suffix.end());
  tmpl.push_back('\0');
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) fail("Cannot write file", path, errno);
  const std::string tmpPath(tmpl.data());
  auto abandon = [&](int err) {
    ::close(fd);
    ::unlink(tmpPath.c_str());
    fail("Cannot write file", path, err);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file 0600; a replaced output keeps the usual permissions of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpPath.c_str());
    fail("Cannot write file", path, err);
  }
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpPath.c_str());
    fail("Cannot write file", path, err);
  }
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentFolder(const std::string& path) {
  // The last run of "/" with a non-separator on both sides.
  for (std::size_t i = path.size(); i-- > 1;) {
    if (path[i] == '/' || path[i - 1] != '/') continue;
    // path[i] starts a segment and a run of "/" ends at i - 1; find where the run starts.
    std::size_t runStart = i - 1;
    while (runStart > 0 && path[runStart - 1] == '/') --runStart;
    if (runStart > 0) return path.substr(0, runStart);
    break;
  }
  if (!path.empty() && path[0] == '/') return "/";
  return ".";
}

}  // namespace qv::fileio
