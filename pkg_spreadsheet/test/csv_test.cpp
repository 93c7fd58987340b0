/*
 * Tests the three shared CSV configurations, the splitting of one row's text, and the assembling
 * of rows from lines. Two reference implementations are written here: a splitter built from
 * regular expressions with a backtracking engine, and an assembler that re-splits the whole
 * pending text at every line. The scanner is checked against each on many random short inputs
 * drawn from fixed seeds, so failures repeat. Tests at the end check laziness and that very long
 * fields and unclosed quotes take linear time.
 */
#include "pkg_spreadsheet/src/util/csv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "pkg_core/pkg_core.h"
#include "test_support/error_of.h"

namespace qv {
namespace {

using Row = CSV::Row;

// Runs `f` and returns the message of the qv::Exception it throws, so that tests can compare error
// texts.
template <typename F>
std::string errorOf(F&& f) {
  return test::errorOf<Exception>(std::forward<F>(f), "");
}

// Copies every row out of the lazy range returned by parseLines, so the result can be compared as
// one vector.
std::vector<Row> allRows(const CSV& csv, const std::vector<std::string>& lines) {
  std::vector<Row> rows;
  for (const Row& row : csv.parseLines(lines)) rows.push_back(row);
  return rows;
}

TEST(CsvTest, ConfigurationsAreTheThreeSharedConstants) {
  // Each accessor returns one shared object, so the same address comes back on every call.
  EXPECT_EQ(&CSV::comma(), &CSV::comma());
  EXPECT_EQ(CSV::comma().separator(), ',');
  EXPECT_EQ(CSV::comma().quote(), '"');
  EXPECT_TRUE(CSV::comma().multiLine());
  EXPECT_EQ(CSV::semicolon().separator(), ';');
  EXPECT_FALSE(CSV::semicolon().multiLine());
  EXPECT_EQ(CSV::tab().separator(), '\t');
  EXPECT_EQ(CSV::tab().quote(), '\x1B');
  EXPECT_FALSE(CSV::tab().multiLine());
}

TEST(CsvTest, SplitsRowsLikeTheFieldPatterns) {
  struct Case {
    std::string text;
    std::optional<Row> fields;
  };
  // std::nullopt marks a row left open by an unclosed quote, which more lines may still complete.
  // Errors for bad rows are tested separately.
  const std::vector<Case> cases{
      {"a,b", Row{"a", "b"}},
      {"a,", Row{"a"}},  // one trailing separator adds nothing
      {"a,,", Row{"a", ""}},
      {",a", Row{"", "a"}},
      {"", Row{}},
      {",", Row{""}},
      {"\"a\"\"b\"", Row{"a\"\"b"}},  // doubled quotes stay doubled
      {"\"x,y\",z", Row{"x,y", "z"}},
      {"\"\"", Row{""}},
      {"\"a\"\"\",b", Row{"a\"\"", "b"}},
      {"\"one\r\ntwo\",x", Row{"one\r\ntwo", "x"}},
      {"\"a\"\nb", Row{"a", "\nb"}},  // a line end after the closing quote
      {"\"open", std::nullopt},
      {"\"\"\"", std::nullopt},
      {"\"ab\"x", std::nullopt},  // something other than a separator after the closing quote
      {"a,\"b", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSV::comma().parseIncompleteRow(c.text), c.fields) << c.text;
  }
  EXPECT_EQ(CSV::semicolon().parseIncompleteRow("a;b;c"), (Row{"a", "b", "c"}));
  EXPECT_EQ(CSV::semicolon().parseIncompleteRow("a,b"), (Row{"a,b"}));
  EXPECT_EQ(CSV::tab().parseIncompleteRow("a\t\"b\"\tc"), (Row{"a", "\"b\"", "c"}));
}

// The row split written directly with the four patterns and a backtracking engine, for short texts.
std::string regexSplit(const CSV& csv, const std::string& text) {
  const std::string q(1, csv.quote());
  const std::string s(1, csv.separator());
  const Regex unquoted("([^" + q + s + "]+)(?:" + s + "|$)", {.multiLine = true});
  const Regex quoted(q + "((?:" + q + "{2}|[^" + q + "])*)" + q + "(?:" + s + "|$)", {.multiLine = true});
  std::string out = "row";
  std::string rest = text;
  while (!rest.empty()) {
    if (rest.compare(0, 1, s) == 0) {
      out += "|";
      rest.erase(0, 1);
      continue;
    }
    bool matched = false;
    for (const Regex* re : {&unquoted, &quoted}) {
      const auto m = re->firstMatch(rest);
      if (m && m->start() == 0) {
        out += "|" + *m->group(rest, 1);
        rest.erase(0, m->end());
        matched = true;
        break;
      }
    }
    if (matched) continue;
    return rest.compare(0, 1, q) == 0 ? "incomplete" : "Invalid row!";
  }
  return out;
}

// Formats the scanner's answer in the same shape as regexSplit. A thrown error becomes its
// message, so all three outcomes compare as strings.
std::string scannerSplit(const CSV& csv, const std::string& text) {
  try {
    const auto row = csv.parseIncompleteRow(text);
    if (!row) return "incomplete";
    std::string out = "row";
    for (const auto& f : *row) out += "|" + f;
    return out;
  } catch (const Exception& e) {
    return e.what();
  }
}

TEST(CsvTest, SplitAgreesWithTheBacktrackingPatterns) {
  // 8000 texts of 0 to 9 characters per configuration. Each alphabet mixes that configuration's
  // separator and quote with the other's characters and with line breaks.
  std::mt19937 rng(7);
  const std::vector<std::pair<const CSV*, std::string>> setups{{&CSV::comma(), "ab,\"\n\r;"},
                                                               {&CSV::tab(), "a\t\x1B\n\r\""}};
  for (const auto& [csv, alphabet] : setups) {
    for (int i = 0; i < 8000; ++i) {
      std::string text;
      for (auto n = rng() % 10; n > 0; --n) text += alphabet[rng() % alphabet.size()];
      ASSERT_EQ(scannerSplit(*csv, text), regexSplit(*csv, text)) << testing::PrintToString(text);
    }
  }
}

// Rows assembled by splitting the whole pending text again at every line.
std::string naiveRows(const CSV& csv, const std::vector<std::string>& lines) {
  std::string out;
  try {
    std::optional<std::string> pending;
    for (const auto& line : lines) {
      std::string text = pending ? *pending + "\r\n" + line : line;
      const auto row = csv.parseIncompleteRow(text);
      if (row) {
        out += "[" + scannerSplit(csv, text) + "]";
        pending.reset();
      } else if (!pending && !csv.multiLine()) {
        throw Exception("Invalid row!");
      } else {
        pending = text;
      }
    }
    if (pending) throw Exception("incomplete or invalid last row");
  } catch (const Exception& e) {
    out += e.what();
  }
  return out;
}

std::string assembledRows(const CSV& csv, const std::vector<std::string>& lines) {
  std::string out;
  try {
    for (const auto& row : csv.parseLines(lines)) {
      out += "[row";
      for (const auto& f : row) out += "|" + f;
      out += "]";
    }
  } catch (const Exception& e) {
    out += e.what();
  }
  return out;
}

TEST(CsvTest, ParseLinesAgreesWithSplittingThePendingTextAgain) {
  // 20000 cases of up to 4 lines of up to 5 characters each. The alphabet has doubled separators
  // and quotes to make open fields common; under the semicolon configuration, commas are ordinary
  // text.
  std::mt19937 rng(11);
  const std::string alphabet = "ab,,\"\"";
  for (const CSV* csv : {&CSV::comma(), &CSV::semicolon()}) {
    for (int i = 0; i < 20000; ++i) {
      std::vector<std::string> lines(rng() % 5);
      for (auto& line : lines) {
        for (auto n = rng() % 6; n > 0; --n) line += alphabet[rng() % alphabet.size()];
      }
      ASSERT_EQ(assembledRows(*csv, lines), naiveRows(*csv, lines)) << testing::PrintToString(lines);
    }
  }
}

TEST(CsvTest, FieldsNoRuleAcceptsAreInvalid) {
  // A run followed by a quote ends at its last line break (CR, LF, U+2028, U+2029); the rest then starts
  // with that break and fails.
  for (const std::string text : {"a\"b", "x,ab\"c", "\n\"", "a\n\"b", "ab\ncd\"",
                                 "a\xE2\x80\xA8"
                                 "b\"c"}) {
    EXPECT_EQ(errorOf([&] { CSV::comma().parseIncompleteRow(text); }), "Invalid row!") << text;
  }
  // The tab configuration's quote alone opens a field, which is incomplete rather than an error.
  // Text before that quote makes the row invalid.
  EXPECT_EQ(errorOf([&] { CSV::tab().parseIncompleteRow("\x1B"); }), "");
  EXPECT_EQ(errorOf([&] { CSV::tab().parseIncompleteRow("a\x1B"); }), "Invalid row!");
}

TEST(CsvTest, ParseLinesJoinsOpenQuotedFieldsOverLines) {
  // The lines of an open field are joined with CR LF, and doubled quotes stay doubled in the
  // joined field too.
  EXPECT_EQ(allRows(CSV::comma(), {"\"one", "two\",x", "a,b"}),
            (std::vector<Row>{{"one\r\ntwo", "x"}, {"a", "b"}}));
  EXPECT_EQ(allRows(CSV::comma(), {"p,\"a", "", "b\"\"", "c\",\"d", "e\""}),
            (std::vector<Row>{{"p", "a\r\n\r\nb\"\"\r\nc", "d\r\ne"}}));
  // Once a closing quote is followed by something else, the row cannot complete.
  EXPECT_EQ(errorOf([&] {
              allRows(CSV::comma(), {"\"a", "b\"c", "d\""});
            }),
            "incomplete or invalid last row");
  EXPECT_EQ(errorOf([&] { allRows(CSV::comma(), {"a,b", "\"open"}); }), "incomplete or invalid last row");
  // The semicolon configuration is not multi-line, so an open quote fails at once with the row
  // error instead of waiting for more lines.
  EXPECT_EQ(errorOf([&] { allRows(CSV::semicolon(), {"a", "\"open"}); }), "Invalid row!");
  EXPECT_EQ(errorOf([&] { allRows(CSV::tab(), {"\x1B"}); }), "Invalid row!");
  EXPECT_TRUE(allRows(CSV::comma(), {}).empty());
}

TEST(CsvTest, ParseLinesIsLazy) {
  // The first row is produced before the second line is parsed, so its error appears only when the
  // iterator advances.
  const std::vector<std::string> lines{"a,b", "x\"y", "c"};
  auto rows = CSV::comma().parseLines(lines);
  auto it = rows.begin();
  EXPECT_EQ(*it, (Row{"a", "b"}));
  EXPECT_THROW(++it, Exception);
}

TEST(CsvTest, LongInputsStayLinear) {
  const std::string longLine(10'000'000, 'x');
  EXPECT_EQ(CSV::tab().parseIncompleteRow(longLine + "\ty")->at(0).size(), longLine.size());
  EXPECT_EQ(CSV::comma().parseIncompleteRow("\"" + longLine + "\"")->at(0).size(), longLine.size());
  // A long unquoted run ending in a quote is rejected, without backtracking through the run.
  EXPECT_THROW(CSV::comma().parseIncompleteRow(longLine + "\""), Exception);
  // A quote that never closes over many lines is read once, not once per line.
  std::vector<std::string> lines(200'000, std::string(50, 'z'));
  lines.front() = "\"start";
  EXPECT_EQ(errorOf([&] { allRows(CSV::comma(), lines); }), "incomplete or invalid last row");
  lines.back() = "end\"";
  const auto rows = allRows(CSV::comma(), lines);
  ASSERT_EQ(rows.size(), 1u);
  // The joined field is "start" (5), then 199,998 middle lines, each CR LF plus 50 characters
  // (52), then CR LF (2) and "end" (3).
  EXPECT_EQ(rows[0][0].size(), 5 + 199'998 * 52 + 2 + 3);
}

}  // namespace
}  // namespace qv
