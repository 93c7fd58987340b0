/*
 * Tests Sheet, a table of text cells with a per-cell style table and an index. The tests cover how
 * it normalises its shape, converts cells on entry, reports range errors and rebuilds the index.
 * Sheets built over another sheet's tables() share data and styles but keep their own index. Two
 * randomized tests check Sheet against RefSheet, a literal model that redoes the whole update
 * after every edit. One replays random single edits; the other checks doInsertRowsAt against the
 * same rows inserted one at a time.
 */
#include "pkg_spreadsheet/src/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pkg_core/pkg_core.h"

namespace qv {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The UTF-8 byte sequences of the soft hyphen and the no-break space, used to test the trimming
// and hyphen-dropping step of cell conversion.
const std::string kSoftHyphen = "\xC2\xAD";
const std::string kNoBreakSpace = "\xC2\xA0";

// Flattens each StyleRow with toVector so styles can be compared with plain nested vectors in
// EXPECT_EQ.
std::vector<std::vector<Style>> styleVectors(const Sheet& sheet) {
  std::vector<std::vector<Style>> out;
  for (const StyleRow& row : sheet.style()) out.push_back(row.toVector());
  return out;
}

// The message of the RangeError that `f` throws, or "" when it throws none.
template <typename F>
std::string rangeErrorOf(F&& f) {
  // Only RangeError is caught; any other exception escapes and fails the calling test.
  try {
    f();
  } catch (const RangeError& e) {
    return e.what();
  }
  return "";
}

// Column 2 holds only empty cells once row 1 is padded, so it is dropped; row 2 is all empty and
// is dropped too, leaving a 2x2 sheet.
TEST(SheetTest, ConstructionPadsAndDropsEmptyTrailingColumnsAndRows) {
  Sheet sheet("s", Rows{{"a", "b", ""}, {"c"}, {"", "", ""}});
  EXPECT_EQ(sheet.data(), (Rows{{"a", "b"}, {"c", ""}}));
  EXPECT_EQ(styleVectors(sheet),
            (std::vector<std::vector<Style>>(2, std::vector<Style>(2, Style::defaultStyle()))));
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"a", 0}, {"c", 1}}));
  EXPECT_EQ(sheet.index().columns, (Index::Map{{"a", 0}, {"b", 1}}));
  EXPECT_EQ(sheet.getColumnCount(), 2);
  EXPECT_FALSE(sheet.isEmpty());
  EXPECT_EQ(sheet.toString(), "a\tb\nc\t\n");
}

// When every cell is empty, no trailing column or row counts as removable, so the padded 3x3 shape
// stays; all three rows have the label "" and the last one, row 2, wins.
TEST(SheetTest, AllEmptyCellsKeepTheirRowsAndColumns) {
  Sheet sheet("s", Rows{{"", ""}, {""}, {"", "", ""}});
  EXPECT_EQ(sheet.data(), (Rows{{"", "", ""}, {"", "", ""}, {"", "", ""}}));
  EXPECT_FALSE(sheet.isEmpty());
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"", 2}}));
}

// Each case goes through all three entry points: construction, setCell and doInsertRowAt. CR LF is
// matched before lone CR or LF, so "\r\r\n" gives &srt;&crlf;. Trimming comes before the
// soft-hyphen step, so no-break space + soft hyphen + " x" loses the no-break space, then the
// hyphen, and keeps " x" with its space.
TEST(SheetTest, CellsAreConvertedWhenTheyEnter) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a\r\nb\tc", "a&crlf;b&tab;c"},
      {"\r\n\n", "&crlf;&hrt;"},
      {"\n\r", "&hrt;&srt;"},
      {"\r\r\n", "&srt;&crlf;"},
      {"  x  ", "x"},
      {kSoftHyphen + kSoftHyphen + "x", kSoftHyphen + "x"},
      {kNoBreakSpace + kSoftHyphen + " x", " x"},
      {"\x0B\x0C y \xE3\x80\x80", "y"},
      {"plain", "plain"},
      {"", ""},
      {"\xFF \xC2", "\xFF \xC2"},  // bytes that are not UTF-8 are kept as they are
  };
  for (const auto& [in, out] : cases) {
    Sheet sheet("s", Rows{{"h", in, "end"}});
    EXPECT_EQ(sheet.data()[0][1], out) << in;
    sheet.setCell(0, 1, in);
    EXPECT_EQ(sheet.data()[0][1], out) << in;
    // Inserting at 1 keeps row 0 as the header, so each loop adds one more row below it.
    sheet.doInsertRowAt(1, {"r", in, "end"});
    EXPECT_EQ(sheet.data()[1][1], out) << in;
  }
}

