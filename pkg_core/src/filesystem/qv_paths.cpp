#include "qv_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "../exceptions/errors.h"
#include "../logging/logger.h"
#include "file_io.h"

namespace qv {
namespace {

const Logger& logger() { return Logger::get("QVPaths"); }

#if defined(__linux__) && !defined(QV_PORTABLE_FALLBACKS)

std::string executablePath() {
  std::error_code ec;
  const auto resolved = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : resolved.string();
}

#else

// Where the system says the running program is, links not yet resolved. Only Apple's loader knows it
// on macOS; elsewhere the kernel's link to the program stands in.
std::string programPath() {
#if defined(__APPLE__)
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return "";
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
#else
  return "/proc/self/exe";
#endif
}

std::string executablePath() {
  const std::string path = programPath();
  if (path.empty()) return "";
  std::error_code ec;
  const auto resolved = std::filesystem::canonical(path, ec);
  return ec ? path : resolved.string();
}

#endif

}  // namespace

const QVPaths& QVPaths::instance() {
  // A throwing constructor leaves the static unset, so the next call starts over.
  static const QVPaths paths;
  return paths;
}

QVPaths::QVPaths() { ensureInitialized(); }

void QVPaths::ensureInitialized() {
  initTmp();
  initHome();
  initDocuments();
  initDownloads();
  initFonts();
  initExecutable();
}

void QVPaths::initTmp() {
  std::error_code ec;
  const auto tmp = std::filesystem::temp_directory_path(ec);
  tmp_ = ec ? "/tmp" : tmp.string();
  logger().config("tmp: " + tmp_);
}

void QVPaths::initHome() {
  const char* home = std::getenv("HOME");
  home_ = home != nullptr && fileio::folderExists(home) ? std::string(home) : ".";
  logger().config("home: " + home_);
}

void QVPaths::initDocuments() {
  const std::string path = fileio::joinPath(home_, "Documents");
  if (!fileio::folderExists(path)) {
    throw Exception("Unhandled resolver for 'documents' folder in " + home_ + ".");
  }
  documents_ = path;
  logger().config("documents: " + documents_);
}

void QVPaths::initDownloads() {
  const std::string path = fileio::joinPath(home_, "Downloads");
  if (!fileio::folderExists(path)) throw Exception("Unhandled resolver for 'downloads' folder.");
  downloads_ = path;
  logger().config("downloads: " + downloads_);
}

void QVPaths::initFonts() {
  fonts_ = fileio::joinPath(home_, ".fonts");
  // EEXIST counts as success only when a folder is what exists there (made meanwhile by someone else);
  // a file or anything else in its place fails as the folder cannot be made.
  if (!fileio::folderExists(fonts_) && ::mkdir(fonts_.c_str(), 0777) != 0) {
    const int error = errno;
    if (error != EEXIST || !fileio::folderExists(fonts_)) {
      throw FileSystemException(std::string("Creation failed (") + std::strerror(error) + ")", fonts_);
    }
  }
  logger().config("fonts: " + fonts_);
}

void QVPaths::initExecutable() {
  const std::string exe = executablePath();
  const std::string folder = exe.empty() ? "" : fileio::parentFolder(exe);
  if (folder.empty() || !fileio::folderExists(folder)) {
    throw Exception("Unhandled resolver for 'executable' folder.");
  }
  executable_ = folder;
  logger().config("executable: " + executable_);
}

}  // namespace qv
