// Whole-file reads and writes. Failures throw qv::FileSystemException naming the path.
#pragma once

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

// The whole content of the file at `path`, as bytes.
std::string readBytes(const std::string& path);

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, then renamed over it,
// so a failure never leaves a truncated file behind. The folder must exist.
void writeBytesAtomically(const std::string& path, const std::string& bytes);

// True when a folder exists at `path`.
bool folderExists(const std::string& path);

// The parent folder of `path`: the part before the last run of "/" that stands between two other
// characters; "/" for a file directly under the root; "." when the path has no folder part.
std::string parentFolder(const std::string& path);

}  // namespace qv::fileio