// Conversion is not idempotent: the second sheet converts the shared cells again. " x" is trimmed
// to "x", and the remaining soft hyphen is dropped. Entities such as &tab; are never turned back
// into characters.
TEST(SheetTest, SecondSheetOverTheSameTablesConvertsAgain) {
  Sheet first("s",
              Rows{{kNoBreakSpace + kSoftHyphen + " x", kSoftHyphen + kSoftHyphen + "x", "a&tab;b", "k"}});
  EXPECT_EQ(first.data()[0], (std::vector<std::string>{" x", kSoftHyphen + "x", "a&tab;b", "k"}));
  Sheet second("t", first.tables());
  EXPECT_EQ(second.data()[0], (std::vector<std::string>{"x", "x", "a&tab;b", "k"}));
  // Both sheets return the same data object, so the second conversion also changed what the first
  // sheet sees.
  EXPECT_EQ(&first.data(), &second.data());
}

// The row is checked before the column, so setCell(-1, 3) reports the row. Insertion accepts
// 0..size, so on two rows 3 is refused and 2 would append.
TEST(SheetTest, RangeErrorsCarryTheirMessagesAndChangeNothing) {
  Sheet sheet("s", Rows{{"a", "b", "c"}, {"d", "e", "f"}});
  const std::string before = sheet.toString();
  EXPECT_EQ(rangeErrorOf([&] { sheet.setCell(-1, 3, "x"); }), "Invalid row: -1 (resolved to -1)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.setCell(2, 0, "x"); }), "Invalid row: 2 (resolved to 2)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.setCell(0, 3, "x"); }), "Invalid column: 3 (resolved to 3)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.setCell(1, -1, "x"); }), "Invalid column: -1 (resolved to -1)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.doInsertRowAt(-1, {"x"}); }), "Invalid row index: -1 (resolved to -1)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.doInsertRowAt(3, {"x"}); }), "Invalid row index: 3 (resolved to 3)");
  EXPECT_EQ(rangeErrorOf([&] { sheet.getRow(2); }), "Invalid row: 2 (resolved to 2)");
  EXPECT_EQ(sheet.toString(), before);
  // A sheet with no rows has no valid row 0.
  EXPECT_EQ(rangeErrorOf([&] { Sheet("e").setCell(0, 0, "x"); }), "Invalid row: 0 (resolved to 0)");
}

// An out-of-range row gives one empty text per column, so a sheet with zero columns gives an empty
// vector.
TEST(SheetTest, GetRowCopiesOrGivesEmptyTexts) {
  Sheet sheet("s", Rows{{"a", "b", "c", "d"}});
  EXPECT_EQ(sheet.getRow(-1), std::vector<std::string>(4));
  auto row = sheet.getRow(0);
  row[0] = "changed";
  EXPECT_EQ(sheet.data()[0][0], "a");
  EXPECT_TRUE(Sheet("e").getRow(-1).empty());
}

