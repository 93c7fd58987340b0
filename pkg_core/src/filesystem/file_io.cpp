#include "pkg_core/src/filesystem/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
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

RegularFile::RegularFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throwFileError("Cannot open file", path, errno);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    throwFileError("Cannot read file", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw FileSystemException(S_ISDIR(st.st_mode) ? "Cannot read file: it is a folder"
                                                  : "Cannot read file: not a regular file",
                              path);
  }
  // Reads of a regular file do not depend on the flag; clearing it keeps the usual blocking reads.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

RegularFile::~RegularFile() { ::close(fd_); }

std::size_t RegularFile::read(char* out, std::size_t count) {
  for (;;) {
    const ssize_t n = ::read(fd_, out, count);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throwFileError("Cannot read file", path_, errno);
  }
}

void throwFileTooLarge(const std::string& path, std::uint64_t maxBytes) {
  throw FileSystemException("File is larger than the limit of " + std::to_string(maxBytes) + " bytes", path);
}

std::string readBytes(const std::string& path, std::uint64_t maxBytes) {
  RegularFile file(path);
  if (file.size() > maxBytes) throwFileTooLarge(path, maxBytes);
  std::string bytes;
  // The size known at opening is what is read in the common case; a file that grows gets more room.
  bytes.resize(static_cast<std::size_t>(file.size()) + 1);
  std::size_t held = 0;
  for (;;) {
    if (held == bytes.size()) {
      if (held > maxBytes) throwFileTooLarge(path, maxBytes);
      // One byte past the limit is room enough to see that the file goes over it.
      const std::uint64_t room = maxBytes < std::numeric_limits<std::uint64_t>::max() ? maxBytes + 1 : maxBytes;
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(room, std::uint64_t{held} * 2 + 65536)));
    }
    const std::size_t n = file.read(bytes.data() + held, bytes.size() - held);
    if (n == 0) break;
    held += n;
  }
  if (held > maxBytes) throwFileTooLarge(path, maxBytes);
  bytes.resize(held);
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
