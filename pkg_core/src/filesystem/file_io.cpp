#include "pkg_core/src/filesystem/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pkg_core/src/exceptions/errors.h"

namespace qv::fileio {
void throwFileError(const std::string& what, const std::string& path, int error) {
  throw FileSystemException(what + " (" + std::strerror(error) + ")", path);
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)), temp_(path_ + ".tmp-XXXXXX") {
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) throwFileError("Cannot write file", path_, errno);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void AtomicFileWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throwFileError("Cannot write file", path_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFileWriter::commit() {
  // mkstemp makes the file 0600; the output gets the usual permissions of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_.c_str());
    throwFileError("Cannot write file", path_, error);
  }
}

std::string readBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwFileError("Cannot open file", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throwFileError("Cannot read file", path, err);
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
      throwFileError("Cannot read file", path, err);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void writeBytesAtomically(const std::string& path, const std::string& bytes) {
  AtomicFileWriter out(path);
  out.write(bytes);
  out.commit();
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
