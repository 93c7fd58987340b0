#include "app/src/my_home_page_state.h"

#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "app/src/merge_action.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv {
namespace {

constexpr const char* kDistributionPath = "assets/Zelmo kraskaarten verspreiding wk 33.tsv";
constexpr const char* kBoxCountPath = "assets/Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
constexpr const char* kOutputPath = "assets/output.tsv";

}  // namespace

void MyHomePageState::ON_Merge() {
  try {
    merge();
  } catch (const std::bad_alloc&) {
    throwInputTooLarge("reading, expanding or writing the lists");
  }
}

void MyHomePageState::merge() {
  Spreadsheet distribution{std::string(kDistributionPath)};
  Spreadsheet boxCounts{std::string(kBoxCountPath)};
  distribution.readSync();
  boxCounts.readSync();

  Sheet& sheet = distribution.getFirstSheet();
  expandByBoxCounts(sheet, std::as_const(boxCounts.getFirstSheet()).data(), std::cout);

  Spreadsheet output;
  output.doAddSheet(sheet);
  output.writeSync(kOutputPath);
  std::cout << "ready" << std::endl;
}

}  // namespace qv
