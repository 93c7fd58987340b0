#include "delimited_text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "../cell_entry.h"
#include "../input_formats.h"
#include "../memory_budget.h"
#include "csv.h"
#include "pkg_core/pkg_core.h"

namespace qv::detail {

namespace {

// Files are read in pieces of this size, so reading never holds a second copy of a large file.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// The length of the prefix of `bytes` that holds no sequence cut off at the end (at most 3 bytes stay).
std::size_t completePrefix(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
    const auto b = static_cast<unsigned char>(bytes[n - k]);
    if (b < 0x80) return n;
    if (b >= 0xC0) {
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      return length > k ? n - k : n;
    }
  }
  return n;
}

// How a delimited-text file's bytes become text. The first read takes them as UTF-8 and checks them as it
// goes (kCheckedUtf8); when they are not UTF-8 the file is read again as Latin-1. Later reads of the same
// file reuse the encoding found.
enum class Encoding { kCheckedUtf8, kUtf8, kLatin1 };

// Thrown by a checked UTF-8 read that meets bytes that are not UTF-8.
struct NotUtf8 {};

// The lines of a file, read piece by piece: split at CR LF, LF or CR; a terminator at the very end adds no
// empty line. As UTF-8 a leading byte-order mark is dropped; as Latin-1 every byte becomes its character.
class FileLines {
 public:
  FileLines(const std::string& path, Encoding encoding, std::uint64_t maxBytes)
      : file_(path, maxBytes), encoding_(encoding) {
    fill();
    if (encoding_ != Encoding::kLatin1 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = scan_ = 3;
  }

  // The next line, valid until the next call; false after the last line. A checked read throws NotUtf8
  // as soon as it meets bytes that are not UTF-8.
  bool next(std::string_view& line) {
    for (;;) {
      if (invalid_) throw NotUtf8{};
      const std::size_t n = buffer_.size();
      const char* data = buffer_.data();
      if (nextCr_ == kUnknown || nextCr_ < scan_) {
        const void* cr = std::memchr(data + scan_, '\r', n - scan_);
        nextCr_ = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : n;
      }
      const void* lf = std::memchr(data + scan_, '\n', std::min(nextCr_, n) - scan_);
      const std::size_t i =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : std::min(nextCr_, n);
      if (i < n) {
        if (data[i] == '\r' && i + 1 == n && !eof_) {
          scan_ = i;
          compactAndFill();
          continue;
        }
        line = std::string_view(data + pos_, i - pos_);
        pos_ = i + 1;
        if (data[i] == '\r' && pos_ < n && data[pos_] == '\n') ++pos_;
        scan_ = pos_;
        return true;
      }
      if (eof_) {
        if (pos_ == n) return false;
        line = std::string_view(data + pos_, n - pos_);
        pos_ = scan_ = n;
        return true;
      }
      scan_ = n;
      compactAndFill();
    }
  }

  // The size of the file in bytes (0 when not known), and how far into the text the lines have been read.
  std::uint64_t fileSize() const noexcept { return file_.size(); }
  std::size_t offset() const noexcept { return dropped_ + pos_; }

  // For a checked read: reads and checks the rest of the file; true when all of it is UTF-8.
  bool restIsUtf8() {
    while (!invalid_ && !eof_) {
      buffer_.erase(0, checked_);  // keeps only a sequence cut off at the end of the last piece
      pos_ = scan_ = checked_ = 0;
      fill();
    }
    return !invalid_;
  }

 private:
  void compactAndFill() {
    dropped_ += pos_;
    buffer_.erase(0, pos_);
    scan_ -= pos_;
    checked_ = checked_ > pos_ ? checked_ - pos_ : 0;  // nothing is checked outside a checked read
    pos_ = 0;
    nextCr_ = kUnknown;
    fill();
  }

  // Appends up to kChunkSize bytes of the file to `out`; false when nothing was left to read.
  bool readChunk(std::string& out) {
    const std::size_t old = out.size();
    out.resize(old + kChunkSize);
    const std::size_t n = file_.read(out.data() + old, kChunkSize);
    out.resize(old + n);
    return n > 0;
  }

  void fill() {
    if (encoding_ == Encoding::kLatin1) {
      raw_.clear();
      eof_ = !readChunk(raw_);
      buffer_ += text::latin1ToUtf8(raw_);
      return;
    }
    eof_ = !readChunk(buffer_);
    if (encoding_ == Encoding::kCheckedUtf8 && !invalid_) {
      const std::string_view unchecked = std::string_view(buffer_).substr(checked_);
      const std::size_t length = eof_ ? unchecked.size() : completePrefix(unchecked);
      const std::string_view piece = unchecked.substr(0, length);
      invalid_ = !text::isValidUtf8(piece);
      checked_ += length;
    }
  }

  fileio::RegularFile file_;
  Encoding encoding_;
  std::size_t dropped_ = 0;  // text dropped from the front of buffer_
  std::string buffer_;
  std::string raw_;
  std::size_t pos_ = 0;      // start of the next line
  std::size_t scan_ = 0;     // where the search for its terminator goes on
  std::size_t checked_ = 0;  // bytes of buffer_ checked to be UTF-8
  bool eof_ = false;
  bool invalid_ = false;
  // The first carriage return at or after scan_ (the buffer's end when there is none); stale when below
  // scan_. Kept so that files without carriage returns are not searched for one at every line.
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t nextCr_ = kUnknown;
};

struct ReadResult {
  std::size_t rows = 0;
  std::size_t firstRowFields = 0;
  bool checkedCells = true;  // no kept cell can change on conversion
};

// Splits a tab-separated line that holds no quote into `row` (its old content gone): fields end at tabs
// only, and a tab at the very end opens no further field. `checked` turns false at the first cell that may
// change on conversion. Throws CSV::TooManyFields before the row would hold more than `maxFields`.
void splitPlainTabs(std::string_view line, std::vector<std::string>& row, bool& checked,
                    std::size_t maxFields) {
  row.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end) {
    const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
    const char* q = tab ? static_cast<const char*>(tab) : end;
    const auto length = static_cast<std::size_t>(q - p);
    // A field of such a line holds no tab or line break, so only its ends are checked.
    checked = checked && !detail::mayNeedConversion(std::string_view(p, length), true);
    if (row.size() >= maxFields) throw CSV::TooManyFields{};
    row.emplace_back(p, length);
    p = q == end ? end : q + 1;
  }
}

// The number of rows read before the rest is estimated from them.
constexpr std::size_t kEstimateAfter = 1024;

// How many rows to reserve once `rows` rows have taken `offset` bytes of a file of `size` bytes: the
// rows seen so far predict the rest, with a little room. First rows much shorter than the rest cannot
// make the reservation larger than about three times the file (8 bytes a row); the rows then grow as
// they come.
std::size_t expectedRows(std::size_t rows, std::size_t offset, std::size_t size) {
  if (offset == 0 || size <= offset) return rows;
  const double estimate = static_cast<double>(rows) * static_cast<double>(size) / static_cast<double>(offset);
  return std::min(static_cast<std::size_t>(estimate * 1.0625) + 16, std::max(rows, size / 8));
}

[[noreturn]] void throwTooManyColumns(const std::string& path, std::size_t line, std::size_t limit) {
  throw FormatException("Too many columns in '" + path + "', line " + std::to_string(line) +
                        ": more than the limit of " + std::to_string(limit) + " fields in a row");
}

// The rows kept for the sheet, each charged to the reading's memory budget before it is kept: its cells
// and texts, and the padding that it and every earlier row get once all rows are as long as the widest.
class KeptRows {
 public:
  KeptRows(const std::string& path, std::uint64_t memoryLimit, Sheet::Data& data)
      : path_(path), memory_(memoryLimit), data_(data) {}

