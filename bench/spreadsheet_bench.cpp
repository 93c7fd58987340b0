// Timing program for the spreadsheet model: reading a large TSV file into "Sheet1", writing it back as TSV,
// row insertions with cell edits, and inputs past the reader's limits. Run by hand: spreadsheet_bench
// [rows]. Each reading runs in a child process so that its peak memory is its own.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/pkg_spreadsheet.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;
using qv::bench::Clock;
using qv::bench::secondsSince;
using qv::bench::statusBytes;

namespace {

// Runs `f` in a child process and waits for it.
template <typename F>
void inChild(F&& f) {
  // Flushed before forking so that text still buffered is not copied into the child and printed
  // twice.
  std::fflush(stdout);
  const pid_t pid = fork();
  // The child runs `f` and leaves with _exit, which skips the unwinding back into main, static
  // destructors and atexit handlers, so the TempDir and the rest of main stay the parent's. _exit
  // does not flush stdio, hence the flush just before it.
  if (pid == 0) {
    f();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  // Waiting here keeps the children strictly one after another, so their printed lines do not
  // interleave and each peak is measured alone.
  waitpid(pid, &status, 0);
}

std::string makeTsv(std::size_t rows, std::size_t cols) {
  // A fixed seed, so every run writes and reads the same text.
  std::mt19937 rng(42);
  const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  std::string text;
  // Fields average 11 characters plus one tab or newline; 13 per field leaves room, so the string
  // rarely reallocates while it grows.
  text.reserve(rows * cols * 13);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      if (c > 0) text += '\t';
      const std::size_t len = 8 + rng() % 7;  // 8..14 characters: short texts, as in a distribution list
      // Fields start with an upper-case letter and end with a lower-case one, so the blank in
      // `letters` only ever falls inside a field. The loop adds len - 2 middle characters: len 8
      // gives 1 + 6 + 1 = 8. `letters` holds 63 characters, so `% 63` reaches each of them.
      text += static_cast<char>('A' + rng() % 26);
      for (std::size_t i = 1; i + 1 < len; ++i) text += letters[rng() % 63];
      text += static_cast<char>('a' + rng() % 26);
    }
    text += '\n';
  }
  return text;
}

// Reads the file in the same pieces as the reader and splits it into lines and fields (views into the
// buffer): `onField(field)` for each field, `onLineEnd()` after each line.
template <class OnField, class OnLineEnd>
void splitFile(const std::string& path, OnField&& onField, OnLineEnd&& onLineEnd) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // `buffer` keeps the unfinished tail of one chunk, so a line split across two 1 MiB reads is
  // joined before it is split.
  std::string buffer;
  std::vector<char> chunk(1 << 20);
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
    buffer.append(chunk.data(), n);
    std::size_t pos = 0;
    for (;;) {
      const char* start = buffer.data() + pos;
      const char* nl = static_cast<const char*>(std::memchr(start, '\n', buffer.size() - pos));
      if (!nl) break;
      std::string_view line(start, static_cast<std::size_t>(nl - start));
      for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        // With no tab left, npos takes the rest of the line. So "a\tb" gives "a" then "b", and an
        // empty line gives one empty field.
        onField(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
      }
      onLineEnd();
      pos = static_cast<std::size_t>(nl - buffer.data()) + 1;
    }
    // Drops the lines already reported; what remains is the start of a line whose newline lies in
    // a later chunk.
    buffer.erase(0, pos);
  }
  std::fclose(f);
}

// The floor: the split alone, keeping nothing but a count.
std::size_t floorRead(const std::string& path) {
  std::size_t fields = 0;
  std::size_t bytes = 0;
  splitFile(
      path, [&](std::string_view field) { bytes += field.size(), ++fields; }, [] {});
  return fields + (bytes == 0 ? 1 : 0);
}

