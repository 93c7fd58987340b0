#include "app/src/merge_action.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <ostream>
#include <utility>

#include "app/src/merge_paths.h"
#include "app/src/row_cell.h"
#include "app/src/store_finder.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv {
namespace {

// Columns of the box-count sheet, counted from 0.
constexpr std::size_t kCodeColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kCountColumn = 2;

// A box-count row as its workbook numbers it (from 1, the header being row 1), for messages.
std::string rowName(std::size_t r) { return "Box-count row " + std::to_string(r + 1); }

// What `read` gives; a range error it raises names box-count row `r`.
template <typename Read>
decltype(auto) naming(std::size_t r, Read&& read) {
  try {
    return read();
  } catch (const RangeError& e) {
    throw RangeError(rowName(r) + ": " + e.message());
  }
}

// The store name, " (", the store code (column 0 without its leading character) and ")".
std::string storeKey(const std::vector<std::string>& row) {
  const std::string& code = cellAt(row, kCodeColumn);
  if (code.empty()) throw RangeError("the store code (column 0) is empty");
  return cellAt(row, kNameColumn) + " (" + StringExtension::getRange(code, 1) + ")";
}

struct Count {
  std::int64_t value;
  bool exact;  // false when a real was cut toward zero or held at the 64-bit range
};

// A whole number (decimal or 0x hex), else a real cut toward zero, else a size with a unit, else 0.
Count readCount(const std::string& text, const std::string& key) {
  if (const auto whole = text::parseInt(text)) return {*whole, true};
  if (const auto real = text::parseDouble(text)) {
    if (!std::isfinite(*real)) {
      throw UnsupportedError("Box count '" + text + "' of '" + key + "' is not a finite number");
    }
    // Beyond the 64-bit range the count is refused below anyway (or is negative and does nothing).
    return {saturatingInt64(std::trunc(*real)), false};
  }
  if (const auto size = IntExtension::tryParseBytes(text)) return {*size, true};
  return {0, true};
}

std::string boxLabel(std::int64_t box, std::int64_t count) {
  return "Doos " + std::to_string(box) + " van " + std::to_string(count);
}

// Refuses a count that would take the list past a limit, before anything of it is inserted.
void checkLimits(const ExpandingList& rows, const Count& count, const std::string& countText,
                 const std::string& key, const MergeLimits& limits) {
  // A count read exactly is given as read; a real is given as written, since its cut value may be held
  // at the 64-bit range. Built only for the message.
  auto shown = [&] {
    return "Box count " + (count.exact ? std::to_string(count.value) : countText) + " of '" + key + "'";
  };
  if (count.value > limits.maxBoxCount) {
    throw RangeError(shown() + " exceeds the limit of " + std::to_string(limits.maxBoxCount) + " boxes");
  }
  if (count.value <= 1) return;
  const std::int64_t total = rows.size() + (count.value - 1);
  if (total > limits.maxOutputRows) {
    throw RangeError(shown() + " would make the list " + std::to_string(total) +
                     " rows long, over the limit of " + std::to_string(limits.maxOutputRows) + " rows");
  }
  const std::int64_t width = rows.width();
  if (width > 0 && total > limits.maxOutputCells / width) {
    throw RangeError(shown() + " would make the list " + std::to_string(total) + " rows of " +
                     std::to_string(width) + " cells, over the limit of " +
                     std::to_string(limits.maxOutputCells) + " cells");
  }
}

void expand(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows, std::ostream& console,
            ExpandingList::Path path, const MergeLimits& limits) {
  // Every search sees the list as expanded so far.
  ExpandingList rows(list, path);
  for (std::size_t r = 1; r < boxCountRows.size(); ++r) {
    const std::vector<std::string>& countRow = boxCountRows[r];
    const std::string key = naming(r, [&] { return storeKey(countRow); });
    const std::int64_t match = rows.find(key);
    const std::string& countText =
        naming(r, [&]() -> const std::string& { return cellAt(countRow, kCountColumn); });
    const Count count = readCount(countText, key);
    console << match << ", " << count.value << ", " << key << '\n';
    checkLimits(rows, count, countText, key, limits);

    if (count.value > 1) rows.insertCopies(match, count.value - 1);
    for (std::int64_t i = 0; i < count.value; ++i) {
      rows.setLabel(match + i, boxLabel(i + 1, count.value));
      console << rows.listForm(match + i) << '\n';
    }
  }
  rows.apply();
}

constexpr const char* kDistributionPath = "assets/Zelmo kraskaarten verspreiding wk 33.tsv";
constexpr const char* kBoxCountPath = "assets/Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
constexpr const char* kOutputPath = "assets/output.tsv";

void mergeFiles() {
  Spreadsheet distribution{std::string(kDistributionPath)};
  Spreadsheet boxCounts{std::string(kBoxCountPath)};
  distribution.readSync();
  boxCounts.readSync();

  Sheet& sheet = distribution.getFirstSheet();
  expandByBoxCounts(sheet, boxCounts.getFirstSheet().data(), std::cout);

  Spreadsheet output;
  output.doAddSheet(sheet);
  output.writeSync(kOutputPath);
  std::cout << "ready" << std::endl;
}

// Ends a merge whose input needs more memory than there is, naming `stage`.
[[noreturn]] void throwInputTooLarge(const std::string& stage) {
  throw Exception("The input is too large for the merge: memory ran out while " + stage);
}

}  // namespace

namespace detail {

void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console, ExpandingList::Path path, const MergeLimits& limits) {
  try {
    expand(list, boxCountRows, console, path, limits);
  } catch (const std::bad_alloc&) {
    throwInputTooLarge("expanding the distribution list");
  }
}

}  // namespace detail

void expandByBoxCounts(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows,
                       std::ostream& console) {
  detail::expandByBoxCounts(list, boxCountRows, console, ExpandingList::Path::blocks);
}

void runMerge() {
  try {
    mergeFiles();
  } catch (const std::bad_alloc&) {
    throwInputTooLarge("reading, expanding or writing the lists");
  }
}

}  // namespace qv
