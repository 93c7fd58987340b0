// Spreadsheet: a workbook of named sheets, bound to the file it is read from or to no file at all. It reads
// XLSX, XLSM and ODS workbooks through the office decoder and CSV and TSV files through the CSV reader, and
// writes every sheet as a TSV file. The formats and their readers are listed in one table,
// pkg_spreadsheet/src/input_formats.h.
//
//   qv::Spreadsheet list("assets/list.tsv");
//   qv::Sheet& sheet = list.readSync().getFirstSheet();
//   qv::Spreadsheet out;
//   out.doAddSheet(sheet);
//   out.writeSync("assets/output.tsv");      // writes "assets/output_Sheet1.tsv"
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "decoder/models/spreadsheet_table.h"
#include "sheet.h"

namespace qv {

class Spreadsheet {
 public:
  // A workbook without a file and without sheets.
  Spreadsheet() = default;
  // A workbook bound to `file` (or to none). Throws qv::Exception "Unhandled format '.<ext>'." when the
  // file's lower-cased extension is not supported; the first path operation of the process resolves the
  // standard folders, whose error also comes out here.
  explicit Spreadsheet(std::optional<std::string> file);
  explicit Spreadsheet(const char* file) : Spreadsheet(std::optional<std::string>(file)) {}
  Spreadsheet(const Spreadsheet&) = delete;
  Spreadsheet& operator=(const Spreadsheet&) = delete;
  // Moving keeps the sheets where they are: references to them stay valid.
  Spreadsheet(Spreadsheet&&) = default;
  Spreadsheet& operator=(Spreadsheet&&) = default;

  // The extensions of the formats table: "xlsx", "xlsm", "ods", "csv", "tsv".
  static std::vector<std::string> getSupportedFileExtensions();

  const std::optional<std::string>& file() const noexcept { return file_; }

  // Reads the file into sheets with the reader that the formats table gives its extension; each sheet read
  // replaces one of the same name in its place, other sheets stay. Throws qv::Exception without a file, and
  // passes on the errors of the file reads, the office decoder and the CSV reader (sheets stored before the
  // error stay). Only a regular file of at most detail::kMaxInputFileBytes is read; running out of memory
  // ends in a qv::FormatException that names the file as too large.
  Spreadsheet& readSync();

  // The sheet names in insertion order (a copy).
  std::vector<std::string> getSheets() const;
  bool isEmpty() const noexcept { return sheets_.empty(); }
  // The sheet stored under `name`, or a new empty sheet of that name that is not stored.
  std::shared_ptr<Sheet> getSheet(const std::string& name) const;
  // The first sheet, or Sheet::zero() when there is none.
  Sheet& getFirstSheet();
  // Stores a new sheet over the same tables as `sheet` (edits through either show in both), under its
  // name, and returns it.
  Sheet& doAddSheet(Sheet& sheet);

  // Writes every sheet, in order, as "<folder>/<base>_<sheet>.tsv", where the folder and base name come
  // from `path`; each file is replaced atomically. Returns the paths written. A file error ends the
  // writing; files written before it stay.
  std::vector<std::string> writeSync(const std::string& path) const;

 private:
  void parseWithSpreadsheetDecoder(const std::string& file);
  void parseDelimitedText(const std::string& file);
  // Stores `sheet` under its name: in the place of a sheet of that name, or at the end.
  Sheet& store(std::shared_ptr<Sheet> sheet);

  std::optional<std::string> file_;
  std::vector<std::pair<std::string, std::shared_ptr<Sheet>>> sheets_;
  // Where each name stands in sheets_.
  std::unordered_map<std::string, std::size_t> positions_;
  // Sheets replaced by a later one stay alive with the workbook, so references handed out stay valid.
  std::vector<std::shared_ptr<Sheet>> replaced_;
};

namespace detail {
class DecodeBudget;
// The sheet of one decoded table: every value as text, every decoded style as a Style. The table is used
// up row by row: its texts move into the sheet. With a budget, each row of the sheet is charged before it
// is built and the decoded row given back once freed; throws qv::FormatException past the budget. Throws
// qv::RangeError when the table holds fewer rows or values than its counts say.
std::shared_ptr<Sheet> sheetFromTable(const std::string& name, SpreadsheetTable table,
                                      DecodeBudget* budget = nullptr);
}  // namespace detail

}  // namespace qv
