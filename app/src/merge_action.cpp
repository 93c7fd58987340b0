#include "merge_action.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <ostream>
#include <utility>

#include "merge_paths.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"
#include "row_cell.h"
#include "store_finder.h"

namespace qv {
namespace {

// Columns of the box-count sheet, counted from 0.
constexpr std::size_t kCodeColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kCountColumn = 2;

// A box-count row as its workbook numbers it (from 1, the header being row 1), for messages.
std::string rowName(std::size_t r) { return "Box-count row " + std::to_string(r + 1); }

// What `read` gives, reading box-count row `r`: a range error that it raises names the row.
template <typename Read>
decltype(auto) inBoxCountRow(std::size_t r, Read&& read) {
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
      throw UnsupportedError("Box count " + text::quoteInput(text) + " of " + text::quoteInput(key) +
                             " is not a finite number");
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

// The bytes that the merge has printed and, as far as it can be known before the write, will write.
struct OutputBytes {
  std::int64_t file = 0;     // the output file, at most: the list as read, then what each store added
  std::int64_t console = 0;  // the console lines printed

  std::int64_t total() const { return file + console; }
};

// The bytes of `rows` as the output file holds them: cells joined by tabs, each row ended by a line feed.
std::int64_t fileBytes(const std::vector<std::vector<std::string>>& rows) {
  std::int64_t bytes = 0;
  for (const auto& row : rows) {
    bytes += std::max<std::int64_t>(static_cast<std::int64_t>(row.size()), 1);
    for (const auto& cell : row) bytes += static_cast<std::int64_t>(cell.size());
  }
  return bytes;
}

// What labelling `count` rows from the matched row adds at most to the output file and to the console:
// each is a copy of the matched row (never longer than it) with a label no longer than the last one.
OutputBytes addedBytes(const ExpandingList::RowSize& row, std::int64_t count) {
  const auto label = static_cast<std::int64_t>(boxLabel(count, count).size());
  const std::int64_t cells = std::max(row.cells, ExpandingList::kLabelColumn + 1);
  const std::int64_t text = row.textBytes + label;
  const std::int64_t fileLine = text + cells;             // cells joined by tabs, a line feed
  const std::int64_t consoleLine = text + 2 * cells + 1;  // "[", cells joined by ", ", "]", a line feed
  // The matched row is in the file already; only its label can grow it.
  return {(count - 1) * fileLine + label, count * consoleLine};
}

// A store's count as read from its box-count row, and how messages give it.
struct StoreCount {
  const std::string& key;
  const std::string& written;  // the count cell
  Count count;

  // A count read exactly is given as read; a real as written, since its cut value may be held at the
  // 64-bit range.
  std::string shown() const {
    return "Box count " + (count.exact ? std::to_string(count.value) : text::excerpt(written)) + " of " +
           text::quoteInput(key);
  }
};

// Refuses output that would make the console lines and the output file `bytes` long in all, past the limit.
void checkOutputBytes(std::int64_t bytes, const StoreCount& store, const MergeLimits& limits) {
  if (bytes > limits.maxOutputBytes) {
    throw RangeError(store.shown() + " would make the output file and the console lines " +
                     std::to_string(bytes) + " bytes, over the limit of " +
                     std::to_string(limits.maxOutputBytes) + " bytes");
  }
}

// Refuses a count that would take the list or the output past a limit, before anything of it is inserted;
// returns what the count adds at most to the output.
OutputBytes checkLimits(ExpandingList& rows, std::int64_t match, const StoreCount& store,
                        const OutputBytes& output, const MergeLimits& limits) {
  const Count& count = store.count;
  if (count.value > limits.maxBoxCount) {
    throw RangeError(store.shown() + " exceeds the limit of " + std::to_string(limits.maxBoxCount) +
                     " boxes");
  }
  if (count.value < 1) return {};
  if (count.value > 1) {
    const std::int64_t total = rows.size() + (count.value - 1);
    if (total > limits.maxOutputRows) {
      throw RangeError(store.shown() + " would make the list " + std::to_string(total) +
                       " rows long, over the limit of " + std::to_string(limits.maxOutputRows) + " rows");
    }
    const std::int64_t width = rows.width();
    if (width > 0 && total > limits.maxOutputCells / width) {
      throw RangeError(store.shown() + " would make the list " + std::to_string(total) + " rows of " +
                       std::to_string(width) + " cells, over the limit of " +
                       std::to_string(limits.maxOutputCells) + " cells");
    }
  }
  const OutputBytes added = addedBytes(rows.rowSize(match), count.value);
  checkOutputBytes(output.total() + added.total(), store, limits);
  return added;
}

void expand(Sheet& list, const std::vector<std::vector<std::string>>& boxCountRows, std::ostream& console,
            ExpandingList::Path path, const MergeLimits& limits) {
  OutputBytes output{fileBytes(list.data()), 0};
  // Every search sees the list as expanded so far.
  ExpandingList rows(list, path);
  for (std::size_t r = 1; r < boxCountRows.size(); ++r) {
    const std::vector<std::string>& countRow = boxCountRows[r];
    const std::string key = inBoxCountRow(r, [&] { return storeKey(countRow); });
    const std::int64_t match = rows.find(key);
    const std::string& countText =
        inBoxCountRow(r, [&]() -> const std::string& { return cellAt(countRow, kCountColumn); });
    const StoreCount store{key, countText, readCount(countText, key)};
    const Count& count = store.count;
    const std::string line = std::to_string(match) + ", " + std::to_string(count.value) + ", " + key + '\n';
    // Every row prints this line, whatever its count, so it is held to the limit before it is printed.
    checkOutputBytes(output.total() + static_cast<std::int64_t>(line.size()), store, limits);
    console << line;
    output.console += static_cast<std::int64_t>(line.size());
    output.file += checkLimits(rows, match, store, output, limits).file;
    if (count.value > 1) rows.insertCopies(match, count.value - 1);
    for (std::int64_t i = 0; i < count.value; ++i) {
      rows.setLabel(match + i, boxLabel(i + 1, count.value));
      const std::string& labelled = rows.listForm(match + i);
      console << labelled << '\n';
      output.console += static_cast<std::int64_t>(labelled.size()) + 1;
    }
  }
  rows.apply();
}

constexpr const char* kDistributionPath = "assets/Zelmo kraskaarten verspreiding wk 33.tsv";
constexpr const char* kBoxCountPath = "assets/Quarlo verdeellijst campagne TQS V2_aantal dozen.xlsx";
// The path handed to the writer, which names each sheet's file after it and the sheet: the merge writes
// "assets/output_Sheet1.tsv".
constexpr const char* kOutputBasePath = "assets/output.tsv";

void mergeFiles() {
  Spreadsheet distribution{std::string(kDistributionPath)};
  Spreadsheet boxCounts{std::string(kBoxCountPath)};
  distribution.readSync();
  boxCounts.readSync();

  Sheet& sheet = distribution.getFirstSheet();
  expandByBoxCounts(sheet, boxCounts.getFirstSheet().data(), std::cout);

  Spreadsheet output;
  output.doAddSheet(sheet);
  output.writeSync(kOutputBasePath);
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
