// Every limit of the spreadsheet package (the office decoders, the delimited-text reader, the model), in one
// place with the reason for its value. Input past a limit is refused with a qv error that names the file,
// member or table and the limit that it went over; nothing is cut silently.
#pragma once

#include <cstdint>

namespace qv::detail {

// Largest decompressed archive member. The biggest sheet a spreadsheet program writes (1,048,576 rows of
// short cells) stays well below it, and checking the declared size first keeps a decompression bomb from
// being inflated at all.
inline constexpr std::uint64_t kMaxMemberBytes = std::uint64_t{1} << 30;  // 1 GiB

// Rows and columns of one table: the grid of the common spreadsheet programs. An ODS repetition count or an
// XLSX row number or cell reference past them would otherwise make a tiny file fill memory with filler.
inline constexpr std::int64_t kMaxTableRows = 1048576;
inline constexpr std::int64_t kMaxTableCols = 16384;

// Cells of one table, padding included. Rows and columns within their own limits can still multiply into
// more cells than memory holds (a value at A1048576 and another at XFD1 pad to 17 billion cells), so the
// grid as a whole is capped too: 2^25 cells take about 1.5 GB as decoded values (a sheet of 1,048,576 rows
// by 32 columns), as far as a desktop program reading whole workbooks into memory can go.
inline constexpr std::int64_t kMaxTableCells = std::int64_t{1} << 25;

}  // namespace qv::detail
