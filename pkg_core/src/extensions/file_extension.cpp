/*
 * Derives path pieces from a path text. It detects the separator, splits off the last segment and
 * takes the extension from that segment. getExtension builds on getName, and getName on
 * getPathSeparator.
 */
#include "file_extension.h"

#include "../filesystem/qv_paths.h"
#include "string_extension.h"

namespace qv::FileExtension {

std::string pathSeparator() {
  // instance() is called only for its side effect: it resolves the standard folders, and any error
  // it throws reaches the caller before "/" is returned.
  QVPaths::instance();
  return "/";
}

std::string getPathSeparator(std::string_view path) {
  const std::string platform = pathSeparator();
  // The backslash is checked first, so a path holding both separators is split at backslashes. For
  // example, "C:\a\b.txt" gives "\".
  if (path.find('\\') != std::string_view::npos && platform != "\\") return "\\";
  if (path.find('/') != std::string_view::npos && platform != "/") return "/";
  return platform;
}

std::string getName(std::string_view path, bool withExtension) {
  const std::string separator = getPathSeparator(path);
  const auto at = path.rfind(separator);
  const std::string_view name = at == std::string_view::npos ? path : path.substr(at + separator.size());
  if (withExtension) return std::string(name);
  // "dir/b.tar.gz" gives "b.tar", and a name with no dot comes back whole.
  return StringExtension::beforeLast(name, ".");
}

std::string getExtension(std::string_view path) {
  const std::string name = getName(path);
  const auto dot = name.rfind('.');
  // "archive.tar.gz" gives "gz", and "README" gives "".
  if (dot == std::string::npos) return "";
  return name.substr(dot + 1);
}

}  // namespace qv::FileExtension