// Traced with the sheet holding, in order, rows top, h1, x, a and c after the third insertion.
TEST(SheetTest, InsertedRowsAreWidenedPaddedOrCutBack) {
  Sheet sheet("s", Rows{{"h1", "h2"}, {"a", "b"}});
  sheet.doInsertRowAt(2, {"c", "d", "e"});  // appends and widens every row
  EXPECT_EQ(sheet.data(), (Rows{{"h1", "h2", ""}, {"a", "b", ""}, {"c", "d", "e"}}));
  // The row is first padded to five columns. Columns 3 and 4 are then empty in every row, so both
  // go.
  sheet.doInsertRowAt(1, {"x", "", "", "", ""});  // the extra empty cells are removed again
  EXPECT_EQ(sheet.data()[1], (std::vector<std::string>{"x", "", ""}));
  // The row inserted at 0 becomes the header. Columns 1 and 2 both read "", and the later column 2
  // wins.
  sheet.doInsertRowAt(0, {"top"});  // padded, and the new header
  EXPECT_EQ(sheet.data()[0], (std::vector<std::string>{"top", "", ""}));
  EXPECT_EQ(sheet.index().columns, (Index::Map{{"top", 0}, {"", 2}}));
  // Position 5 equals the row count, so this appends; the row is all empty, so it is removed at
  // once.
  sheet.doInsertRowAt(5, {"", ""});  // an empty last row goes again
  EXPECT_EQ(sheet.data().size(), 5u);
  // Row 4 is {"c","d","e"}; clearing "e" leaves column 2 empty in all five rows, so it is dropped.
  sheet.setCell(4, 2, "");  // the last column becomes empty
  EXPECT_EQ(sheet.getColumnCount(), 2);
  EXPECT_EQ(sheet.style().size(), 5u);
}

// The index is rebuilt after every insertion, but after setCell only when row 0 changed.
TEST(SheetTest, IndexIsRebuiltOnInsertAndOnHeaderChangesOnly) {
  Sheet sheet("s", Rows{{"k", "v"}, {"a", "1"}, {"b", "2"}});
  sheet.setCell(1, 0, "z");  // not the header: the index stays as it was
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"k", 0}, {"a", 1}, {"b", 2}}));
  sheet.setCell(0, 1, "w");  // the header: rebuilt
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"k", 0}, {"z", 1}, {"b", 2}}));
  EXPECT_EQ(sheet.index().columns, (Index::Map{{"k", 0}, {"w", 1}}));
  // The rows are now k, b, z, b; the later "b" at row 3 overwrites the one at row 1.
  sheet.doInsertRowAt(1, {"b", "3"});  // repeated labels: the last row wins
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"k", 0}, {"b", 3}, {"z", 2}}));
}

// An edit below the header can shrink the sheet without rebuilding the index, so the index keeps a
// column or row label that no longer exists.
TEST(SheetTest, IndexKeepsRowsAndColumnsThatAnEditRemoves) {
  Sheet columns("s", Rows{{"k", "v", ""}, {"a", "1", "x"}});
  columns.doInsertRowAt(1, {"b", "2"});
  columns.setCell(2, 2, "");  // empties and removes the last column; the index is not rebuilt
  EXPECT_EQ(columns.getColumnCount(), 2);
  EXPECT_EQ(columns.index().columns, (Index::Map{{"k", 0}, {"v", 1}, {"", 2}}));

  Sheet rows("s", Rows{{"k", "v"}, {"a", "1"}});
  rows.doInsertRowAt(2, {"", "z"});
  rows.setCell(2, 1, "");  // empties and removes the last row
  EXPECT_EQ(rows.data().size(), 2u);
  EXPECT_EQ(rows.index().rows, (Index::Map{{"k", 0}, {"a", 1}, {"", 2}}));
}

// The fourth and fifth constructor arguments replace the row and column indexers; they run at the
// same moments as the default ones.
TEST(SheetTest, CustomIndexersFillTheIndex) {
  auto byLastCell = [](const Sheet& s) {
    Index::Map map;
    for (std::size_t r = 0; r < s.data().size(); ++r) map[s.data()[r].back()] = static_cast<std::int64_t>(r);
    return map;
  };
  auto none = [](const Sheet&) { return Index::Map{}; };
  Sheet sheet("s", Rows{{"a", "x"}, {"b", "y"}}, {}, byLastCell, none);
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"x", 0}, {"y", 1}}));
  EXPECT_TRUE(sheet.index().columns.empty());
  // Row 1 is not the header, so the indexers are not rerun and "y" stays in the map.
  sheet.setCell(1, 1, "q");
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"x", 0}, {"y", 1}}));
  sheet.doInsertRowAt(0, {"c", "z"});
  EXPECT_EQ(sheet.index().rows, (Index::Map{{"z", 0}, {"x", 1}, {"q", 2}}));
}

