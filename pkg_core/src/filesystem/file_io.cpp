#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "../exceptions/errors.h"
#include "../text/text.h"
#include "platform_file.h"

namespace qv::fileio {
void throwFileError(const std::string& what, const std::string& path, int error) {
  throw FileSystemException(what + " (" + std::strerror(error) + ")", path);
}

namespace {

// Links followed before giving up with ELOOP, as the kernel does (Linux allows 40 per lookup); it ends
// cycles of links.
constexpr int kMaxLinkHops = 40;
// Names tried for a temporary file before giving up; each collision is already unlikely.
constexpr int kTempNameAttempts = 100;

// The file that a plain write reaches, and its status where it exists.
struct LinkTarget {
  std::string path;
  std::optional<struct stat> status;
};

// The file that a plain write to `path` reaches: a symbolic link is followed, every level, each relative
// one from the folder that holds it. The folders along the way are left to the kernel.
LinkTarget followLinks(const std::string& path) {
  auto& calls = platform::detail::fileCalls;
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (calls.lstat(target.c_str(), &st) != 0) return {target, std::nullopt};
    if (!S_ISLNK(st.st_mode)) return {target, st};
    if (hops == kMaxLinkHops) throwFileError("Cannot open file", path, ELOOP);
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
    for (;;) {
      const ssize_t n = calls.readlink(target.c_str(), link.data(), link.size());
      if (n < 0) throwFileError("Cannot open file", path, errno);
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);  // changed meanwhile, or a link that reports no size
    }
    target = link.starts_with('/') ? link : joinPath(parentFolder(target), link);
  }
}

// Throws unless the existing `target`, of status `st`, is a regular file. A folder fails as a plain write
// would; a device, FIFO or socket is never replaced by a regular file (a link to /dev/null written as the
// super-user would replace the system's /dev/null), nor is a link put in the target's place meanwhile.
void refuseUnlessRegular(const std::string& path, const std::string& target, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return;
  if (S_ISDIR(st.st_mode)) throwFileError("Cannot open file", path, EISDIR);
  if (target == path) throw FileSystemException("Cannot write file: not a regular file", path);
  throw FileSystemException(
      "Cannot write file: it leads to " + text::quoteInput(target) + ", not a regular file", path);
}

// The error a plain write would meet opening the existing regular file `target`, or 0. See the
// constructor's contract for the super-user.
int openForWritingError(const std::string& target, const struct stat& st) {
  if (platform::detail::fileCalls.faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      errno != ENOENT)
    return errno;
  if ((st.st_mode & 0222) == 0) return EACCES;
  return 0;
}

// ".tmp-" and six random letters or digits in `folder`. The name is short of its own, not the target's
// with a suffix, so that it fits the file system's limit on a name wherever the target's name does.
std::string tempName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  std::string name = ".tmp-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return joinPath(folder, name);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  auto& calls = platform::detail::fileCalls;
  const LinkTarget found = followLinks(path_);
  target_ = found.path;
  folder_ = parentFolder(target_);
  const bool exists = found.status.has_value();
  struct stat st {};
  if (exists) {
    st = *found.status;
    refuseUnlessRegular(path_, target_, st);
    if (const int error = openForWritingError(target_, st)) throwFileError("Cannot open file", path_, error);
  }

  fd_ = platform::openUnnamedFile(folder_, 0666);
  if (fd_ < 0 && platform::unnamedFilesUnsupported(errno)) {
    for (int attempt = 0; fd_ < 0 && attempt < kTempNameAttempts; ++attempt) {
      temp_ = tempName(folder_);
      fd_ = calls.open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    throwFileError("Cannot write file", path_, error);
  }

  // A new file has 0666 less the umask from its creation; a replacement takes over the old file's owner
  // where this process may give it, and then its permission bits (a change of owner may clear some).
  if (exists) {
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = calls.fchown(fd_, st.st_uid, st.st_gid);
    }
    if (calls.fchmod(fd_, st.st_mode & 0777) != 0) {
      const int error = errno;
      discard();
      throwFileError("Cannot write file", path_, error);
    }
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  // Once commit has taken the file, it cleans up after itself.
  if (fd_ >= 0) discard();
}

