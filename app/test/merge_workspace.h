// A temporary working folder with an assets/ folder for one merge, writers for its two inputs, and a
// redirect of the console that a merge prints to.
#pragma once

#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace qv::test {

using Table = std::vector<std::vector<std::string>>;

inline constexpr const char* kDistributionFile = "Zelmo kraskaarten verspreiding wk 33.tsv";
inline constexpr const char* kBoxCountFile = "Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
inline constexpr const char* kOutputFile = "output_Sheet1.tsv";

// Rows joined by tabs, each ended by a line feed.
std::string tsv(const Table& rows);

// A minimal XLSX workbook with one sheet "Sheet1" whose cells are inline strings.
std::string xlsxOf(const Table& rows);

class MergeWorkspace {
 public:
  // Makes the folder, points HOME at a test home and changes into the folder; the destructor changes back.
  MergeWorkspace();
  ~MergeWorkspace();

  std::filesystem::path assets() const { return dir_.path() / "assets"; }
  void writeDistribution(const Table& rows) const;
  void writeBoxCounts(const Table& rows) const;
  void writeAsset(const std::string& name, const std::string& bytes) const;
  std::string readAsset(const std::string& name) const;

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// Points std::cout at `buffer` for one scope, an error's unwinding included.
class CoutTo {
 public:
  explicit CoutTo(std::streambuf& buffer) : previous_(std::cout.rdbuf(&buffer)) {}
  ~CoutTo() { std::cout.rdbuf(previous_); }
  CoutTo(const CoutTo&) = delete;
  CoutTo& operator=(const CoutTo&) = delete;

 private:
  std::streambuf* previous_;
};

}  // namespace qv::test