  // Moves `row` into the rows, and leaves it empty with room for as many fields. Throws
  // qv::FormatException naming `line` past the budget.
  void keep(std::vector<std::string>& row, std::size_t line, const FileLines& lines) {
    const std::size_t width = row.size();
    std::uint64_t textBytes = 0;  // what the texts take beside the cells
    for (const std::string& field : row) textBytes += textHeapBytes(field.size());
    const std::size_t widest = std::max(widest_, width);
    const std::uint64_t rows = data_.size();
    // This row's cells and the columns the earlier rows gain.
    const std::uint64_t cells = widest + rows * (widest - widest_);
    if (!memory_.take(kSheetRowBytes + textBytes + cells * kSheetCellBytes)) {
      throw FormatException("Too large to read: '" + path_ + "', line " + std::to_string(line) + ": " +
                            std::to_string(rows + 1) + " rows padded to " + std::to_string(widest) +
                            " columns need more than " + std::to_string(memory_.limit()) +
                            " bytes of memory");
    }
    widest_ = widest;
    if (data_.size() + 1 == kEstimateAfter) {
      data_.reserve(expectedRows(kEstimateAfter, lines.offset(), static_cast<std::size_t>(lines.fileSize())));
    }
    data_.push_back(std::move(row));
    row = {};
    row.reserve(width);
  }