// The same split, keeping every field as a text in rows: what building the rows alone costs.
std::vector<std::vector<std::string>> bareRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  splitFile(
      path, [&](std::string_view field) { row.emplace_back(field); },
      [&] {
        // After the move, `row` is reset to a known empty vector. Reserving 8 matches the
        // generated file's 8 columns, so each row allocates once.
        rows.push_back(std::move(row));
        row = {};
        row.reserve(8);
      });
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument, 200,000 rows of 8 columns; a text that strtoul cannot read gives 0.
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200'000;
  qv::test::useTestHome();
  const qv::test::TempDir work;
  const fs::path& dir = work.path();
  const std::string path = (dir / "list.tsv").string();
  double mb = 0;
  {
    const std::string text = makeTsv(rows, 8);
    mb = static_cast<double>(text.size()) / 1e6;
    qv::fileio::writeBytesAtomically(path, text);
  }
  std::printf("input: %zu rows x 8 columns, %.1f MB\n", rows, mb);

  for (int run = 0; run < 3; ++run) {
    inChild([&] {
      const auto start = Clock::now();
      const auto kept = bareRows(path);
      std::printf("bare:  building the rows alone (split and keep every field, no sheet) %.3f s, %zu rows\n",
                  secondsSince(start), kept.size());
    });
    inChild([&] {
      auto start = Clock::now();
      const std::size_t fields = floorRead(path);
      const double floor = secondsSince(start);

      // VmRSS before the read is the base. The peak is the high-water mark above it, and `held` is
      // what the sheet keeps once the read is done.
      const double base = statusBytes("VmRSS");
      start = Clock::now();
      qv::Spreadsheet book(path);
      qv::Sheet& sheet = book.readSync().getFirstSheet();
      const double read = secondsSince(start);
      const double peak = statusBytes("VmHWM") - base;
      const double held = statusBytes("VmRSS") - base;
      std::printf(
          "read:  %.0f MB/s (%.3f s), floor %.0f MB/s (%.3f s, %zu fields): %.2f x floor; "
          "peak +%.1f MB = %.2f x file, held +%.1f MB\n",
          mb / read, read, mb / floor, floor, fields, read / floor, peak / 1e6, peak / 1e6 / mb, held / 1e6);
      // The file has exactly `rows` lines, so the sheet should hold as many rows.
      if (sheet.data().size() != rows) std::printf("unexpected row count\n");
    });
  }

  inChild([&] {
    qv::Spreadsheet book(path);
    qv::Sheet& sheet = book.readSync().getFirstSheet();
    qv::Spreadsheet out;
    out.doAddSheet(sheet);
    const std::string target = (dir / "out.tsv").string();
    // The file system makes single writes noisy: the best of several rounds of each is reported.
    double write = 1e9;
    double oneGo = 1e9;
    double plain = 1e9;
    // The three minimums start at 1e9, so the first round sets each of them.
    for (int run = 0; run < 9; ++run) {
      auto start = Clock::now();
      const auto written = out.writeSync(target);
      write = std::min(write, secondsSince(start));
      // The written file is read back outside the timings and written again in one call,
      // atomically and with plain stdio. The ratios then show what the sheet's own writer adds
      // over the file system.
      const std::string bytes = qv::fileio::readBytes(written.front());
      start = Clock::now();
      qv::fileio::writeBytesAtomically((dir / "same.tsv").string(), bytes);
      oneGo = std::min(oneGo, secondsSince(start));
      start = Clock::now();
      std::FILE* f = std::fopen((dir / "plain.tsv").c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      plain = std::min(plain, secondsSince(start));
    }
    std::printf(
        "write: %.0f MB/s (best %.3f s); the same bytes in one go %.3f s (atomic) / %.3f s (plain): "
        "%.2f x / %.2f x\n",
        mb / write, write, oneGo, plain, write / oneGo, write / plain);
  });

  inChild([&] {
    qv::Sheet::Data data;
    std::mt19937 rng(7);
    for (int r = 0; r < 10'000; ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < 8; ++c) {
        std::string cell = std::to_string(r);
        cell += 'c';
        cell += std::to_string(c);
        row.push_back(std::move(cell));
      }
      data.push_back(std::move(row));
    }
    qv::Sheet sheet("Sheet1", std::move(data));
    const std::vector<std::string> cells{"a", "b", "store", "", "e", "f", "g", "h"};
    const int pairs = 10'000;
    const auto start = Clock::now();
    for (int i = 0; i < pairs; ++i) {
      // Positions range from 0 to the current row count inclusive, so a row can also be appended
      // at the end. The sheet grows by one row each round, to 20,000 rows.
      const auto at = static_cast<std::int64_t>(rng() % (sheet.data().size() + 1));
      sheet.doInsertRowAt(at, cells);
      std::string label = "Doos ";
      label += std::to_string(i % 5 + 1);
      label += " van 5";
      // Column 3 is empty in `cells`; it gets a label such as "Doos 3 van 5" for i = 7.
      sheet.setCell(at, 3, std::move(label));
    }
    const double t = secondsSince(start);
    // Each pair counts as two edits.
    std::printf("edits: %.0f insert+setCell pairs/s (%.0f edits/s), 10,000 -> %zu rows\n", pairs / t,
                2 * pairs / t, sheet.data().size());
  });

  inChild([&] {
    // Sheets are found by name through a hash: adding and looking up many stays linear.
    const int count = 100'000;
    qv::Spreadsheet book;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      qv::Sheet sheet("S" + std::to_string(i));
      book.doAddSheet(sheet);
    }
    // The sheets are looked up in the reverse order of their adding.
    for (int i = 0; i < count; ++i) book.getSheet("S" + std::to_string(count - 1 - i));
    std::printf("sheets: %d added and looked up by name in %.3f s\n", count, secondsSince(start));
  });

  // Inputs past the limits: each must end in a clear error quickly and without the memory it asks for.
  const std::vector<std::pair<const char*, std::string>> hostile{
      {"one row of a million fields over 300 short rows (2 MB)", std::string(999'999, '\t') + "x\n" +
                                                                     [] {
                                                                       std::string rows;
                                                                       for (int i = 0; i < 300; ++i)
                                                                         rows += "a\tb\tc\n";
                                                                       return rows;
                                                                     }()},
      {"64 MiB of tabs on one line", std::string(std::size_t{64} << 20, '\t') + "x\n"},
      {"one row of 16,384 fields over 300,000 one-letter rows (0.6 MB)",
       [] {
         // 16,383 tabs and the "x" make 16,384 fields. Padded to that width, the 300,001 rows
         // would come to about 4.9 billion cells.
         std::string text(16'383, '\t');
         text += "x\n";
         for (int i = 0; i < 300'000; ++i) text += "r\n";
         return text;
       }()},
  };
  for (const auto& entry : hostile) {
    const char* what = entry.first;
    // Every entry reuses one file name, rewritten before its child reads it.
    const std::string file = (dir / "hostile.tsv").string();
    qv::fileio::writeBytesAtomically(file, entry.second);
    inChild([&] {
      const double base = statusBytes("VmRSS");
      const auto start = Clock::now();
      // Stays "read" when the reader accepts the input; otherwise it becomes the qv error's text
      // form.
      std::string outcome = "read";
      try {
        // The temporary book is destroyed at the end of the statement, before the peak is read
        // below.
        qv::Spreadsheet(file).readSync();
      } catch (const qv::Error& e) {
        outcome = e.toString();
      }
      std::printf("limit: %s: %.3f s, peak +%.1f MB\n  %s\n", what, secondsSince(start),
                  (statusBytes("VmHWM") - base) / 1e6, outcome.c_str());
    });
  }

  return 0;
}
