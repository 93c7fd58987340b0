// Test and bench support: temporary folders and a HOME that holds Documents and Downloads, so that the
// standard folders resolve in tests.
#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

// A fresh folder under the system temporary folder, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }
  // Writes `bytes` to `relative` under the folder (making its folders) and returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Points HOME at a process-wide temporary home with Documents and Downloads; returns its path.
// Call before the first path operation of the test process.
const std::filesystem::path& useTestHome();

// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

}  // namespace qv::test
