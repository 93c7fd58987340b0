// Every limit of the spreadsheet package (the office decoders, the delimited-text reader, the model), in one
// place with the reason for its value. Input past a limit is refused with a qv error that names the file,
// member or table and the limit that it went over; nothing is cut silently.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv::detail {

// Largest decompressed archive member. The biggest sheet a spreadsheet program writes (1,048,576 rows of
// short cells) stays well below it, and checking the declared size first keeps a decompression bomb from
// being inflated at all.
inline constexpr std::uint64_t kMaxMemberBytes = std::uint64_t{1} << 30;  // 1 GiB

// Rows and columns of one table: the grid of the common spreadsheet programs. An ODS repetition count or an
// XLSX row number or cell reference past them would otherwise make a tiny file fill memory with filler.
inline constexpr std::int64_t kMaxTableRows = 1048576;
inline constexpr std::int64_t kMaxTableCols = 16384;

// Sheets (XLSX `sheet` entries, ODS tables) of one workbook. The common spreadsheet programs stop at 10,000
// sheets or well before; every sheet costs a table, so a workbook of 100,000 tiny sheets is refused before
// their cost adds up.
inline constexpr std::int64_t kMaxWorkbookSheets = 10000;

// Bytes inflated over one whole decoding, all members together. A workbook's XML shrinks 5 to 20 fold in
// its archive; a member that inflates more than 100 fold is refused by the best-known office-file library
// too. So the limit is 100 times the file's size on disk, never below 64 MiB, so that small workbooks never
// meet it; each member is also held to kMaxMemberBytes.
inline constexpr std::uint64_t kMaxInflateRatio = 100;
inline constexpr std::uint64_t kMinInflatedBytes = std::uint64_t{64} << 20;

// Memory that one reading may hold at once: the file's bytes, the inflated member and XML tree being read,
// the decoded cells with their texts and the sheets built from them (a delimited text: its rows, padding
// included). Cells, texts and trees all draw on this one budget, so a file cannot sit just under several
// budgets at once. It grows with the file's size on disk, from a floor to a cap.
//
// Floor: any file may take 1 GiB. A workbook of a few MB then ends, success or error, within about 1.1 GiB
// of peak memory (what is not counted, the allocator's spare room and the lists of rows as they grow, stays
// small beside the budget). It reads a sheet of 300,000 rows that all show one text of 2,000 characters
// (600 MB of text from a 1.6 MB file, 760 MB at its peak) or a delimited text padded to 33 million cells.
inline constexpr std::uint64_t kMinMemoryBytes = std::uint64_t{1} << 30;

// Growth: 200 bytes a byte on disk. A sheet being read holds its XML tree (about 200 bytes a cell), the
// member's text, the decoded cells (45 bytes each) and their texts: the 200,000 x 8 bench workbook (10.4 MB
// on disk) peaks at 620 MB, 60 bytes a byte on disk, and a denser sheet of short numbers (2 to 3 bytes on
// disk a cell) up to about 150. 200 is also more than the inflate ratio, so an inflated member on its own
// never passes the budget.
inline constexpr std::uint64_t kMemoryBytesPerInputByte = 200;

// Cap: 16 GiB. The largest sheet a spreadsheet program writes of short cells, 1,048,576 rows of 32 columns
// (about 100 MB on disk), takes about 11 GB while it is read, most of it its XML tree; past 16 GiB a
// desktop program that reads whole workbooks into memory pages or is killed.
inline constexpr std::uint64_t kMaxMemoryBytes = std::uint64_t{16} << 30;

// `ratio` times `bytes`, held between `floor` and `cap`; a product past the cap gives the cap, without
// overflowing. The caller keeps floor <= cap and ratio > 0.
constexpr std::uint64_t scaledLimit(std::uint64_t bytes, std::uint64_t ratio, std::uint64_t floor,
                                    std::uint64_t cap) {
  return bytes > cap / ratio ? cap : std::clamp(bytes * ratio, floor, cap);
}

// The memory budget of a reading of a file of `inputBytes` bytes on disk.
constexpr std::uint64_t memoryBudgetFor(std::uint64_t inputBytes) {
  return scaledLimit(inputBytes, kMemoryBytesPerInputByte, kMinMemoryBytes, kMaxMemoryBytes);
}

// The limits of one decoding, worked out from the file's size on disk. Tests lower single fields to trip a
// limit with a small input.
struct DecodeLimits {
  std::uint64_t inflatedBytes = 0;
  std::int64_t sheets = kMaxWorkbookSheets;
  std::uint64_t memoryBytes = kMinMemoryBytes;

  // The limits for a workbook of `inputBytes` bytes on disk.
  static constexpr DecodeLimits forInputSize(std::uint64_t inputBytes) {
    DecodeLimits limits;
    limits.inflatedBytes = scaledLimit(inputBytes, kMaxInflateRatio, kMinInflatedBytes, UINT64_MAX);
    limits.memoryBytes = memoryBudgetFor(inputBytes);
    return limits;
  }
};

}  // namespace qv::detail

// ---- Input files and the delimited-text reader ----------------------------------------------------------

namespace qv::detail {

// Largest input file, workbook or delimited text, checked before reading and again while reading (a file
// that grows). It stays within what the memory budget can read: at 1 GiB on disk the budget is at its cap,
// which holds a delimited text of ordinary cells (3 to 4 bytes of memory a byte on disk) or a workbook whose
// size is mostly members that are never inflated (pictures); a larger file could only fail later.
inline constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{1} << 30;  // 1 GiB

// Fields in one row of a delimited text: the columns of the common spreadsheet programs. A line of tabs is
// cheap to write and each field costs a text in memory.
inline constexpr std::size_t kMaxTextColumns = 16384;

// The limits of one reading of a delimited text. Tests lower them to trip them with small inputs; readers
// use the defaults. Its rows are padded to the widest, so one long row among short ones multiplies memory;
// the padding draws on the memory budget with the rest.
struct InputLimits {
  std::uint64_t maxFileBytes = kMaxInputFileBytes;
  std::size_t maxColumns = kMaxTextColumns;
  std::optional<std::uint64_t> memoryBytes;  // none: memoryBudgetFor(the file's size)

  // The memory budget for a file of `fileBytes` bytes.
  std::uint64_t memoryFor(std::uint64_t fileBytes) const noexcept {
    return memoryBytes ? *memoryBytes : memoryBudgetFor(fileBytes);
  }
};

}  // namespace qv::detail
