// Fuzz target for SpreadsheetDecoder::decodeBytes. A qv::Error is the decoder's answer to a bad workbook;
// any other exception, a crash, a sanitizer report or a table of the wrong shape is a fault.
//
// Mutating a ZIP archive byte by byte mostly breaks its checksums, so the custom mutator below usually takes
// the archive apart, mutates one member's bytes and writes the archive again with every member stored (and
// a fresh CRC): the mutations reach the XML and the decoders behind it. Now and then it mutates the raw
// bytes instead, for the ZIP reader. Seed corpus: pkg_spreadsheet/test/fixtures; dictionary:
// decode_bytes_fuzz.dict.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"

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

struct Member {
  std::string name;
  std::string data;
};

// Members larger than this are left alone by the mutator; the fuzz inputs stay small.
constexpr zip_uint64_t kMaxMutatedMember = 1 << 20;

bool readMembers(const std::uint8_t* data, std::size_t size, std::vector<Member>& members) {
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
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.size > kMaxMutatedMember) {
      ok = false;
      break;
    }
    Member member{stat.name, std::string(stat.size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      ok = false;
      break;
    }
    const zip_int64_t read = zip_fread(file, member.data.data(), stat.size);
    zip_fclose(file);
    ok = read == static_cast<zip_int64_t>(stat.size);
    members.push_back(std::move(member));
  }
  zip_close(archive);  // also frees the source
  return ok;
}

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// An archive of stored members, in the given order.
std::string writeStored(const std::vector<Member>& members) {
  std::string out;
  std::string central;
  for (const auto& m : members) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32(m.data);
    const auto size = static_cast<std::uint32_t>(m.data.size());
    const auto nameLength = static_cast<std::uint32_t>(m.name.size());
    put32(out, 0x04034b50);
    put16(out, 20);  // version needed
    put16(out, 0);   // flags
    put16(out, 0);   // stored
    put16(out, 0);   // time
    put16(out, 0x21);  // 1980-01-01
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0);
    out += m.name;
    out += m.data;

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0x21);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, nameLength);
    put16(central, 0);  // extra
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += m.name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace

// Weak, so that the replay program (which never mutates) links without libFuzzer.
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                                             std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                                unsigned int seed) {
  std::minstd_rand random(seed);
  std::vector<Member> members;
  if (random() % 8 == 0 || !readMembers(data, size, members) || members.empty()) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  Member& member = members[random() % members.size()];
  const std::size_t used = member.data.size();
  member.data.resize(used + 64 + used / 8);
  const std::size_t mutated =
      LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(member.data.data()), used, member.data.size());
  member.data.resize(mutated);
  const std::string archive = writeStored(members);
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
