#include "pkg_spreadsheet/src/util/delimited_text_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/memory_budget.h"
#include "test_support/temp_dir.h"

namespace qv::detail {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Lowered limits, so that small files reach them.
InputLimits small(std::uint64_t fileBytes, std::size_t columns, std::uint64_t memoryBytes = 1 << 20) {
  InputLimits limits;
  limits.maxFileBytes = fileBytes;
  limits.maxColumns = columns;
  limits.memoryBytes = memoryBytes;
  return limits;
}

// The memory a sheet of `rows` rows padded to `widest` columns takes, with `textBytes` of long texts.
std::uint64_t sheetBytes(std::uint64_t rows, std::uint64_t widest, std::uint64_t textBytes = 0) {
  return rows * (kSheetRowBytes + widest * kSheetCellBytes) + textBytes;
}

class DelimitedTextReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qv::test::useTestHome(); }

  std::string write(const std::string& name, const std::string& bytes) const {
    return dir_.write(name, bytes).string();
  }
  // The message of the FormatException that reading `path` with `limits` throws, or "<none>".
  static std::string formatError(const std::string& path, const InputLimits& limits) {
    try {
      readDelimitedText(path, limits);
    } catch (const FormatException& e) {
      return e.what();
    }
    return "<none>";
  }

  const qv::test::TempDir dir_;
};

TEST_F(DelimitedTextReaderTest, ColumnsUpToTheLimitRead) {
  // Every way a row is split: plain tab lines, a TSV line with an escape-quoted field, comma and semicolon
  // rows, and a comma row whose quoted field runs over three lines.
  const InputLimits limits = small(1 << 20, 3);
  struct Case {
    const char* name;
    std::string atLimit;
    std::string pastLimit;
    std::size_t line;  // of the row past the limit
  };
  const std::vector<Case> cases{
      {"plain.tsv", "a\tb\tc\n", "a\n\tb\tc\td\n", 2},
      {"escaped.tsv",
       "\x1B"
       "a\x1B\tb\tc",
       "x\ny\n\x1B"
       "a\x1B\tb\tc\td",
       3},
      {"comma.csv", "a,b,c\n", "a,b\n1,2,3,4\n", 2},
      {"semicolon.csv", "a;b;c\n", "a;b\n1;2;3;4\n", 2},
      {"multiline.csv", "a,\"b\nc\",d\n", "a,b\nx,\"1\n2\n3\",y,z\n", 4},
  };
  for (const auto& c : cases) {
    const std::string ok = write(c.name, c.atLimit);
    EXPECT_EQ(readDelimitedText(ok, limits)->data().at(0).size(), 3u) << c.name;
    const std::string bad = write(std::string("past_") + c.name, c.pastLimit);
    EXPECT_EQ(formatError(bad, limits), "Too many columns in '" + bad + "', line " + std::to_string(c.line) +
                                            ": more than the limit of 3 fields in a row")
        << c.name;
  }
}

TEST_F(DelimitedTextReaderTest, ColumnsAtTheRealLimit) {
  std::string row(16383, '\t');
  row += "last";
  const std::string ok = write("wide.tsv", row + "\n");
  EXPECT_EQ(readDelimitedText(ok)->data().at(0).size(), 16384u);
  // 64 MiB of tabs on one line once exhausted memory; the row is refused at its 16,385th field.
  const std::string bad = write("wider.tsv", "a\n" + row + "\tmore\n");
  EXPECT_EQ(formatError(bad, {}),
            "Too many columns in '" + bad + "', line 2: more than the limit of 16384 fields in a row");
}