// zero() returns one shared instance, not a fresh empty sheet per call.
TEST(SheetTest, ZeroIsOneSharedEmptySheet) {
  EXPECT_EQ(&Sheet::zero(), &Sheet::zero());
  EXPECT_EQ(Sheet::zero().name(), "nothing");
  EXPECT_TRUE(Sheet::zero().isEmpty());
  EXPECT_EQ(Sheet::zero().getColumnCount(), 0);
  EXPECT_EQ(Sheet::zero().toString(), "");
}

// Edits through either sheet change the shared data and style tables, but each index is rebuilt
// only by its own sheet's edits.
TEST(SheetTest, SheetsOverSharedTablesSeeEachOthersEditsButKeepTheirOwnIndex) {
  Sheet a("s", Rows{{"k", "v"}, {"a", "1"}});
  Sheet b("s", a.tables());
  b.doInsertRowAt(2, {"b", "2"});
  EXPECT_EQ(a.data().size(), 3u);
  EXPECT_EQ(a.style().size(), 3u);
  a.setCell(2, 1, "3");
  EXPECT_EQ(b.getRow(2), (std::vector<std::string>{"b", "3"}));
  // a's index is from its own last rebuild, before b inserted "b".
  EXPECT_EQ(a.index().rows, (Index::Map{{"k", 0}, {"a", 1}}));
  EXPECT_EQ(b.index().rows, (Index::Map{{"k", 0}, {"a", 1}, {"b", 2}}));
}

// ---- Random edit sequences against a plain, literal model of the update ----

std::string referenceConvert(std::string s) {
  auto replaceAll = [&s](const std::string& from, const std::string& to) {
    std::string out;
    std::size_t i = 0;
    for (std::size_t j; (j = s.find(from, i)) != std::string::npos; i = j + from.size())
      out += s.substr(i, j - i) + to;
    s = out + s.substr(i);
  };
  // CR LF must be replaced first; otherwise its CR and LF would become &srt;&hrt;.
  replaceAll("\r\n", "&crlf;");
  replaceAll("\n", "&hrt;");
  replaceAll("\r", "&srt;");
  replaceAll("\t", "&tab;");
  s = text::trim(s);
  // rfind(..., 0) == 0 is a prefix test; substr(2) removes the two bytes of exactly one soft
  // hyphen.
  if (s.rfind(kSoftHyphen, 0) == 0) s = s.substr(2);
  return s;
}

// Plain nested vectors that every RefSheet over the same data holds through one shared_ptr, as
// Sheets share tables().
struct RefTables {
  Rows data;
  std::vector<std::vector<Style>> style;
};

// One sheet of the model: shared tables, its own index, updated step by step with no shortcuts.
struct RefSheet {
  std::shared_ptr<RefTables> t;
  Index index;

  explicit RefSheet(std::shared_ptr<RefTables> tables) : t(std::move(tables)) { update(true, true); }

