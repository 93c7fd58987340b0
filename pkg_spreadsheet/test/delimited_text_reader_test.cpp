#include "pkg_spreadsheet/src/util/delimited_text_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "test_support/temp_dir.h"

namespace qv::detail {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Lowered limits, so that small files reach them.
InputLimits small(std::uint64_t fileBytes, std::size_t columns, std::uint64_t minCells,
                  std::uint64_t perByte) {
  InputLimits limits;
  limits.maxFileBytes = fileBytes;
  limits.maxColumns = columns;
  limits.minCellLimit = minCells;
  limits.cellsPerFileByte = perByte;
  return limits;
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
  const InputLimits limits = small(1 << 20, 3, 1 << 20, 2);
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

TEST_F(DelimitedTextReaderTest, PaddedCellsAreCapped) {
  // The floor: 3 rows of a widest row of 4 are 12 cells.
  const InputLimits floor = small(1 << 20, 100, 12, 0);
  const std::string ok = write("ok.tsv", "a\tb\tc\td\nx\ny\n");
  const Rows rows = readDelimitedText(ok, floor)->data();
  EXPECT_EQ(rows, (Rows{{"a", "b", "c", "d"}, {"x", "", "", ""}, {"y", "", "", ""}}));
  const std::string longRowLast = write("late_wide.tsv", "x\ny\nz\na\tb\tc\td\n");
  EXPECT_EQ(formatError(longRowLast, floor), "Too many cells in '" + longRowLast +
                                                 "', line 4: 4 rows padded to 4 columns are more than the "
                                                 "limit of 12 cells");
  // A row of several lines counts once, at the line that completes it.
  const std::string multiline = write("multi.csv", "a,b,c,d\n\"1\n\n\",2\n3\n");
  EXPECT_EQ(readDelimitedText(multiline, floor)->data().size(), 3u);
  const std::string another = write("multi_more.csv", "a,b,c,d\n\"1\n\n\",2\n3\n4");
  EXPECT_EQ(formatError(another, floor), "Too many cells in '" + another +
                                             "', line 6: 4 rows padded to 4 columns are more than the "
                                             "limit of 12 cells");

  // Above the floor the cap grows with the file: here one cell a byte.
  const InputLimits relative = small(1 << 20, 100, 4, 1);
  const std::string atLimit = write("sixteen.tsv", "a\tb\tc\td\n11\n22\n3\n");  // 16 bytes, 4 x 4 cells
  EXPECT_EQ(readDelimitedText(atLimit, relative)->data().size(), 4u);
  const std::string past = write("fourteen.tsv", "a\tb\tc\td\n1\n2\n3\n");  // 14 bytes
  EXPECT_EQ(formatError(past, relative),
            "Too many cells in '" + past +
                "', line 4: 4 rows padded to 4 columns are more than the limit of "
                "14 cells");
}

TEST_F(DelimitedTextReaderTest, AWideRowOverManyShortRowsIsRefusedAtTheRealLimit) {
  // 2,049 rows padded to 16,384 columns are just past 2^25 cells, from a file of 20 KB.
  std::string text(16383, '\t');
  text += "x\n";
  for (int i = 1; i < 2049; ++i) text += "r\n";
  const std::string path = write("bomb.tsv", text);
  EXPECT_EQ(formatError(path, {}),
            "Too many cells in '" + path +
                "', line 2049: 2049 rows padded to 16384 columns are more than the limit "
                "of 33554432 cells");
}

TEST_F(DelimitedTextReaderTest, FileSizeLimit) {
  const std::string path = write("list.tsv", "a\tb\n");  // 4 bytes
  EXPECT_EQ(readDelimitedText(path, small(4, 10, 100, 2))->data(), (Rows{{"a", "b"}}));
  try {
    readDelimitedText(path, small(3, 10, 100, 2));
    ADD_FAILURE() << "no error";
  } catch (const FileSystemException& e) {
    EXPECT_EQ(std::string(e.what()), "File is larger than the limit of 3 bytes, path = '" + path + "'");
  }
#if defined(__linux__)
  // A file whose size is not known at opening (of /proc) is checked as it is read.
  try {
    readDelimitedText("/proc/self/status", small(16, 10, 100, 2));
    ADD_FAILURE() << "no error";
  } catch (const FileSystemException& e) {
    EXPECT_EQ(std::string(e.what()), "File is larger than the limit of 16 bytes, path = '/proc/self/status'");
  }
#endif
}

}  // namespace
}  // namespace qv::detail
