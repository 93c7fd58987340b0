// Office decoder benchmark, run by hand: generates an XLSX workbook of 200,000 rows x 8 columns (shared
// strings, integers, reals, dates, fills) and an ODS filler case, then reports, each phase in a forked child
// so that its peak memory is its own:
//   - inflate:        inflating the members the decoder reads, nothing else (the floor for speed);
//   - inflate+parse:  inflating and parsing each member into the decoder's XML tree, one at a time (the
//                     floor), also once with pugixml's own allocator instead of the decoder's arena;
//   - decode:         SpreadsheetDecoder::decodeBytes, with cells/s and MB/s of uncompressed XML.
// Targets: decode within 1.5 x the inflate+parse floor in time and in peak memory.
// Last, an ODS sheet of 600,000 local date-times over 4,000 days, decoded with TZ set and unset.
//
//   decoder_bench [rows] [decode]       ("decode": only decode, in process, for a profiler)
//   decoder_bench rows save <file>      (writes the generated workbook)
//   decoder_bench dates                 (only the ODS dates)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "pkg_spreadsheet/src/decoder/impl/xml_document.h"
#include "pkg_spreadsheet/src/decoder/impl/zip_archive.h"
#include "pkg_spreadsheet/src/decoder/office_decoder.h"
#include "test_support/office_skeleton.h"

namespace {

using qv::test::Members;
using qv::test::zipBytes;

// The workbook's members; `xmlBytes` receives the total size of their XML.
Members generateXlsx(int rows, std::size_t& xmlBytes) {
  const int distinctStrings = 20000;
  std::string sst;
  sst.reserve(static_cast<std::size_t>(distinctStrings) * 40);
  sst += "<sst count=\"" + std::to_string(rows * 2) + "\" uniqueCount=\"" + std::to_string(distinctStrings) +
         "\">";
  for (int i = 0; i < distinctStrings; ++i)
    sst += "<si><t>Store " + std::to_string(i) + " Main Street</t></si>";
  sst += "</sst>";

  const std::string styles =
      "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
      "patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/><bgColor "
      "rgb=\"FFFFFF00\"/></patternFill></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"10\"/><bgColor "
      "indexed=\"10\"/></patternFill></fill>"
      "</fills><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fillId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"5\"><xf numFmtId=\"0\" fillId=\"0\"/><xf numFmtId=\"14\" fillId=\"0\"/>"
      "<xf numFmtId=\"0\" fillId=\"2\"/><xf numFmtId=\"164\" fillId=\"3\"/><xf numFmtId=\"22\" fillId=\"2\"/>"
      "</cellXfs></styleSheet>";

  std::string sheet;
  sheet.reserve(static_cast<std::size_t>(rows) * 400);
  sheet +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"main\" xmlns:r=\"";
  sheet +=
      std::string(qv::test::kRelNs) + "\"><dimension ref=\"A1:H" + std::to_string(rows) + "\"/><sheetData>";
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    sheet += "<row r=\"" + n + "\" spans=\"1:8\">";
    auto cell = [&](int column, const std::string& attributes, const std::string& value) {
      sheet += "<c r=\"" + qv::test::columnName(column) + n + "\"" + attributes + "><v>" + value + "</v></c>";
    };
    cell(0, " t=\"s\"", std::to_string(next() % distinctStrings));
    cell(1, "", std::to_string(next() % 100000));
    cell(2, "", std::to_string((next() % 1000000) / 100.0 + 0.125));
    cell(3, " s=\"1\"", std::to_string(40000 + next() % 10000));
    cell(4, " t=\"s\" s=\"2\"", std::to_string(next() % distinctStrings));
    cell(5, " s=\"2\"", std::to_string(next() % 50));
    cell(6, " s=\"3\"", std::to_string((next() % 100000) / 7.0));
    cell(7, " s=\"4\"", std::to_string(45000 + (next() % 100000) / 1000.0));
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";

  Members members = qv::test::membersOf({.sheets = qv::test::sheetElement("Data", 1),
                                         .worksheets = {std::move(sheet)},
                                         .styles = styles,
                                         .sharedStrings = std::move(sst)});
  xmlBytes = 0;
  for (const auto& member : members) xmlBytes += member.second.size();
  return members;
}

std::string generateOdsFiller() {
  return qv::test::odsBytes(
      "<table:table table:name=\"T\">"
      "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
      "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"2\"/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
      "table:number-columns-repeated=\"1024\"/>"
      "</table:table-row></table:table>");
}

// 600,000 "date" cells without a zone, in random order over 4,000 days from 2005, 10 to a row.
std::string generateOdsDates() {
  std::string body = "<table:table table:name=\"D\">";
  body.reserve(600000 * 90);
  unsigned seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int row = 0; row < 60000; ++row) {
    body += "<table:table-row>";
    for (int column = 0; column < 10; ++column) {
      const std::int64_t day = 12784 + (next() >> 4) % 4000;  // 12784: 2005-01-01
      const std::int64_t second = day * 86400 + (next() >> 4) % 86400;
      const std::time_t t = static_cast<std::time_t>(second);
      std::tm tm{};
      gmtime_r(&t, &tm);
      char value[24];
      std::strftime(value, sizeof value, "%Y-%m-%dT%H:%M:%S", &tm);
      body += "<table:table-cell office:value-type=\"date\" office:date-value=\"";
      body += value;
      body += "\"/>";
    }
    body += "</table:table-row>";
  }
  return qv::test::odsBytes(body + "</table:table>");
}

