// Every limit of the spreadsheet package (the office decoders, the delimited-text reader, the model), in one
// place with the reason for its value. Input past a limit is refused with a qv error that names the file,
// member or table and the limit that it went over; nothing is cut silently.
#pragma once

#include <algorithm>
#include <cstddef>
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

// ---- Input files and the delimited-text reader ----------------------------------------------------------

namespace qv::detail {

// Largest input file, workbook or delimited text, checked before reading and again while reading (a file
// that grows). A sheet of 1,048,576 rows of ordinary cells stays well below it, while reading whole files
// into memory stays within what a desktop machine holds.
inline constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 30;  // 1 GiB

// Fields in one row of a delimited text: the columns of the common spreadsheet programs. A line of tabs is
// cheap to write and each field costs a text in memory.
inline constexpr std::size_t kMaxTextColumns = 16384;

// Cells of a delimited text's sheet, padding included: every row is padded to the widest, so one long row
// among short ones multiplies memory (one row of a million fields over 300 short rows, 2 MB on disk, pads
// to 300 million cells). The cap is the larger of a floor, the cell cap of an office table (about 1 GiB of
// cell texts), and a share of the file's size: every field takes at least one byte of the file (its text,
// separator or line end), so two cells per byte lets rows be padded to twice what the file holds, while a
// tiny file cannot pad to millions of cells.
inline constexpr std::uint64_t kMinTextCellLimit = std::uint64_t{1} << 25;
inline constexpr std::uint64_t kTextCellsPerFileByte = 2;

// The limits of one reading. Tests lower them to trip them with small inputs; readers use the defaults.
struct InputLimits {
  std::uint64_t maxFileBytes = kMaxInputFileBytes;
  std::size_t maxColumns = kMaxTextColumns;
  std::uint64_t minCellLimit = kMinTextCellLimit;
  std::uint64_t cellsPerFileByte = kTextCellsPerFileByte;

  // The cell cap for a file of `fileBytes` bytes.
  std::uint64_t maxCells(std::uint64_t fileBytes) const noexcept {
    return std::max(minCellLimit, cellsPerFileByte * fileBytes);
  }
};

}  // namespace qv::detail
