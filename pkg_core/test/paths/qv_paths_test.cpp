// Runs in its own process: the standard folders resolve once per process, and this test walks through
// the failures before the first success.
#include "pkg_core/src/filesystem/qv_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/extensions/file_extension.h"
#include "pkg_core/src/logging/logger.h"
#include "test_support/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The text form of the error of a resolution, or "" when it succeeds.
std::string firstFailure() {
  try {
    FileExtension::pathSeparator();
  } catch (const Error& e) {
    return e.toString();
  }
  return "";
}

TEST(QVPaths, ResolvesOnceAndRetriesAfterAFailure) {
  const test::TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);

  EXPECT_EQ(firstFailure(),
            "Exception: Unhandled resolver for 'documents' folder in " + home.path().string() + ".");
  EXPECT_FALSE(fs::exists(home.path() / ".fonts"));  // later steps did not run

  fs::create_directory(home.path() / "Documents");
  EXPECT_EQ(firstFailure(), "Exception: Unhandled resolver for 'downloads' folder.");

  fs::create_directory(home.path() / "Downloads");
  // Anything but a folder where the fonts folder belongs: the folder cannot be made, and nothing replaces
  // what is there.
  const fs::path fonts = home.path() / ".fonts";
  const std::string fontsFailure =
      "FileSystemException: Creation failed (File exists), path = '" + fonts.string() + "'";
  const struct {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& home);
  } occupied[] = {
      {"regular file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; }},
      {"link to a file",
       [](const fs::path& at, const fs::path& home) {
         std::ofstream(home / "font.txt") << "x";
         fs::create_symlink(home / "font.txt", at);
       }},
      {"dangling link",
       [](const fs::path& at, const fs::path& home) { fs::create_symlink(home / "gone", at); }},
  };
  for (const auto& c : occupied) {
    c.make(fonts, home.path());
    EXPECT_EQ(firstFailure(), fontsFailure) << c.what;
    EXPECT_FALSE(fs::is_directory(fonts)) << c.what;
    fs::remove(fonts);
  }

  std::vector<std::string> records;
  Logger::setRootLevel(LogLevel::config);
  const auto id = Logger::addListener([&](const LogRecord& r) {
    if (r.loggerName == "QVPaths" && r.level == LogLevel::config) records.push_back(r.message);
  });
  EXPECT_EQ(FileExtension::pathSeparator(), "/");
  Logger::removeListener(id);
  Logger::setRootLevel(LogLevel::info);

  EXPECT_TRUE(fs::is_directory(home.path() / ".fonts"));
  const QVPaths& paths = QVPaths::instance();
  EXPECT_EQ(paths.home(), home.path().string());
  EXPECT_EQ(paths.documents(), home.path().string() + "/Documents");
  EXPECT_EQ(paths.executable(), fs::read_symlink("/proc/self/exe").parent_path().string());
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].rfind("tmp: ", 0), 0u);
  EXPECT_EQ(records[1], "home: " + home.path().string());
  EXPECT_EQ(records[4], "fonts: " + home.path().string() + "/.fonts");
  EXPECT_EQ(records[5].rfind("executable: ", 0), 0u);

  // Resolved for good: removing the folders no longer matters.
  fs::remove_all(home.path() / "Documents");
  EXPECT_EQ(FileExtension::pathSeparator(), "/");
}

TEST(QVPaths, MissingHomeFallsBackToTheWorkingFolder) {
  // Run alone (ctest runs each test in its own process); skipped when the first test resolved already.
  const test::TempDir work;
  fs::create_directory(work.path() / "Documents");
  fs::create_directory(work.path() / "Downloads");
  const fs::path before = fs::current_path();
  fs::current_path(work.path());
  ::setenv("HOME", (work.path() / "nowhere").c_str(), 1);
  EXPECT_EQ(FileExtension::pathSeparator(), "/");
  fs::current_path(before);
  if (QVPaths::instance().home() != ".") GTEST_SKIP() << "resolved earlier in this process";
  EXPECT_TRUE(fs::is_directory(work.path() / ".fonts"));
  EXPECT_EQ(QVPaths::instance().documents(), "./Documents");
}

}  // namespace
}  // namespace qv