  // Runs the full update: pad every data and style row to the widest row, optionally convert every
  // cell, drop trailing all-empty columns and rows, and optionally rebuild the index.
  void update(bool convert, bool updateIndex) {
    auto& d = t->data;
    auto& st = t->style;
    std::size_t len = 0;
    for (auto& r : d) len = std::max(len, r.size());
    while (st.size() < d.size()) st.emplace_back();
    for (std::size_t r = 0; r < d.size(); ++r) {
      while (d[r].size() < len) d[r].push_back("");
      while (st[r].size() < len) st[r].push_back(Style::defaultStyle());
    }
    if (convert) {
      for (auto& r : d)
        for (auto& c : r) c = referenceConvert(c);
    }
    std::size_t n = 0;
    if (!d.empty() && !d[0].empty()) {
      bool found = false;
      // Here i counts columns from the right; n becomes i - 1 at the first column holding a
      // non-empty cell. For rows {a,"",""} and {b,c,""}, i=1 finds none and i=2 finds c, so n=1.
      // When all cells are empty, found stays false and n stays 0.
      for (std::size_t i = 1; i <= d[0].size() && !found; ++i) {
        for (auto& r : d) {
          if (r.empty() || r.size() < i || !r[r.size() - i].empty()) {
            n = i - 1;
            found = true;
            break;
          }
        }
      }
    }
    if (n > 0) {
      const std::size_t w = d[0].size();
      for (std::size_t r = 0; r < d.size(); ++r) {
        d[r].erase(d[r].begin() + (w - n), d[r].begin() + w);
        st[r].erase(st[r].begin() + (w - n), st[r].begin() + w);
      }
    }
    std::size_t m = 0;
    // m counts trailing rows whose cells join to an empty string; an all-empty sheet leaves m at 0
    // and keeps every row.
    for (std::size_t k = d.size(); k-- > 0;) {
      std::string joined;
      for (auto& c : d[k]) joined += c;
      if (!joined.empty()) {
        m = d.size() - k - 1;
        break;
      }
    }
    if (m > 0) {
      const std::size_t h = d.size();
      d.resize(h - m);
      st.erase(st.begin() + (h - m), st.begin() + h);
    }
    // Rows are keyed by their first cell and columns by the header cell; a later duplicate label
    // overwrites an earlier one.
    if (updateIndex) {
      index.clear();
      if (!d.empty() && !d[0].empty()) {
        for (std::size_t r = 0; r < d.size(); ++r) index.rows[d[r][0]] = static_cast<std::int64_t>(r);
        for (std::size_t c = 0; c < d[0].size(); ++c) index.columns[d[0][c]] = static_cast<std::int64_t>(c);
      }
    }
  }

  // Returns false exactly where Sheet should throw RangeError. Only the new value is converted,
  // and the index is rebuilt only for row 0.
  bool setCell(std::int64_t r, std::int64_t c, const std::string& v) {
    if (r < 0 || r >= static_cast<std::int64_t>(t->data.size())) return false;
    if (c < 0 || c >= static_cast<std::int64_t>(t->data[r].size())) return false;
    t->data[r][c] = referenceConvert(v);
    update(false, r == 0);
    return true;
  }

  // p may equal the row count, which appends. The new style row starts empty, and update pads it
  // with default styles.
  bool insert(std::int64_t p, const std::vector<std::string>& cells) {
    if (p < 0 || p > static_cast<std::int64_t>(t->data.size())) return false;
    std::vector<std::string> row;
    for (auto& c : cells) row.push_back(referenceConvert(c));
    t->data.insert(t->data.begin() + p, row);
    t->style.insert(t->style.begin() + p, std::vector<Style>{});
    update(false, true);
    return true;
  }
};