void AtomicFileWriter::discard() noexcept {
  auto& calls = platform::detail::fileCalls;
  if (fd_ >= 0) calls.close(std::exchange(fd_, -1));
  if (!temp_.empty()) calls.unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = platform::detail::fileCalls.write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throwFileError("Cannot write file", path_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFileWriter::commit() {
  auto& calls = platform::detail::fileCalls;
  const int fd = std::exchange(fd_, -1);
  // The bytes reach the disk before the file takes the target's name, so that after a power loss the
  // target holds the old bytes or the new ones, never an empty or partial file.
  int error = calls.fsync(fd) == 0 ? 0 : errno;
  if (error == 0 && temp_.empty()) {
    // A link cannot replace a file: the unnamed file gets a fresh name, which then replaces the target.
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
      temp_ = tempName(folder_);
      error = platform::linkUnnamedFile(fd, temp_) == 0 ? 0 : errno;
      if (error == 0) break;
      temp_.clear();
      if (error != EEXIST) break;
    }
  }
  // Closed once whatever it returns: Linux frees the descriptor even when close fails, and a second close
  // could close another thread's file.
  if (calls.close(fd) != 0 && error == 0) error = errno;
  try {
    if (error != 0) throwFileError("Cannot write file", path_, error);
    // The rename replaces whatever has the name by now, so what took the target's place meanwhile is
    // checked again.
    struct stat st {};
    if (calls.lstat(target_.c_str(), &st) == 0) refuseUnlessRegular(path_, target_, st);
    if (calls.rename(temp_.c_str(), target_.c_str()) != 0) throwFileError("Cannot write file", path_, errno);
  } catch (...) {
    discard();  // the file is closed already: only its name goes
    throw;
  }
  temp_.clear();

  // The new name reaches the disk too. A folder that this process may not open for reading cannot be
  // synced by it; a file system that cannot sync a folder says EINVAL. The folder is only read, so its
  // close has nothing left to lose and a failing one is ignored.
  const int folder = calls.open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder < 0) return;
  error = calls.fsync(folder) == 0 ? 0 : errno;
  calls.close(folder);
  if (error != 0 && error != EINVAL) {
    throwFileError(
        "File written, but its folder could not be synced, so the change may not survive a power cut", path_,
        error);
  }
}

namespace {

[[noreturn]] void throwFileTooLarge(const std::string& path, std::uint64_t maxBytes) {
  throw FileSystemException("File is larger than the limit of " + std::to_string(maxBytes) + " bytes", path);
}

}  // namespace

RegularFile::RegularFile(const std::string& path, std::uint64_t maxBytes) : path_(path), maxBytes_(maxBytes) {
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
    throw FileSystemException(
        S_ISDIR(st.st_mode) ? "Cannot read file: it is a folder" : "Cannot read file: not a regular file",
        path);
  }
  // Reads of a regular file do not depend on the flag; clearing it keeps the usual blocking reads.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (size_ > maxBytes_) {
    ::close(fd_);
    throwFileTooLarge(path, maxBytes_);
  }
}

RegularFile::~RegularFile() { ::close(fd_); }

std::size_t RegularFile::read(char* out, std::size_t count) {
  for (;;) {
    const ssize_t n = ::read(fd_, out, count);
    if (n >= 0) {
      read_ += static_cast<std::uint64_t>(n);
      if (read_ > maxBytes_) throwFileTooLarge(path_, maxBytes_);
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) throwFileError("Cannot read file", path_, errno);
  }
}

std::string readBytes(const std::string& path, std::uint64_t maxBytes) {
  RegularFile file(path, maxBytes);
  std::string bytes;
  // The size known at opening is what is read in the common case; a file that grows gets more room, up to
  // one byte past the limit, which is enough for the read to see that the file goes over it.
  bytes.resize(static_cast<std::size_t>(file.size()) + 1);
  const std::uint64_t room = maxBytes < std::numeric_limits<std::uint64_t>::max() ? maxBytes + 1 : maxBytes;
  std::size_t held = 0;
  for (;;) {
    if (held == bytes.size()) {
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(room, std::uint64_t{held} * 2 + 65536)));
    }
    const std::size_t n = file.read(bytes.data() + held, bytes.size() - held);
    if (n == 0) break;
    held += n;
  }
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

std::string joinPath(const std::string& folder, const std::string& name) { return folder + "/" + name; }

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