 private:
  const std::string& path_;
  MemoryBudget memory_;
  Sheet::Data& data_;
  std::size_t widest_ = 0;
};

// Reads every row of the file with `csv` into `data`. With `mayRetry`, a first row of exactly one field
// means the rows will be thrown away, so they are only checked, not kept.
ReadResult readRowsAs(const std::string& path, Encoding encoding, const CSV& csv, bool mayRetry,
                      const InputLimits& limits, Sheet::Data& data) {
  data.clear();
  FileLines lines(path, encoding, limits.maxFileBytes);
  KeptRows kept(path, limits.memoryFor(lines.fileSize()), data);
  CSV::RowAssembler assembler(csv, limits.maxColumns);
  ReadResult result;
  bool keep = true;
  std::size_t lineNumber = 0;
  std::vector<std::string> row;
  std::string_view line;
  const bool tabs = &csv == &CSV::tab();
  try {
    while (lines.next(line)) {
      ++lineNumber;
      // A tab-separated line without a quote has no tab or line break inside its fields, and cannot
      // leave a row open.
      if (tabs && std::memchr(line.data(), csv.quote(), line.size()) == nullptr) {
        splitPlainTabs(line, row, result.checkedCells, limits.maxColumns);
      } else if (!assembler.feed(line, row)) {
        continue;
      } else if (keep) {
        // Cells are checked here, while they are in the cache, rather than in a second pass by the sheet.
        for (std::size_t i = 0; result.checkedCells && i < row.size(); ++i) {
          result.checkedCells = !detail::mayNeedConversion(row[i]);
        }
      }
      if (result.rows++ == 0) {
        result.firstRowFields = row.size();
        if (mayRetry && row.size() == 1) {
          keep = false;
          data.clear();
          data.shrink_to_fit();
        }
      }
      if (keep) kept.keep(row, lineNumber, lines);
    }
    assembler.finish();
  } catch (const CSV::TooManyFields&) {
    throwTooManyColumns(path, lineNumber, limits.maxColumns);
  } catch (const Exception&) {
    // The whole file is read as text before its rows are taken apart: bytes that are not UTF-8 anywhere
    // in it mean a Latin-1 read, whatever the rows held.
    if (encoding == Encoding::kCheckedUtf8 && !lines.restIsUtf8()) throw NotUtf8{};
    throw;
  }
  return result;
}

// Reads the rows, as UTF-8 first; any failure of that first read (bytes that are not UTF-8, a missing or
// unreadable file) means a Latin-1 read, whose errors reach the caller. `encoding` keeps what was found.
ReadResult readRows(const std::string& path, Encoding& encoding, const CSV& csv, bool mayRetry,
                    const InputLimits& limits, Sheet::Data& data) {
  if (encoding == Encoding::kCheckedUtf8) {
    try {
      ReadResult result = readRowsAs(path, encoding, csv, mayRetry, limits, data);
      encoding = Encoding::kUtf8;
      return result;
    } catch (const NotUtf8&) {
    } catch (const FileSystemException&) {
    }
    encoding = Encoding::kLatin1;
  }
  return readRowsAs(path, encoding, csv, mayRetry, limits, data);
}

bool wantsAnotherSeparator(const ReadResult& r) { return r.rows == 0 || r.firstRowFields == 1; }

}  // namespace

std::shared_ptr<Sheet> readDelimitedText(const std::string& path, const InputLimits& limits) {
  const InputFormat* format = inputFormatOf(lowerExtension(path));
  const bool tsv = format && format->separator == Separator::kTab;
  Encoding encoding = Encoding::kCheckedUtf8;
  Sheet::Data data;
  ReadResult result;
  if (tsv) {
    result = readRows(path, encoding, CSV::tab(), false, limits, data);
  } else if (wantsAnotherSeparator(result = readRows(path, encoding, CSV::comma(), true, limits, data)) &&
             wantsAnotherSeparator(result = readRows(path, encoding, CSV::semicolon(), true, limits, data))) {
    result = readRows(path, encoding, CSV::tab(), false, limits, data);
  }

  Sheet::StyleTable style;
  style.reserve(data.size());
  for (const auto& row : data) style.emplace_back(row.size());
  return result.checkedCells ? CheckedSheets::make("Sheet1", std::move(data), std::move(style))
                             : std::make_shared<Sheet>("Sheet1", std::move(data), std::move(style));
}

}  // namespace qv::detail