struct PhaseResult {
  double seconds = 0;
  double peakMb = 0;  // peak resident memory above the resident memory at the phase's start
  long detail = 0;
  double dropSeconds = 0;  // of the decode phase: freeing the decoded tables, not part of its time
};

// Set by a phase that frees its result inside `work`, so that freeing is reported apart.
double dropSeconds = 0;

// Runs `work` in a forked child, with the peak-memory mark reset at its start.
PhaseResult runPhase(const std::function<long()>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const double before = qv::bench::statusBytes("VmRSS");
    const auto start = qv::bench::Clock::now();
    const long detail = work();
    const double seconds = qv::bench::secondsSince(start) - dropSeconds;
    PhaseResult result{seconds, (qv::bench::statusBytes("VmHWM") - before) / (1024.0 * 1024.0), detail,
                       dropSeconds};
    if (write(pipeFds[1], &result, sizeof result) != sizeof result) _exit(1);
    _exit(0);
  }
  close(pipeFds[1]);
  PhaseResult result;
  if (read(pipeFds[0], &result, sizeof result) != sizeof result) {
    std::cerr << "phase failed\n";
    std::exit(1);
  }
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return result;
}

// The best time and the peak memory of that run, over `runs` runs.
PhaseResult best(int runs, const std::function<long()>& work) {
  PhaseResult best;
  for (int i = 0; i < runs; ++i) {
    const PhaseResult result = runPhase(work);
    if (i == 0 || result.seconds < best.seconds) best = result;
  }
  return best;
}

const std::vector<std::string> kMembers{"xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/sharedStrings.xml",
                                        "xl/workbook.xml", "xl/worksheets/sheet1.xml"};

