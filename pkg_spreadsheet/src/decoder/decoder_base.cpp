/*
 * Picks and runs the workbook decoder for an archive, and keeps the table list that decoders fill.
 * decodeBytes builds a budget from the input size when none is given, opens the bytes as a ZIP
 * archive and lets newSpreadsheetDecoder choose a format from the formats table, by a "mimetype"
 * member when there is one, else by a marker member. While decoding, putTable and tableIndexOf
 * keep tables_ and its name index in step, and the counting helpers with normalizeTable cut each
 * table to the extent of its present values.
 */
#include "decoder_base.h"

#include <algorithm>
#include <new>

#include "../input_formats.h"
#include "impl/decode_budget.h"
#include "impl/ods_decoder.h"
#include "impl/xlsx_decoder.h"
#include "impl/zip_archive.h"
#include "pkg_core/pkg_core.h"

namespace qv {

namespace {

// A new decoder of `kind` over the archive, which it decodes at once.
std::unique_ptr<SpreadsheetDecoder> makeDecoder(detail::OfficeDecoderKind kind, detail::ZipArchive& archive,
                                                detail::DecodeBudget& budget) {
  // kNone, and any value not handled here, leaves the switch and ends in the same UnsupportedError
  // as an unrecognised archive.
  switch (kind) {
    case detail::OfficeDecoderKind::kXlsx:
      return std::make_unique<XlsxDecoder>(archive, budget);
    case detail::OfficeDecoderKind::kOds:
      return std::make_unique<OdsDecoder>(archive, budget);
    case detail::OfficeDecoderKind::kNone:
      break;
  }
  throw UnsupportedError("Spreadsheet format unsupported");
}

}  // namespace

std::unique_ptr<SpreadsheetDecoder> SpreadsheetDecoder::decodeBytes(std::string_view bytes) {
  // The limits come from the input's size alone.
  return decodeBytes(bytes, detail::DecodeLimits::forInputSize(bytes.size()));
}

std::unique_ptr<SpreadsheetDecoder> SpreadsheetDecoder::decodeBytes(std::string_view bytes,
                                                                    const detail::DecodeLimits& limits) {
  // This budget lives only for the call; a caller that needs it afterwards passes its own to the
  // overload below.
  detail::DecodeBudget budget(limits);
  return decodeBytes(bytes, budget);
}

std::unique_ptr<SpreadsheetDecoder> SpreadsheetDecoder::decodeBytes(std::string_view bytes,
                                                                    detail::DecodeBudget& budget) {
  try {
    // The archive reads the caller's bytes in place; every decoder finishes its work in its constructor.
    detail::ZipArchive archive(bytes);
    return newSpreadsheetDecoder(archive, budget);
  } catch (const std::bad_alloc&) {
    // Whatever was built is gone by now, so the error itself has room.
    throw detail::BudgetExceeded(budget.outOfMemoryMessage());
  }
}

const std::map<std::string, std::string>& SpreadsheetDecoder::spreasheetExtensionMap() {
  // A function-local static: built once, on the first call, and C++ makes that initialisation
  // thread-safe.
  static const std::map<std::string, std::string> map = [] {
    std::map<std::string, std::string> byExtension;
    for (const detail::InputFormat& format : detail::kInputFormats) {
      // emplace keeps the first format listed for an extension when two share one.
      if (!format.mimeType.empty()) byExtension.emplace(format.extension, format.mimeType);
    }
    return byExtension;
  }();
  return map;
}

std::unique_ptr<SpreadsheetDecoder> SpreadsheetDecoder::newSpreadsheetDecoder(detail::ZipArchive& archive,
                                                                              detail::DecodeBudget& budget) {
  using detail::ArchiveDetection;
  // A present mimetype member decides alone: marker members are then never looked at, so an
  // archive whose mimetype matches no format is unsupported even when it holds a marker.
  if (const auto mimetype = archive.find("mimetype")) {
    budget.setPlace("mimetype");
    const detail::MemberBuffer bytes = archive.read(*mimetype, &budget.inflate());
    // Checked first so that undecodable bytes end in FormatException rather than UnsupportedError.
    if (!text::isValidUtf8(bytes.view())) throw FormatException("Invalid UTF-8 in 'mimetype'");
    for (const detail::InputFormat& format : detail::kInputFormats) {
      // The whole member must equal the MIME type byte for byte, so a trailing newline or space
      // does not match.
      if (format.detection == ArchiveDetection::kMimetypeMember &&
          bytes.view() == spreasheetExtensionMap().at(std::string(format.extension)))
        return makeDecoder(format.decoder, archive, budget);
    }
  } else {
    for (const detail::InputFormat& format : detail::kInputFormats) {
      // Formats are tried in table order; the first whose marker member exists wins.
      if (format.detection == ArchiveDetection::kMarkerMember && archive.find(format.marker))
        return makeDecoder(format.decoder, archive, budget);
    }
  }
  throw UnsupportedError("Spreadsheet format unsupported");
}

SpreadsheetTable& SpreadsheetDecoder::putTable(const std::string& name) {
  // try_emplace stores tables_.size(), the position the new entry is about to take, only when the
  // name is new.
  const auto [entry, added] = tableIndex_.try_emplace(name, tables_.size());
  if (!added) {
    // A repeated name resets its table in place: putTable("A"), putTable("B"), putTable("A")
    // leaves [A, B] with A empty, keeping A's first position and no duplicate.
    SpreadsheetTable& table = tables_[entry->second].second;
    table = SpreadsheetTable();
    return table;
  }
  tables_.emplace_back(name, SpreadsheetTable());
  return tables_.back().second;
}

std::optional<std::size_t> SpreadsheetDecoder::tableIndexOf(const std::string& name) const {
  const auto entry = tableIndex_.find(name);
  if (entry == tableIndex_.end()) return std::nullopt;
  return entry->second;
}

bool SpreadsheetDecoder::isEmptyRow(const std::vector<CellValue>& row) {
  return std::all_of(row.begin(), row.end(),
                     [](const CellValue& value) { return std::holds_alternative<std::monostate>(value); });
}

void SpreadsheetDecoder::countFilledRow(SpreadsheetTable& table, const std::vector<CellValue>& row) {
  // Called after the append, so count is the row's number from 1: rows filled, empty, filled,
  // empty give maxRows 3, and the trailing empty row is later cut.
  const auto count = static_cast<std::int64_t>(table.rows.size());
  if (isNotEmptyRow(row) && table.maxRows < count) table.maxRows = count;
}

void SpreadsheetDecoder::countFilledColumn(SpreadsheetTable& table, const std::vector<CellValue>& row,
                                           const CellValue& value) {
  const auto length = static_cast<std::int64_t>(row.size());
  // row.size() is the column, from 1, of the value just appended: present values at columns 2 and
  // 5 of one row and 3 of another give maxCols 5.
  if (!std::holds_alternative<std::monostate>(value) && table.maxCols < length) table.maxCols = length;
}

void SpreadsheetDecoder::normalizeTable(SpreadsheetTable& table) {
  // Negative counts become zero before the cast to size_t, where they would turn into huge sizes.
  const auto maxRows = static_cast<std::size_t>(std::max<std::int64_t>(table.maxRows, 0));
  const auto maxCols = static_cast<std::size_t>(std::max<std::int64_t>(table.maxCols, 0));
  if (table.rows.size() > maxRows) table.rows.resize(maxRows);
  for (auto& row : table.rows) row.resize(maxCols);
  if (table.rowStyles.size() > maxRows) table.rowStyles.resize(maxRows);
  // Style rows are padded with kNoStyle, so a padded cell has no style recorded.
  for (auto& row : table.rowStyles) row.resize(maxCols, kNoStyle);
}

}  // namespace qv