TEST(SheetTest, RandomEditsMatchTheFullUpdate) {
  // Empty strings appear four times, so empty cells are common and trailing columns and rows are
  // often trimmed.
  const std::vector<std::string> alphabet{"",
                                          "",
                                          "",
                                          "",
                                          "a",
                                          "b",
                                          "hdr",
                                          " ",
                                          "\t",
                                          "q\r\nr",
                                          "\n",
                                          kSoftHyphen,
                                          " " + kSoftHyphen + "z",
                                          kNoBreakSpace + "m"};
  const Style red("left", "FF000000", "FFFF0000", false, false);
  std::mt19937 rng(12345);
  auto pick = [&](std::size_t n) { return static_cast<std::int64_t>(rng() % n); };

  for (int round = 0; round < 60; ++round) {
    Rows rows;
    std::vector<std::vector<Style>> refStyles;
    Sheet::StyleTable styles;
    const auto height = pick(6);
    for (std::int64_t r = 0; r < height; ++r) {
      std::vector<std::string> row;
      std::vector<Style> srow;
      StyleRow sheetRow;
      for (auto c = pick(5); c > 0; --c) {
        row.push_back(alphabet[pick(alphabet.size())]);
        const Style& s = pick(3) == 0 ? red : Style::defaultStyle();
        srow.push_back(s);
        sheetRow.push_back(s);
      }
      rows.push_back(row);
      refStyles.push_back(srow);
      styles.push_back(sheetRow);
    }
    auto refTables = std::make_shared<RefTables>(RefTables{rows, refStyles});
    std::vector<RefSheet> refs{RefSheet(refTables)};
    std::vector<std::unique_ptr<Sheet>> sheets;
    sheets.push_back(std::make_unique<Sheet>("s", rows, styles));

    for (int step = 0; step < 150; ++step) {
      // sheets and refs are appended in step, so the same position pairs each Sheet with its
      // model.
      const std::size_t which = pick(sheets.size());
      Sheet& sheet = *sheets[which];
      RefSheet& ref = refs[which];
      const auto h = static_cast<std::int64_t>(refTables->data.size());
      const auto op = pick(20);
      if (op < 8) {
        std::vector<std::string> cells;
        for (auto c = pick(6); c > 0; --c) cells.push_back(alphabet[pick(alphabet.size())]);
        // Positions run from -1 to h + 1, so both out-of-range ends are exercised.
        const auto p = pick(h + 3) - 1;
        const bool ok = ref.insert(p, cells);
        if (ok) {
          sheet.doInsertRowAt(p, cells);
        } else {
          EXPECT_THROW(sheet.doInsertRowAt(p, cells), RangeError);
        }
      } else if (op < 17) {
        const auto r = pick(h + 2) - 1;
        // All rows have the width of row 0 after every update, so row 0 gives the column count.
        const auto w = h > 0 ? static_cast<std::int64_t>(refTables->data[0].size()) : 0;
        const auto c = pick(w + 2) - 1;
        const std::string v = alphabet[pick(alphabet.size())];
        const bool ok = ref.setCell(r, c, v);
        if (ok) {
          sheet.setCell(r, c, v);
        } else {
          EXPECT_THROW(sheet.setCell(r, c, v), RangeError);
        }
      } else if (op == 17) {
        (void)sheet.mutableData();  // a caller that may write: the next edit takes the long way
      } else if (op == 18 && sheets.size() < 3) {
        // The model for the new sheet runs update(true, true), converting the shared cells a
        // second time, as a new Sheet over the same tables does.
        sheets.push_back(std::make_unique<Sheet>("s", sheet.tables()));
        refs.push_back(RefSheet(refTables));
      } else {
        // Op 19, and op 18 once three sheets exist, compare every sheet's index with its model.
        for (std::size_t i = 0; i < sheets.size(); ++i) {
          ASSERT_EQ(sheets[i]->index(), refs[i].index) << "round " << round << " step " << step;
        }
      }
      ASSERT_EQ(sheet.data(), refTables->data) << "round " << round << " step " << step;
      ASSERT_EQ(styleVectors(sheet), refTables->style) << "round " << round << " step " << step;
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) ASSERT_EQ(sheets[i]->index(), refs[i].index);
  }
}

