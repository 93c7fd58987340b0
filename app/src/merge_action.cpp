#include "app/src/merge_action.h"

#include <cmath>
#include <cstdint>
#include <ostream>

#include "app/src/store_finder.h"
#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/extensions/int_extension.h"
#include "pkg_core/src/extensions/string_extension.h"
#include "pkg_core/src/text/number_text.h"
#include "pkg_spreadsheet/src/sheet.h"

namespace qv {
namespace {

// The most rows a sheet of an office program holds. A larger count is a typing error in the workbook (or a
// size such as "1 EB"), and expanding it would exhaust memory; the merge refuses it before inserting.
constexpr std::int64_t kMaxBoxCount = 1'048'576;

// Columns of the box-count sheet, counted from 0.
constexpr std::size_t kCodeColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kCountColumn = 2;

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

std::string boxLabel(std::int64_t box, std::int64_t count) {
  return "Doos " + std::to_string(box) + " van " + std::to_string(count);
}

}  // namespace

void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console, ExpandingList::Path path) {
  // Every search sees the list as expanded so far.
  ExpandingList rows(list, path);
  for (std::size_t r = 1; r < boxCountRows.size(); ++r) {
    const std::vector<std::string>& countRow = boxCountRows[r];
    const std::string key = storeKey(countRow);
    const std::int64_t match = rows.find(key);
    const std::int64_t count = readCount(cellAt(countRow, kCountColumn), key);
    console << match << ", " << count << ", " << key << '\n';
    if (count > kMaxBoxCount) {
      throw RangeError("Box count " + std::to_string(count) + " of '" + key + "' exceeds the limit of " +
                       std::to_string(kMaxBoxCount) + " boxes");
    }

    rows.insertCopies(match, count - 1);
    for (std::int64_t i = 0; i < count; ++i) {
      rows.setLabel(match + i, boxLabel(i + 1, count));
      console << rows.listForm(match + i) << '\n';
    }
  }
  rows.apply();
}

}  // namespace qv
