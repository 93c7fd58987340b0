// Whole-file reads and writes. Failures throw qv::FileSystemException naming the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace qv::fileio {

// Throws qv::FileSystemException "<what> (<system error text>)" naming `path`.
[[noreturn]] void throwFileError(const std::string& what, const std::string& path, int error);

// Writes a file through a temporary file beside it that is renamed over it once complete, so a failure
// never leaves a truncated file behind. Bytes are written piece by piece as they come; a writer destroyed
// before commit() removes its temporary file and leaves the old file as it was.
class AtomicFileWriter {
 public:
  // Creates the temporary file; the folder must exist.
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  // Completes the file and puts it in place of the old one, with the usual permissions of a new file.
  void commit();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

// A regular file open for reading. Only regular files are read: a FIFO, a device or a folder would block
// forever, never end or make no sense as input. A FIFO is opened without waiting for a writer, and the
// check is made on the open descriptor, so the path cannot change in between.
class RegularFile {
 public:
  // Opens `path`. Throws qv::FileSystemException naming the path when it cannot be opened or is not a
  // regular file.
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size at opening, in bytes (0 for a file such as those of /proc, whose size is not known).
  std::uint64_t size() const noexcept { return size_; }
  // Reads up to `count` bytes into `out`; returns how many, 0 at the end. Throws qv::FileSystemException
  // naming the path on a read error.
  std::size_t read(char* out, std::size_t count);

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Throws qv::FileSystemException "File is larger than the limit of <maxBytes> bytes" naming `path`.
[[noreturn]] void throwFileTooLarge(const std::string& path, std::uint64_t maxBytes);

// The whole content of the regular file at `path`, as bytes. A file larger than `maxBytes`, by its size
// before reading or by what is read, throws qv::FileSystemException naming the path and the limit, before
// more than `maxBytes` are held.
std::string readBytes(const std::string& path,
                      std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, then renamed over it,
// so a failure never leaves a truncated file behind. The folder must exist.
void writeBytesAtomically(const std::string& path, const std::string& bytes);

// True when a folder exists at `path`.
bool folderExists(const std::string& path);

// The parent folder of `path`: the part before the last run of "/" that stands between two other
// characters; "/" for a file directly under the root; "." when the path has no folder part.
std::string parentFolder(const std::string& path);

}  // namespace qv::fileio
