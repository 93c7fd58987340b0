// The distribution list as the merge expands it: the sheet operations that the merge uses, with exactly
// the sheet's results and errors, without shifting every later row at each insertion.
//
//   ExpandingList list(sheet, ExpandingList::Path::blocks);
//   const std::int64_t match = list.find("Store (1234)");
//   list.insertCopies(match, 2);            // as two doInsertRowAt(match + i, getRow(match))
//   list.setLabel(match, "Doos 1 van 3");   // as setCell(match, 3, ...)
//   list.listForm(match);                   // "[..., Store (1234), Doos 1 van 3]"
//   list.apply();                           // the sheet now holds every edit
//
// On the block path the edits are kept in a model of blocks: every row of the sheet heads a block of copies
// of itself, each with its own label, and the sheet receives all copies and labels in one pass. A copy is
// the row converted once more on entering the sheet; for the few rows whose conversion changes them again
// (a soft hyphen before white space, say), a block keeps each version of its row once, and every copy names
// its version. An edit that the model cannot prove to give the sheet's result (a position out of range, a
// list too narrow for labels, a sheet of only empty cells) first writes the pending edits into the sheet
// and is then done on the sheet itself, the copies of one row in one batch. The literal path does every
// edit on the sheet and searches its rows one by one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class Sheet;
class StoreFinder;

class ExpandingList {
 public:
  enum class Path { literal, blocks };

  // The column that receives the box labels.
  static constexpr std::int64_t kLabelColumn = 3;

  // `sheet` must outlive the list and change only through it until apply().
  ExpandingList(Sheet& sheet, Path path);
  ~ExpandingList();
  ExpandingList(const ExpandingList&) = delete;
  ExpandingList& operator=(const ExpandingList&) = delete;

  // The index of the first row that the store key matches by the three rules of StoreFinder, or -1.
  std::int64_t find(const std::string& key);
  // Inserts `copies` copies of the row at `at` before it, with the result and errors of
  // Sheet::doInsertRowAt(at + i, Sheet::getRow(at)) for i = 0 .. copies - 1. Nothing for copies <= 0.
  void insertCopies(std::int64_t at, std::int64_t copies);
  // Sheet::setCell(row, kLabelColumn, label).
  void setLabel(std::int64_t row, const std::string& label);
  // The row that Sheet::getRow(row) gives, in list form: "[", its cells joined by ", ", "]". The text stays
  // until the next call.
  const std::string& listForm(std::int64_t row);
  // Writes the pending edits into the sheet.
  void apply();

  // The size of a row that getRow(row) gives: its cells, and the bytes of their texts besides the label
  // cell's. Nothing for a row out of range.
  struct RowSize {
    std::int64_t cells = 0;
    std::int64_t textBytes = 0;
  };
  RowSize rowSize(std::int64_t row);

  // The number of rows of the list as expanded so far, and its width.
  std::int64_t size() const;
  std::int64_t width() const;

 private:
  class Blocks;

  // The model over the sheet as it stands, made when the block path can take the sheet; null otherwise.
  Blocks* blocks();
  // Hands the sheet over to a literal edit: writes what is pending and drops the model.
  Sheet& sheetForEdit();
  // A finder over the sheet as it stands, when the block path cannot model it; null when a row lacks the
  // store column (the plain search then raises the error where it reaches that row).
  StoreFinder* plainFinder();

  Sheet& sheet_;
  Path path_;
  std::unique_ptr<Blocks> blocks_;
  std::unique_ptr<StoreFinder> plainFinder_;
  bool plainRefused_ = false;
  std::string listForm_;       // reused, so that printing a row allocates nothing
  bool sheetRefused_ = false;  // the sheet, unchanged since, cannot be modelled
};

}  // namespace qv