TEST_F(DelimitedTextReaderTest, PaddingAndTextsDrawOnTheMemoryBudget) {
  // Each case needs exactly `need`; one byte less ends at the line whose row passes the budget.
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t need;
    std::string pastLimit;  // the line, the rows and their width
  };
  const std::string longText(100, 'x');
  const std::vector<Case> cases{
      {"wide_first.tsv", "a\tb\tc\td\nx\ny\n", sheetBytes(3, 4), "line 3: 3 rows padded to 4 columns"},
      // A long row late pads every row before it.
      {"wide_last.tsv", "x\ny\nz\na\tb\tc\td\n", sheetBytes(4, 4), "line 4: 4 rows padded to 4 columns"},
      // A row of several lines counts once, at the line that completes it.
      {"multi.csv", "a,b,c,d\n\"1\n\n\",2\n3\n4", sheetBytes(4, 4), "line 6: 4 rows padded to 4 columns"},
      // A text longer than a cell holds inline takes its own block.
      {"long.tsv", "a\tb\n" + longText + "\n", sheetBytes(2, 2, textHeapBytes(100)),
       "line 2: 2 rows padded to 2 columns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.name, c.text);
    const Rows rows = readDelimitedText(path, small(1 << 20, 100, c.need))->data();
    EXPECT_EQ(rows.back().size(), 4u - 2u * (c.name == std::string("long.tsv")));
    EXPECT_EQ(formatError(path, small(1 << 20, 100, c.need - 1)),
              "Too large to read: '" + path + "', " + c.pastLimit + " need more than " +
                  std::to_string(c.need - 1) + " bytes of memory");
  }
  EXPECT_EQ(
      readDelimitedText(write("padded.tsv", "a\tb\tc\td\nx\ny\n"), small(1 << 20, 100, sheetBytes(3, 4)))
          ->data(),
      (Rows{{"a", "b", "c", "d"}, {"x", "", "", ""}, {"y", "", "", ""}}));
}

TEST_F(DelimitedTextReaderTest, MemoryBudgetFollowsTheFileSize) {
  EXPECT_EQ(InputLimits{}.memoryFor(100), kMinMemoryBytes);
  EXPECT_EQ(InputLimits{}.memoryFor(std::uint64_t{10} << 20),
            (std::uint64_t{10} << 20) * kMemoryBytesPerInputByte);
  EXPECT_EQ(InputLimits{}.memoryFor(kMaxInputFileBytes), kMaxMemoryBytes);
  EXPECT_EQ(small(1, 1, 7).memoryFor(kMaxInputFileBytes), 7u);
}

TEST_F(DelimitedTextReaderTest, AWideRowOverManyShortRowsIsRefusedAtTheRealBudget) {
  // About 2,048 rows padded to 16,384 columns pass 1 GiB, from a file of 20 KB; the exact count follows the
  // standard library's text size.
  std::uint64_t rows = 1;
  while (sheetBytes(rows, 16384) <= kMinMemoryBytes) ++rows;
  std::string text(16383, '\t');
  text += "x\n";
  for (std::uint64_t i = 1; i < rows + 1; ++i) text += "r\n";
  const std::string path = write("bomb.tsv", text);
  const std::string count = std::to_string(rows);
  EXPECT_EQ(formatError(path, {}),
            "Too large to read: '" + path + "', line " + count + ": " + count +
                " rows padded to 16384 columns need more than 1073741824 bytes of memory");
}

TEST_F(DelimitedTextReaderTest, FileSizeLimit) {
  const std::string path = write("list.tsv", "a\tb\n");  // 4 bytes
  EXPECT_EQ(readDelimitedText(path, small(4, 10))->data(), (Rows{{"a", "b"}}));
  try {
    readDelimitedText(path, small(3, 10));
    ADD_FAILURE() << "no error";
  } catch (const FileSystemException& e) {
    EXPECT_EQ(std::string(e.what()), "File is larger than the limit of 3 bytes, path = '" + path + "'");
  }
#if defined(__linux__)
  // A file whose size is not known at opening (of /proc) is checked as it is read.
  try {
    readDelimitedText("/proc/self/status", small(16, 10));
    ADD_FAILURE() << "no error";
  } catch (const FileSystemException& e) {
    EXPECT_EQ(std::string(e.what()), "File is larger than the limit of 16 bytes, path = '/proc/self/status'");
  }
#endif
}

}  // namespace
}  // namespace qv::detail
