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

// Writes a file atomically: the bytes go to a temporary file in the same folder, which replaces the file
// once complete, so a failure never leaves a truncated file behind. Bytes are written piece by piece as
// they come; a writer destroyed before commit() leaves the old file as it was. commit() syncs the bytes to
// the disk before the file takes the target's name and the folder after, so a power loss too leaves the
// old file or the whole new one.
//
// Where the platform has unnamed files (platform_file.h) the temporary file has no name until commit(),
// so a process killed meanwhile leaves nothing; elsewhere it is named ".tmp-XXXXXX" in the file's folder.
// commit() gives an unnamed one such a name before the rename. Being short, the name fits wherever the
// file's own name does.
//
// The path is taken as a plain write would take it: a symbolic link is followed (every level) and its
// target is replaced in the target's own folder, the link staying as it is. Only a regular file is ever
// replaced: a device, FIFO or socket there is refused and left as it is. An existing file keeps its
// permission bits (and, where allowed, its owner and group); a new one gets 0666 less the umask. The new
// file is a new inode: another hard link to the old file keeps the old bytes.
class AtomicFileWriter {
 public:
  // Prepares the temporary file; the folder must exist. Throws qv::FileSystemException "Cannot open file"
  // where a plain write could not open the file: a folder, a loop of links, or a file without write
  // permission. Without write permission means that the access check for this process refuses writing,
  // or that the file has no write bit at all: the super-user passes the access check, and a file that
  // nobody may write is kept for the super-user too. A device, FIFO or socket throws "Cannot write file:
  // not a regular file" (or, reached through links, "Cannot write file: it leads to '<target>', not a
  // regular file").
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  // Completes the file, syncs it and puts it in place of the old one, then syncs the folder. Up to the
  // rename a failure throws qv::FileSystemException "Cannot write file (...)" naming the path, and the old
  // file stays as it was, its temporary file removed. A folder that fails to sync once the new file is in
  // place throws "File written, but its folder could not be synced, so the change may not survive a power
  // cut (...)" naming the path. A folder that this process may not read is not synced.
  void commit();

 private:
  // Closes the file if it is open and removes the temporary file if it has a name; errors are ignored.
  void discard() noexcept;

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_ with its links followed
  std::string folder_;  // target_'s folder, which holds the temporary file
  std::string temp_;    // the temporary file's name; empty while it has none
  int fd_ = -1;
};

// A regular file open for reading. Only regular files are read: a FIFO, a device or a folder would block
// forever, never end or make no sense as input. A FIFO is opened without waiting for a writer, and the
// check is made on the open descriptor, so the path cannot change in between.
class RegularFile {
 public:
  // Opens `path`. Throws qv::FileSystemException naming the path when it cannot be opened, is not a
  // regular file, or is larger than `maxBytes` ("File is larger than the limit of <maxBytes> bytes").
  explicit RegularFile(const std::string& path,
                       std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size at opening, in bytes (0 for a file such as those of /proc, whose size is not known).
  std::uint64_t size() const noexcept { return size_; }
  // Reads up to `count` bytes into `out`; returns how many, 0 at the end. Throws qv::FileSystemException
  // naming the path on a read error, and the size error once more than `maxBytes` have been read in all
  // (a file that grows while it is read, or one whose size is not known).
  std::size_t read(char* out, std::size_t count);

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t maxBytes_;
  std::uint64_t read_ = 0;
};

// The whole content of the regular file at `path`, as bytes. A file larger than `maxBytes`, by its size
// before reading or by what is read, throws qv::FileSystemException naming the path and the limit, before
// more than `maxBytes` are held.
std::string readBytes(const std::string& path,
                      std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// Replaces the file at `path` with `bytes` through an AtomicFileWriter, so a failure never leaves a
// truncated file behind. The folder must exist.
void writeBytesAtomically(const std::string& path, const std::string& bytes);

// True when a folder exists at `path`.
bool folderExists(const std::string& path);

// The parent folder of `path`: the part before the last run of "/" that stands between two other
// characters; "/" for a file directly under the root; "." when the path has no folder part.
std::string parentFolder(const std::string& path);

// `name` in `folder`: the two joined by "/", as written (a folder that already ends in "/" gives "//").
std::string joinPath(const std::string& folder, const std::string& name);

}  // namespace qv::fileio
