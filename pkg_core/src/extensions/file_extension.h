// Path operations on a file reference (its path text, used unchanged). The first use of the platform
// separator resolves the standard folders (QVPaths) and throws when that fails.
#pragma once

#include <string>
#include <string_view>

namespace qv::FileExtension {

// The platform separator, "/". Resolves QVPaths on first use; its error reaches the caller.
std::string pathSeparator();

// The separator the path uses: the backslash when it holds one, else the platform separator.
std::string getPathSeparator(std::string_view path);

// The last path segment; without the extension, the segment before its last ".".
std::string getName(std::string_view path, bool withExtension = true);

// The text after the last "." of the name, letter case as written, or "".
std::string getExtension(std::string_view path);

}  // namespace qv::FileExtension
