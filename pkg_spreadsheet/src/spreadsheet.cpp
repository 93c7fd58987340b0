#include "spreadsheet.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "decoder/decoder_base.h"
#include "decoder/impl/decode_budget.h"
#include "input_formats.h"
#include "limits.h"
#include "memory_budget.h"
#include "pkg_core/pkg_core.h"
#include "util/delimited_text_reader.h"

namespace qv {

namespace {

// Files are written in pieces of this size, so writing never holds a second copy of a large sheet.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// `path` with every two separators in a row made one, pairs taken from the left: "a///b" gives "a//b".
std::string collapseSeparatorPairs(std::string_view path, std::string_view separator) {
  const std::string twice = std::string(separator) + std::string(separator);
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    if (path.compare(i, twice.size(), twice) == 0) {
      out += separator;
      i += twice.size();
    } else {
      out += path[i++];
    }
  }
  return out;
}

// The text of a decoded value; a text value is moved out, not copied.
std::string cellText(CellValue& value) {
  return std::visit(
      [](auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return std::move(v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          return text::doubleToString(v);
        } else {
          return v ? "true" : "false";
        }
      },
      value);
}

[[noreturn]] void throwIndexError(std::size_t index, std::size_t length) {
  throw RangeError("Index out of range: index should be less than " + std::to_string(length) + ": " +
                   std::to_string(index));
}

}  // namespace

namespace detail {

std::shared_ptr<Sheet> sheetFromTable(const std::string& name, SpreadsheetTable table, DecodeBudget* budget) {
  Sheet::Data data;
  Sheet::StyleTable style;
  const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(table.maxRows, 0));
  const auto cols = static_cast<std::size_t>(std::max<std::int64_t>(table.maxCols, 0));
  data.reserve(std::min(rows, table.rows.size()));
  style.reserve(std::min(rows, table.rows.size()));
  if (budget) budget->setPlace("", name);
  std::unordered_map<const CellStyle*, Style> converted;  // cells share the few styles of a table
  for (std::size_t i = 0; i < rows; ++i) {
    if (i >= table.rows.size()) throwIndexError(i, table.rows.size());
    auto& values = table.rows[i];
    // Each row is charged before it is built; its decoded row is freed and given back once it is built, so
    // a text moves from one to the other and the reading holds about one copy of the table.
    if (budget) budget->charge(kSheetRowBytes + cols * (kSheetCellBytes + kSheetStyleBytes));
    std::vector<std::string> cells;
    cells.reserve(std::min(cols, values.size()));
    StyleRow styles;
    for (std::size_t j = 0; j < cols; ++j) {
      if (j >= values.size()) throwIndexError(j, values.size());
      const bool moves = std::holds_alternative<std::string>(values[j]);
      cells.push_back(cellText(values[j]));
      if (budget && !moves) budget->charge(textHeapBytes(cells.back().size()));
      const CellStyle* decoded = table.styleAt(i, j);
      if (!decoded) {
        styles.push_back(Style::defaultStyle());
        continue;
      }
      auto known = converted.find(decoded);
      if (known == converted.end()) {
        known =
            converted.emplace(decoded, Style("left", decoded->foreground, decoded->background, false, false))
                .first;
      }
      styles.push_back(known->second);
    }
    data.push_back(std::move(cells));
    style.push_back(std::move(styles));
    if (budget) budget->release(decodedRowsBytes(1, values.size()));
    std::vector<CellValue>().swap(values);
    if (i < table.rowStyles.size()) std::vector<StyleRef>().swap(table.rowStyles[i]);
  }
  return std::make_shared<Sheet>(name, std::move(data), std::move(style));
}

}  // namespace detail

Spreadsheet::Spreadsheet(std::optional<std::string> file) : file_(std::move(file)) {
  if (!file_) return;
  const std::string ext = detail::lowerExtension(*file_);
  if (!detail::inputFormatOf(ext)) throw Exception("Unhandled format " + text::quoteInput("." + ext) + ".");
}

std::vector<std::string> Spreadsheet::getSupportedFileExtensions() {
  std::vector<std::string> extensions;
  extensions.reserve(detail::kInputFormats.size());
  for (const detail::InputFormat& format : detail::kInputFormats) extensions.emplace_back(format.extension);
  return extensions;
}

