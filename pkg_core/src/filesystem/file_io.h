// Whole-file reads and writes. Failures throw qv::FileSystemException naming the path.
#pragma once

#include <string>
#include <string_view>

namespace qv::fileio {

// Throws qv::FileSystemException "<what> (<system error text>)" naming `path`.
[[noreturn]] void throwFileError(const std::string& what, const std::string& path, int error);

// Writes a file atomically: the bytes go to a temporary file in the same folder, which replaces the file
// once complete, so a failure never leaves a truncated file behind. Bytes are written piece by piece as
// they come; a writer destroyed before commit() leaves the old file as it was.
//
// Where the platform has unnamed files (platform_file.h) the temporary file has no name until commit(),
// so a process killed meanwhile leaves nothing; elsewhere it is named "<file>.tmp-XXXXXX" beside the file.
//
// The path is taken as a plain write would take it: a symbolic link is followed (every level) and its
// target is replaced in the target's own folder, the link staying as it is. An existing file keeps its
// permission bits (and, where allowed, its owner and group); a new one gets 0666 less the umask.
class AtomicFileWriter {
 public:
  // Prepares the temporary file; the folder must exist. Throws qv::FileSystemException "Cannot open file"
  // where a plain write could not open the file: a folder, a loop of links, or a file without write
  // permission. Without write permission means that the access check for this process refuses writing,
  // or that the file has no write bit at all: the super-user passes the access check, and a file that
  // nobody may write is kept for the super-user too.
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  // Completes the file and puts it in place of the old one.
  void commit();

 private:
  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_ with its links followed
  std::string temp_;    // the temporary file's name; empty while it has none
  int fd_ = -1;
};

// The whole content of the file at `path`, as bytes.
std::string readBytes(const std::string& path);

// Replaces the file at `path` with `bytes` through an AtomicFileWriter, so a failure never leaves a
// truncated file behind. The folder must exist.
void writeBytesAtomically(const std::string& path, const std::string& bytes);

// True when a folder exists at `path`.
bool folderExists(const std::string& path);

// The parent folder of `path`: the part before the last run of "/" that stands between two other
// characters; "/" for a file directly under the root; "." when the path has no folder part.
std::string parentFolder(const std::string& path);

}  // namespace qv::fileio
