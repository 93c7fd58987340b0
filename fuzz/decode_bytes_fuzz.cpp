// Fuzz target for SpreadsheetDecoder::decodeBytes. A qv::Error is the decoder's answer to a bad workbook;
// any other exception, a crash, a sanitizer report or a table of the wrong shape is a fault.
//
// Mutating a ZIP archive byte by byte mostly breaks its checksums, so the custom mutator below usually takes
// the archive apart, mutates one member's bytes and writes the archive again with every member stored (and
// a fresh CRC, by the test support's ZIP writer): the mutations reach the XML and the decoders behind it. Now
// and then it mutates the raw bytes instead, for the ZIP reader. Seed corpus: pkg_spreadsheet/test/fixtures;
// dictionary: decode_bytes_fuzz.dict.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"
#include "test_support/zip_bytes.h"

namespace {

// Abort on a finished table that breaks its promise: maxRows rows of maxCols values and style entries.
void checkTables(const qv::SpreadsheetDecoder& decoder) {
  for (const auto& [name, table] : decoder.tables()) {
    if (table.maxRows < 0 || table.maxCols < 0) std::abort();
    const auto rows = static_cast<std::size_t>(table.maxRows);
    const auto cols = static_cast<std::size_t>(table.maxCols);
    if (table.rows.size() != rows || table.rowStyles.size() != rows) std::abort();
    for (std::size_t i = 0; i < rows; ++i) {
      if (table.rows[i].size() != cols || table.rowStyles[i].size() != cols) std::abort();
      for (std::size_t j = 0; j < cols; ++j) {
        const qv::CellStyle* style = table.styleAt(i, j);
        if (style != nullptr && style->foreground != "FF000000") std::abort();
      }
    }
  }
}

// Members larger than this are left alone by the mutator; the fuzz inputs stay small.
constexpr zip_uint64_t kMaxMutatedMember = 1 << 20;

bool readMembers(const std::uint8_t* data, std::size_t size, qv::test::Members& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) return false;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);
    return false;
  }
  bool ok = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; ok && i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        stat.size > kMaxMutatedMember) {
      ok = false;
      break;
    }
    std::pair<std::string, std::string> member{stat.name, std::string(stat.size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      ok = false;
      break;
    }
    const zip_int64_t read = zip_fread(file, member.second.data(), stat.size);
    zip_fclose(file);
    ok = read == static_cast<zip_int64_t>(stat.size);
    members.push_back(std::move(member));
  }
  zip_close(archive);  // also frees the source
  return ok;
}

}  // namespace

// Weak, so that the replay program (which never mutates) links without libFuzzer.
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                                              std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand random(seed);
  qv::test::Members members;
  if (random() % 8 == 0 || !readMembers(data, size, members) || members.empty()) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  std::string& member = members[random() % members.size()].second;
  const std::size_t used = member.size();
  member.resize(used + 64 + used / 8);
  const std::size_t mutated =
      LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(member.data()), used, member.size());
  member.resize(mutated);
  std::string archive;
  try {
    archive = qv::test::zipBytes(members, true);
  } catch (const std::runtime_error&) {
    // libzip refuses some names a raw archive may hold (repeated, not UTF-8): mutate the raw bytes instead.
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  if (archive.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, archive.data(), archive.size());
  return archive.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto decoder =
        qv::SpreadsheetDecoder::decodeBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    checkTables(*decoder);
  } catch (const qv::Error&) {
    // A bad workbook, reported as it should be.
  }
  return 0;
}
