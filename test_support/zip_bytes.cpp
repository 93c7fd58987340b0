/*
 * Builds a ZIP archive in a libzip memory buffer and copies it out as a string. The archive writes
 * into the buffer source only on zip_close; the extra reference taken with zip_source_keep lets
 * the bytes be read back afterwards and is released before returning or throwing.
 */
#include "test_support/zip_bytes.h"

#include <zip.h>

#include <stdexcept>

namespace qv::test {

std::string zipBytes(const Members& members, bool store) {
  // libzip writes nothing for an archive without members; an empty archive is its end record alone.
  if (members.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // The buffer outlives the archive that writes into it; the archive holds a reference of its own.
  if (buffer) zip_source_keep(buffer);
  zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!buffer) throw std::runtime_error("zip_source_buffer_create failed");
  if (!archive) {
    zip_source_free(buffer);
    zip_source_free(buffer);
    throw std::runtime_error("zip_open_from_source failed");
  }
  // On failure the archive is discarded without being written, and the kept reference on the
  // buffer is dropped before the throw.
  const auto fail = [&](const char* what) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error(what);
  };
  for (const auto& [name, content] : members) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source) fail("zip_source_buffer failed");
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add leaves ownership of source with the caller when it fails, so it is freed
      // here.
      zip_source_free(source);
      fail("zip_file_add failed");
    }
    // Compression is set per member after adding it; store applies to every member alike.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             0);
  }
  // The archive is written into the buffer here; before this call the buffer holds nothing.
  if (zip_close(archive) != 0) fail("zip_close failed");
  // The buffer is reopened for reading, its size found by seeking to the end, then the whole
  // archive is read into a string of that size.
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

}  // namespace qv::test