// A batch insertion against the same single insertions on the reference, on random sheets (all-empty ones
// and ones that a caller may have written to included), with a second sheet over the same tables.
TEST(SheetTest, BatchInsertionMatchesSingleInsertions) {
  const std::vector<std::string> alphabet{
      "", "", "", "a", "b", " ", "\t", "x\ny", kSoftHyphen + kSoftHyphen + "s", " " + kSoftHyphen + "z"};
  std::mt19937 rng(2024);
  auto pick = [&](std::size_t n) { return static_cast<std::int64_t>(rng() % n); };
  auto randomRow = [&](std::size_t maxLength) {
    std::vector<std::string> row;
    for (auto c = pick(maxLength + 1); c > 0; --c) row.push_back(alphabet[pick(alphabet.size())]);
    return row;
  };

  for (int round = 0; round < 400; ++round) {
    Rows rows;
    for (auto r = pick(7); r > 0; --r) rows.push_back(randomRow(5));
    auto refTables = std::make_shared<RefTables>(RefTables{rows, {}});
    RefSheet ref(refTables);
    RefSheet otherRef(refTables);
    Sheet sheet("s", rows);
    Sheet other("t", sheet.tables());
    if (pick(4) == 0) (void)sheet.mutableData();

    const auto h = static_cast<std::int64_t>(refTables->data.size());
    std::vector<Sheet::RowInsertion> batch;
    for (auto k = pick(6); k > 0; --k)
      batch.push_back({pick(static_cast<std::size_t>(h) + 2) - 1, randomRow(6)});
    // About one batch in five stays unsorted, to exercise the order check.
    if (pick(5) != 0) {
      std::sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    }
    bool valid = true;
    for (std::size_t k = 0; k < batch.size(); ++k) {
      // A batch is valid only if every position lies in [0, h) and positions never decrease; h
      // itself is refused.
      valid = valid && batch[k].row >= 0 && batch[k].row < h && (k == 0 || batch[k].row >= batch[k - 1].row);
    }
    bool refFailed = !valid;
    for (std::size_t k = 0; valid && !refFailed && k < batch.size(); ++k) {
      // Each earlier insertion shifts the original rows down by one, so the k-th position becomes
      // row + k. For {0,x},{1,yz},{1,w} over rows a and c, the inserts land at 0, 2 and 3.
      refFailed = !ref.insert(batch[k].row + static_cast<std::int64_t>(k), batch[k].cells);
    }
    const Rows before = sheet.data();
    if (refFailed) {
      EXPECT_THROW(sheet.doInsertRowsAt(batch), RangeError) << "round " << round;
      if (!valid) {
        ASSERT_EQ(sheet.data(), before) << "round " << round;
      }
    } else {
      sheet.doInsertRowsAt(batch);
    }
    ASSERT_EQ(sheet.data(), refTables->data) << "round " << round;
    ASSERT_EQ(styleVectors(sheet), refTables->style) << "round " << round;
    ASSERT_EQ(sheet.index(), ref.index) << "round " << round;
    // otherRef is never updated after construction, so this checks that the batch leaves the other
    // sheet's index untouched.
    ASSERT_EQ(other.index(), otherRef.index) << "round " << round;
  }
}

TEST(SheetTest, BatchInsertionRefusesBadPositionsBeforeChangingAnything) {
  // The third case has positions that decrease, which is refused.
  Sheet sheet("s", {{"a", "b"}, {"c", "d"}});
  const std::pair<std::vector<std::int64_t>, std::string> cases[] = {
      {{0, -1}, "Invalid row index: -1 (resolved to -1)"},
      {{0, 2}, "Invalid row index: 2 (resolved to 2)"},  // the end: appending is not a batch insertion
      {{1, 0}, "Invalid row index: 0 (resolved to 0)"},
  };
  for (const auto& [positions, message] : cases) {
    std::vector<Sheet::RowInsertion> batch;
    for (const auto p : positions) batch.push_back({p, {"n", "n"}});
    EXPECT_EQ(rangeErrorOf([&] { sheet.doInsertRowsAt(batch); }), message);
    // The unchanged text shows that a refused batch wrote no row, even when its first position was
    // valid.
    EXPECT_EQ(sheet.toString(), "a\tb\nc\td\n");
  }
  // Both rows at position 1 go before original row 1 in batch order; " w " is trimmed, and short
  // rows are padded to two columns.
  sheet.doInsertRowsAt({{0, {"x"}}, {1, {"y", "z"}}, {1, {" w "}}});
  EXPECT_EQ(sheet.toString(), "x\t\na\tb\ny\tz\nw\t\nc\td\n");
}

}  // namespace
}  // namespace qv
