// The merge's limits, each with the reason for its value. An input past one ends the merge with a
// qv::RangeError that names the store and the limit, before anything of that store is inserted. A count is
// held to them all before its rows are inserted: a copy of a row is never longer than the row.
#pragma once

#include <cstdint>

#include "pkg_spreadsheet/pkg_spreadsheet.h"

namespace qv {

struct MergeLimits {
  // Boxes of one store: the most rows of a sheet. A larger count is a typing error in the workbook (or a
  // size such as "1 EB") and expanding it would exhaust memory.
  std::int64_t maxBoxCount = kMaxSheetRows;
  // Rows of the expanded list, header included: the most rows of a sheet, so that the output still opens
  // in an office program. Without it, 10,000 stores of 1,000 boxes would make 10 million rows (3.7 GB).
  std::int64_t maxOutputRows = kMaxSheetRows;
  // Cells of the expanded list (rows x columns): 2^25, a sheet of 1,048,576 rows by 32 columns, at least
  // 1 GiB as the sheet holds it (a cell costs at least 32 bytes). It keeps a wide list from turning a
  // million rows into tens of gigabytes.
  std::int64_t maxOutputCells = std::int64_t{1} << 25;
  // Bytes that the merge prints and writes: its console lines and the output file together. Rows and cells
  // are capped, but a cell can be long: one store row with a 1,000-byte note and a count of a million
  // would print and write 2 GB. A distribution list's row takes about 100 bytes in the file and as much
  // again on the console, so 1 GiB leaves room for a full sheet of 1,048,576 rows of about 500 bytes, and
  // keeps what the merge holds and writes within what a desktop machine does in seconds.
  std::int64_t maxOutputBytes = std::int64_t{1} << 30;
};

// Bytes of store texts that the store search indexes: its positions are signed 32-bit, which halves the
// index's memory. The distribution list's file is far smaller than this under the reader's own limits.
inline constexpr std::uint64_t kMaxIndexedStoreBytes = 0x7FFF'FFFEu;

// The limits that the merge applies.
inline constexpr MergeLimits kMergeLimits{};

}  // namespace qv
