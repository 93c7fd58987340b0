// ZipArchive: a ZIP archive read in memory over libzip, with members found by exact path and inflated whole.
//
//   qv::detail::ZipArchive archive(bytes);              // bytes must outlive the archive
//   if (auto index = archive.find("content.xml")) {
//     qv::detail::MemberBuffer xml = archive.read(*index);
//   }
// Every libzip failure becomes a qv::FormatException naming the archive or the member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace qv::detail {

// The decompressed bytes of one member, writable so that the XML parser can work in place.
class MemberBuffer {
 public:
  MemberBuffer() = default;
  explicit MemberBuffer(std::size_t capacity);
  char* data() noexcept { return data_.get(); }
  const char* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  std::string_view view() const noexcept { return {data_.get(), size_}; }
  std::size_t capacity() const noexcept { return capacity_; }
  void setSize(std::size_t size) noexcept { size_ = size; }
  // Grows the capacity to at least `capacity`, keeping the first size() bytes.
  void grow(std::size_t capacity);

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The bytes that inflating may still produce over one decoding; read() takes from it as data arrives.
struct InflateBudget {
  std::uint64_t limit = 0;
  std::uint64_t used = 0;
};

class ZipArchive {
 public:
  // Opens the archive held in `bytes` without copying them. Throws qv::FormatException when the bytes are
  // not a readable ZIP archive (no bytes at all included) or when two members have the same path.
  explicit ZipArchive(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The index of the member whose path is exactly `path` (case included), or none.
  std::optional<std::uint64_t> find(std::string_view path) const;

  // The decompressed bytes of member `index`. Throws qv::FormatException when the member declares more than
  // kMaxMemberBytes (before inflating anything), is encrypted or damaged, or inflates to another size than
  // it declares, and when given a budget, as soon as the bytes inflated would pass what is left of it.
  MemberBuffer read(std::uint64_t index, InflateBudget* budget = nullptr) const;

 private:
  zip* archive_ = nullptr;
};

}  // namespace qv::detail
