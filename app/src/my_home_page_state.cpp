#include "app/src/my_home_page_state.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/store_finder.h"
#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/extensions/int_extension.h"
#include "pkg_core/src/extensions/string_extension.h"
#include "pkg_core/src/text/number_text.h"
#include "pkg_core/src/text/text.h"
#include "pkg_spreadsheet/src/sheet.h"
#include "pkg_spreadsheet/src/spreadsheet.h"

namespace qv {
namespace {

constexpr const char* kDistributionPath = "assets/Zelmo kraskaarten verspreiding wk 33.tsv";
constexpr const char* kBoxCountPath = "assets/Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
constexpr const char* kOutputPath = "assets/output.tsv";

// The most rows a sheet of an office program holds. A larger count is a typing error in the workbook (or a
// size such as "1 EB"), and expanding it would exhaust memory; the merge refuses it before inserting.
constexpr std::int64_t kMaxBoxCount = 1'048'576;

// Columns of the box-count sheet and of the distribution sheet, counted from 0.
constexpr std::size_t kCodeColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kCountColumn = 2;
constexpr std::int64_t kLabelColumn = 3;

// The store name, " (", the store code (column 0 without its leading character) and ")".
std::string storeKey(const std::vector<std::string>& row) {
  const std::string code = StringExtension::getRange(cellAt(row, kCodeColumn), 1);
  return cellAt(row, kNameColumn) + " (" + code + ")";
}

// A whole number (decimal or 0x hex), else a real cut toward zero, else a size with a unit, else 0.
std::int64_t readCount(const std::string& text, const std::string& key) {
  if (const auto whole = text::parseInt(text)) return *whole;
  if (const auto real = text::parseDouble(text)) {
    if (!std::isfinite(*real)) {
      throw UnsupportedError("Box count '" + text + "' of '" + key + "' is not a finite number");
    }
    const double cut = std::trunc(*real);
    // Beyond the 64-bit range the count is refused below anyway (or is negative and does nothing).
    if (cut >= 9223372036854775807.0) return INT64_MAX;
    if (cut <= -9223372036854775807.0) return INT64_MIN;
    return static_cast<std::int64_t>(cut);
  }
  if (const auto size = IntExtension::tryParseBytes(text)) return *size;
  return 0;
}

std::string listForm(const std::vector<std::string>& cells) {
  std::string out = "[";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ", ";
    out += cells[i];
  }
  return out + "]";
}

}  // namespace

void MyHomePageState::ON_Merge() {
  Spreadsheet distribution{std::string(kDistributionPath)};
  Spreadsheet boxCounts{std::string(kBoxCountPath)};
  distribution.readSync();
  boxCounts.readSync();

  Sheet& sheet = distribution.getFirstSheet();
  // The sheet's own rows: every insertion and label below shows in them, so each search sees the list as
  // expanded so far.
  const std::vector<std::vector<std::string>>& rows = std::as_const(sheet).data();
  const std::vector<std::vector<std::string>>& countRows = std::as_const(boxCounts.getFirstSheet()).data();
  StoreFinder finder(rows);

  for (std::size_t r = 1; r < countRows.size(); ++r) {
    const std::vector<std::string>& countRow = countRows[r];
    const std::string key = storeKey(countRow);
    const std::int64_t match = finder.find(key);
    const std::int64_t count = readCount(cellAt(countRow, kCountColumn), key);
    std::cout << match << ", " << count << ", " << key << '\n';
    if (count > kMaxBoxCount) {
      throw RangeError("Box count " + std::to_string(count) + " of '" + key + "' exceeds the limit of " +
                       std::to_string(kMaxBoxCount) + " boxes");
    }

    for (std::int64_t i = 0; i < count - 1; ++i) sheet.doInsertRowAt(match + i, sheet.getRow(match));
    finder.noteInserted(match, count - 1);
    for (std::int64_t i = 0; i < count; ++i) {
      sheet.setCell(match + i, kLabelColumn, "Doos " + std::to_string(i + 1) + " van " + std::to_string(count));
      std::cout << listForm(sheet.getRow(match + i)) << '\n';
    }
  }

  Spreadsheet output;
  output.doAddSheet(sheet);
  output.writeSync(kOutputPath);
  std::cout << "ready" << std::endl;
}

}  // namespace qv