// Decodes the ODS dates with TZ set to a zone with summer time, then unset.
void odsDates() {
  const std::string dates = generateOdsDates();
  for (const char* zone : {"Europe/Amsterdam", static_cast<const char*>(nullptr)}) {
    const PhaseResult result = best(5, [&] {
      if (zone) {
        setenv("TZ", zone, 1);
      } else {
        unsetenv("TZ");
      }
      tzset();
      const auto decoder = qv::SpreadsheetDecoder::decodeBytes(dates);
      return static_cast<long>(decoder->tables().at(0).second.rows.size());
    });
    std::printf("ODS dates (600,000 over 4,000 days), TZ %s: %.3f s, %ld rows\n", zone ? zone : "unset",
                result.seconds, result.detail);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "dates") {
    odsDates();
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int columns = 8;
  std::size_t xmlBytes = 0;
  std::string bytes;
  {
    const Members members = generateXlsx(rows, xmlBytes);
    bytes = zipBytes(members);
  }
  if (argc > 3 && std::string(argv[2]) == "save") {
    std::ofstream(argv[3], std::ios::binary) << bytes;
    return 0;
  }
  if (argc > 2 && std::string(argv[2]) == "decode") {
    for (int i = 0; i < 20; ++i) qv::SpreadsheetDecoder::decodeBytes(bytes);
    return 0;
  }
  std::printf("workbook: %d rows x %d columns, %.1f MB zipped, %.1f MB of XML\n", rows, columns,
              bytes.size() / 1e6, xmlBytes / 1e6);

  const PhaseResult inflate = best(5, [&] {
    qv::detail::ZipArchive archive(bytes);
    long total = 0;
    for (const std::string& name : kMembers)
      total += static_cast<long>(archive.read(*archive.find(name)).size());
    return total;
  });
  const PhaseResult parse = best(5, [&] {
    qv::detail::ZipArchive archive(bytes);
    long nodes = 0;
    for (const std::string& name : kMembers) {
      const qv::detail::XmlDocument document(archive.read(*archive.find(name)), name);
      nodes += document.root().first_child() ? 1 : 0;
    }
    return nodes;
  });
  // The same parse straight through pugixml, before the decoder installs its allocation hooks in the child.
  const PhaseResult plainParse = best(5, [&] {
    qv::detail::ZipArchive archive(bytes);
    long nodes = 0;
    for (const std::string& name : kMembers) {
      qv::detail::MemberBuffer buffer = archive.read(*archive.find(name));
      buffer.grow(buffer.size() + 1);
      buffer.data()[buffer.size()] = '\0';
      pugi::xml_document document;
      const unsigned options = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata |
                               pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                               pugi::parse_doctype | pugi::parse_fragment;
      nodes += document.load_buffer_inplace(buffer.data(), buffer.size() + 1, options, pugi::encoding_utf8)
                   ? 1
                   : 0;
    }
    return nodes;
  });
  const PhaseResult decode = best(5, [&] {
    auto decoder = qv::SpreadsheetDecoder::decodeBytes(bytes);
    const auto& table = decoder->tables().at(0).second;
    const auto cells = static_cast<long>(table.maxRows * table.maxCols);
    const auto start = qv::bench::Clock::now();
    decoder.reset();
    dropSeconds = qv::bench::secondsSince(start);
    return cells;
  });
  if (decode.detail != static_cast<long>(rows) * columns) {
    std::cerr << "decoded " << decode.detail << " cells, expected " << rows * columns << "\n";
    return 1;
  }

  std::printf("%-16s %9s %12s\n", "phase", "seconds", "peak MB");
  std::printf("%-16s %9.3f %12.1f\n", "inflate", inflate.seconds, inflate.peakMb);
  std::printf("%-16s %9.3f %12.1f\n", "inflate+parse", parse.seconds, parse.peakMb);
  std::printf("%-16s %9.3f %12.1f   (pugixml's own allocator)\n", "inflate+parse", plainParse.seconds,
              plainParse.peakMb);
  std::printf("%-16s %9.3f %12.1f   (then %.3f s to free the tables)\n", "decode", decode.seconds,
              decode.peakMb, decode.dropSeconds);
  std::printf("decode: %.2f M cells/s, %.1f MB/s of XML; %.2f x the floor's time, %.2f x its peak memory\n",
              decode.detail / decode.seconds / 1e6, xmlBytes / decode.seconds / 1e6,
              decode.seconds / parse.seconds, decode.peakMb / parse.peakMb);
  std::printf(
      "        against the floor with pugixml's own allocator: %.2f x its time, %.2f x its peak memory\n",
      decode.seconds / plainParse.seconds, decode.peakMb / plainParse.peakMb);

  const std::string filler = generateOdsFiller();
  const PhaseResult ods = best(3, [&] {
    const auto decoder = qv::SpreadsheetDecoder::decodeBytes(filler);
    return static_cast<long>(decoder->tables().at(0).second.rows.size());
  });
  std::printf(
      "ODS filler (a row repeated 1,048,574 times of a cell repeated 1,024 times): %.3f ms, %ld rows built\n",
      ods.seconds * 1e3, ods.detail);

  odsDates();
  return 0;
}
