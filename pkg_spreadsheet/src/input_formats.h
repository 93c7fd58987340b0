// The input formats of the spreadsheet package, in one table: per file extension, which reader turns the
// file into sheets and how that reader tells the format apart. Everything that lists formats reads it:
// Spreadsheet's extension check, Spreadsheet::readSync and getSupportedFileExtensions, the office decoder's
// format choice and its MIME map, and the delimited-text reader's choice of separator. A new format is a new
// row here plus its reader.
//
// Every file enters through Spreadsheet::readSync, which picks the reader by the lower-cased extension
// alone. The office decoder sees only the bytes of a ZIP archive and recognises XLSX (XLSM too) or ODS by the
// archive's members, never by the extension; a format that is not a ZIP archive (CSV, TSV) never reaches
// it and needs a reader of its own, called from Spreadsheet::readSync.
//
//   const qv::detail::InputFormat* format = qv::detail::inputFormatOf("tsv");   // nullptr when unsupported
//   if (format && format->reader == qv::detail::InputReader::kDelimitedText) { ... }
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pkg_core/pkg_core.h"

namespace qv::detail {

// The reader Spreadsheet::readSync hands a file to.
enum class InputReader {
  kOfficeDecoder,  // the whole file's bytes to SpreadsheetDecoder::decodeBytes
  kDelimitedText,  // the file to readDelimitedText, line by line
};

// The decoder the office decoder makes for a recognised archive.
enum class OfficeDecoderKind { kNone, kXlsx, kOds };

// How the office decoder recognises an archive as this format. A "mimetype" member decides alone: when it
// exists, only a format whose MIME type it equals exactly can match, whatever other members there are.
enum class ArchiveDetection {
  kNone,            // not an archive, or recognised as another row's format (XLSM as XLSX)
  kMimetypeMember,  // a "mimetype" member whose text is exactly `mimeType`
  kMarkerMember,    // no "mimetype" member, and a member whose path is exactly `marker`
};

// How the delimited-text reader splits lines into fields.
enum class Separator {
  kNone,     // not delimited text
  kTab,      // tabs only
  kGuessed,  // commas, else semicolons, else tabs: the first that gives the first row more than one field
};

struct InputFormat {
  std::string_view extension;  // lower case, without the dot
  InputReader reader;
  OfficeDecoderKind decoder;   // kOfficeDecoder only
  ArchiveDetection detection;  // kOfficeDecoder only
  std::string_view mimeType;   // the format's MIME type where the office decoder's map holds one
  std::string_view marker;     // kMarkerMember: the member's exact path
  Separator separator;         // kDelimitedText only
};

// In the order getSupportedFileExtensions lists them.
inline constexpr std::array<InputFormat, 5> kInputFormats{{
    {"xlsx", InputReader::kOfficeDecoder, OfficeDecoderKind::kXlsx, ArchiveDetection::kMarkerMember,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xl/workbook.xml",
     Separator::kNone},
    {"xlsm", InputReader::kOfficeDecoder, OfficeDecoderKind::kXlsx, ArchiveDetection::kNone, "", "",
     Separator::kNone},
    {"ods", InputReader::kOfficeDecoder, OfficeDecoderKind::kOds, ArchiveDetection::kMimetypeMember,
     "application/vnd.oasis.opendocument.spreadsheet", "", Separator::kNone},
    {"csv", InputReader::kDelimitedText, OfficeDecoderKind::kNone, ArchiveDetection::kNone, "", "",
     Separator::kGuessed},
    {"tsv", InputReader::kDelimitedText, OfficeDecoderKind::kNone, ArchiveDetection::kNone, "", "",
     Separator::kTab},
}};

// The row of `extension` (lower case, without the dot), or nullptr for an unsupported one.
constexpr const InputFormat* inputFormatOf(std::string_view extension) noexcept {
  for (const InputFormat& format : kInputFormats) {
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

// The extension of `path` in lower case, without the dot: the key of inputFormatOf.
inline std::string lowerExtension(const std::string& path) {
  return text::toLowerCase(FileExtension::getExtension(path));
}

namespace formats_check {
// Each row names what its reader needs and nothing another reader needs.
constexpr bool rowsAreConsistent() {
  for (const InputFormat& f : kInputFormats) {
    const bool office = f.reader == InputReader::kOfficeDecoder;
    if (office != (f.decoder != OfficeDecoderKind::kNone)) return false;
    if (office == (f.separator != Separator::kNone)) return false;
    if (!office && f.detection != ArchiveDetection::kNone) return false;
    if ((f.detection == ArchiveDetection::kMimetypeMember) && f.mimeType.empty()) return false;
    if ((f.detection == ArchiveDetection::kMarkerMember) != !f.marker.empty()) return false;
  }
  return true;
}
static_assert(rowsAreConsistent(), "an input format row mixes the fields of two readers");
}  // namespace formats_check

}  // namespace qv::detail
