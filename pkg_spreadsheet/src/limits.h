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

// Sheets (XLSX `sheet` entries, ODS tables) of one workbook. The common spreadsheet programs stop at 10,000
// sheets or well before; every sheet costs a table, so a workbook of 100,000 tiny sheets is refused before
// their cost adds up.
inline constexpr std::int64_t kMaxWorkbookSheets = 10000;

// Bytes inflated over one whole decoding, all members together. A workbook's XML shrinks 5 to 20 fold in
// its archive; a member that inflates more than 100 fold is refused by the best-known office-file library
// too. So the budget is 100 times the file's size on disk, never below 64 MiB, so that small workbooks never
// meet it; each member is also held to kMaxMemberBytes.
inline constexpr std::uint64_t kMaxInflateRatio = 100;
inline constexpr std::uint64_t kMinInflatedBytes = std::uint64_t{64} << 20;

// Memory of the parsed XML trees. A tree takes 6 to 17 times its member's text (a cell of a sheet about
// 230 bytes), so a sheet at the table cell limit needs about 8 GiB: that is the cap for one member, and 12
// GiB for the whole workbook (such a sheet with its shared strings and styles). Below that the workbook's
// trees get 1,000 times its size on disk (a workbook that inflates the full 100 fold into dense cells),
// never less than 1 GiB: a small file that inflates into markup alone is stopped long before it fills
// memory.
inline constexpr std::uint64_t kMaxXmlTreeBytesPerMember = std::uint64_t{8} << 30;
inline constexpr std::uint64_t kMaxXmlTreeBytes = std::uint64_t{12} << 30;
inline constexpr std::uint64_t kXmlTreeRatio = 1000;
inline constexpr std::uint64_t kMinXmlTreeBytes = std::uint64_t{1} << 30;

// Cells of all tables of one workbook, padding included (a row without values counts as one cell). A
// decoded cell takes about 45 bytes. Any workbook may hold one table at the table cell limit; beyond that a
// workbook gets 16 cells per byte on disk (real files take 2 to 10 bytes per cell, so padding has room), up
// to 2^28 cells (about 12 GB), where a desktop program reading whole workbooks into memory ends.
inline constexpr std::int64_t kMinWorkbookCells = kMaxTableCells;
inline constexpr std::int64_t kWorkbookCellsPerByte = 16;
inline constexpr std::int64_t kMaxWorkbookCells = std::int64_t{1} << 28;

// Bytes of decoded text in all cells of one workbook. Every cell holds its own copy of its text, so one long
// shared string or ODS text cell repeated across a grid multiplies. Real workbooks hold a few bytes of text
// per byte on disk; a sheet of 1,048,576 rows that all show one text of a few hundred characters holds about
// 100. The budget is 256 per byte, never below 512 MiB, and at most 8 GiB.
inline constexpr std::uint64_t kTextBytesPerByte = 256;
inline constexpr std::uint64_t kMinTextBytes = std::uint64_t{512} << 20;
inline constexpr std::uint64_t kMaxTextBytes = std::uint64_t{8} << 30;

// The workbook budgets of one decoding, worked out from the file's size on disk. Tests lower single fields
// to trip a budget with a small input.
struct DecodeLimits {
  std::uint64_t inflatedBytes = 0;
  std::uint64_t xmlTreeBytesPerMember = kMaxXmlTreeBytesPerMember;
  std::uint64_t xmlTreeBytes = 0;
  std::int64_t sheets = kMaxWorkbookSheets;
  std::int64_t cells = 0;
  std::uint64_t textBytes = 0;

  // The budgets for a workbook of `inputBytes` bytes on disk.
  static constexpr DecodeLimits forInputSize(std::uint64_t inputBytes) {
    DecodeLimits limits;
    limits.inflatedBytes = scaled(inputBytes, kMaxInflateRatio, kMinInflatedBytes, UINT64_MAX);
    limits.xmlTreeBytes = scaled(inputBytes, kXmlTreeRatio, kMinXmlTreeBytes, kMaxXmlTreeBytes);
    limits.cells = static_cast<std::int64_t>(
        scaled(inputBytes, kWorkbookCellsPerByte, kMinWorkbookCells, kMaxWorkbookCells));
    limits.textBytes = scaled(inputBytes, kTextBytesPerByte, kMinTextBytes, kMaxTextBytes);
    return limits;
  }

 private:
  // ratio x bytes, within [floor, cap], without overflowing.
  static constexpr std::uint64_t scaled(std::uint64_t bytes, std::uint64_t ratio, std::uint64_t floor,
                                        std::uint64_t cap) {
    const std::uint64_t value = bytes > cap / ratio ? cap : bytes * ratio;
    return value < floor ? floor : value;
  }
};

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
