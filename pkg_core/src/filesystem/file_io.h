// Whole-file reads and writes. Failures throw qv::FileSystemException naming the path.
#pragma once

#include <string>

namespace qv::fileio {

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