Spreadsheet& Spreadsheet::readSync() {
  if (!file_) throw Exception("Spreadsheet was not constructed from a file so read() is not possible.");
  // The constructor refused every extension without a format.
  const detail::InputFormat* format = detail::inputFormatOf(detail::lowerExtension(*file_));
  try {
    if (format && format->reader == detail::InputReader::kOfficeDecoder) {
      parseWithSpreadsheetDecoder(*file_);
    } else if (format && format->reader == detail::InputReader::kDelimitedText) {
      parseDelimitedText(*file_);
    }
  } catch (const std::bad_alloc&) {
    // What was allocated for the reading is freed by now, so the error can be built.
    throw FormatException("The input file '" + *file_ +
                          "' is too large: there is not enough memory to read it");
  }
  return *this;
}

std::vector<std::string> Spreadsheet::getSheets() const {
  std::vector<std::string> names;
  names.reserve(sheets_.size());
  for (const auto& entry : sheets_) names.push_back(entry.first);
  return names;
}

std::shared_ptr<Sheet> Spreadsheet::getSheet(const std::string& name) const {
  const auto found = positions_.find(name);
  return found != positions_.end() ? sheets_[found->second].second : std::make_shared<Sheet>(name);
}

Sheet& Spreadsheet::getFirstSheet() { return sheets_.empty() ? Sheet::zero() : *sheets_.front().second; }

Sheet& Spreadsheet::doAddSheet(Sheet& sheet) {
  return store(std::make_shared<Sheet>(sheet.name(), sheet.tables()));
}

Sheet& Spreadsheet::store(std::shared_ptr<Sheet> sheet) {
  Sheet& stored = *sheet;
  const auto [position, added] = positions_.try_emplace(stored.name(), sheets_.size());
  if (!added) {
    auto& entry = sheets_[position->second];
    replaced_.push_back(std::move(entry.second));
    entry.second = std::move(sheet);
    return stored;
  }
  try {
    sheets_.emplace_back(stored.name(), std::move(sheet));
  } catch (...) {
    positions_.erase(position);
    throw;
  }
  return stored;
}

void Spreadsheet::parseWithSpreadsheetDecoder(const std::string& file) {
  const std::string bytes = fileio::readBytes(file, detail::kMaxInputFileBytes);
  // One budget for the whole reading: the file's bytes, the decoding and the sheets built from its tables.
  detail::DecodeBudget budget(detail::DecodeLimits::forInputSize(bytes.size()));
  budget.charge(bytes.capacity());
  try {
    const auto decoder = SpreadsheetDecoder::decodeBytes(bytes, budget);
    for (auto& [name, table] : decoder->tables())
      store(detail::sheetFromTable(name, std::move(table), &budget));
  } catch (const detail::LimitExceeded& e) {
    // The decoder knows the member and sheet that went past a limit; the file is known here.
    throw detail::LimitExceeded(text::quoteInput(file) + ": " + e.what());
  }
}

void Spreadsheet::parseDelimitedText(const std::string& file) { store(detail::readDelimitedText(file)); }

std::vector<std::string> Spreadsheet::writeSync(const std::string& path) const {
  std::vector<std::string> written;
  // Without sheets the path is not looked at, so the standard folders are not resolved either.
  if (sheets_.empty()) return written;
  // Room for every name first: once a file is in place, keeping its name must not run out of memory.
  written.reserve(sheets_.size());
  const std::string separator = FileExtension::pathSeparator();
  const std::string prefix =
      fileio::joinPath(fileio::parentFolder(path), FileExtension::getName(path, false) + "_");
  for (const auto& [name, sheet] : sheets_) {
    std::string file = collapseSeparatorPairs(prefix + name + ".tsv", separator);
    fileio::AtomicFileWriter out(file);
    std::string piece;
    piece.reserve(kChunkSize + 4096);
    for (const auto& row : sheet->data()) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) piece += '\t';
        piece += row[c];
      }
      piece += '\n';
      if (piece.size() >= kChunkSize) {
        out.write(piece);
        piece.clear();
      }
    }
    out.write(piece);
    out.commit();
    written.push_back(std::move(file));
  }
  return written;
}

}  // namespace qv
