// The user's standard folders, resolved once per process on the first use of FileExtension::pathSeparator.
// A failed resolution stores nothing: the next use tries again from the start.
#pragma once

#include <string>

namespace qv {

class QVPaths {
 public:
  // The resolved folders; throws qv::Exception when a required folder is missing.
  static const QVPaths& instance();

  const std::string& home() const noexcept { return home_; }
  const std::string& tmp() const noexcept { return tmp_; }
  const std::string& documents() const noexcept { return documents_; }
  const std::string& downloads() const noexcept { return downloads_; }
  const std::string& fonts() const noexcept { return fonts_; }
  const std::string& executable() const noexcept { return executable_; }

 private:
  QVPaths();
  void ensureInitialized();
  void initTmp();
  void initHome();
  void initDocuments();
  void initDownloads();
  void initFonts();
  void initExecutable();

  std::string home_;
  std::string tmp_;
  std::string documents_;
  std::string downloads_;
  std::string fonts_;
  std::string executable_;
};

}  // namespace qv
