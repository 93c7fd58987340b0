#include "zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "../../limits.h"
#include "limit_exceeded.h"
#include "pkg_core/pkg_core.h"

namespace qv::detail {

namespace {

// A member's buffer starts at its declared size only when deflate could plausibly reach that size from its
// compressed bytes; a larger claim grows the buffer as data really arrives, so a lying header costs nothing.
constexpr std::uint64_t kMaxPlausibleRatio = 1100;
constexpr std::uint64_t kMinInitialCapacity = 64 * 1024;

std::string zipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

struct FileCloser {
  void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

// libzip finds the first of two members with the same path; another program may read the second, so such an
// archive is refused. Linear in the members, each of which libzip has already read.
void refuseDuplicateNames(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::unordered_set<std::string_view> names;
  names.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (!name) throw FormatException("Invalid ZIP archive: " + std::string(zip_strerror(archive)));
    if (!names.insert(name).second) {
      throw FormatException("Invalid ZIP archive: two members named " + text::quoteInput(name));
    }
  }
}

// What the archive's directory says of one member, checked before anything is inflated.
struct MemberInfo {
  std::uint64_t index = 0;
  const char* name = nullptr;  // owned by the archive; null when the member has none
  std::uint64_t declared = 0;  // decompressed size
  std::optional<std::uint64_t> compressed;

  // The member's name quoted for a message, "'#<index>'" when it has none; built only when an error needs it.
  std::string quotedName() const {
    return text::quoteInput(name ? std::string(name) : "#" + std::to_string(index));
  }
};

// Throws qv::FormatException for a member whose entry cannot be read, whose size is unknown, or which
// declares more than kMaxMemberBytes.
MemberInfo statMember(zip_t* archive, std::uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0) {
    throw FormatException("Invalid ZIP archive: " + std::string(zip_strerror(archive)));
  }
  MemberInfo member;
  member.index = index;
  if ((stat.valid & ZIP_STAT_NAME) && stat.name) member.name = stat.name;
  if (!(stat.valid & ZIP_STAT_SIZE)) {
    throw FormatException("Invalid ZIP member " + member.quotedName() + ": unknown size");
  }
  member.declared = stat.size;
  if (member.declared > kMaxMemberBytes) {
    throw LimitExceeded("ZIP member " + member.quotedName() +
                        " is too large: " + std::to_string(member.declared) +
                        " bytes decompressed, more than the limit of " + std::to_string(kMaxMemberBytes));
  }
  if (stat.valid & ZIP_STAT_COMP_SIZE) member.compressed = stat.comp_size;
  return member;
}

// The buffer a member starts in: its declared size when deflate could plausibly reach it from the
// compressed bytes, else what plausibly can; never more than `room`.
std::uint64_t initialCapacity(const MemberInfo& member, std::uint64_t room) {
  std::uint64_t initial = member.declared;
  if (member.compressed) {
    const std::uint64_t plausible = std::max(kMinInitialCapacity, *member.compressed * kMaxPlausibleRatio);
    if (*member.compressed < kMaxMemberBytes && plausible < initial) initial = plausible;
  }
  return std::min(initial, room);
}

// Inflates the open member into `buffer`, growing it as data arrives, up to exactly its declared size.
// Throws qv::FormatException for damaged data, for data past the declared size or past `room` (the budget's
// limit named), and for data short of the declared size.
void inflateWhole(zip_file_t* file, const MemberInfo& member, std::uint64_t room, const InflateBudget* budget,
                  MemberBuffer& buffer) {
  for (;;) {
    if (buffer.size() == buffer.capacity()) {
      const std::uint64_t wanted = std::min({buffer.capacity() * 2, member.declared + 1, room + 1});
      buffer.grow(static_cast<std::size_t>(wanted));
    }
    const zip_int64_t got = zip_fread(file, buffer.data() + buffer.size(), buffer.capacity() - buffer.size());
    if (got < 0) {
      throw FormatException("Cannot read ZIP member " + member.quotedName() + ": " + zip_file_strerror(file));
    }
    if (got == 0) break;
    buffer.setSize(buffer.size() + static_cast<std::size_t>(got));
    if (buffer.size() > member.declared) {
      throw FormatException("Invalid ZIP member " + member.quotedName() +
                            ": inflates past its declared size of " + std::to_string(member.declared) +
                            " bytes");
    }
    if (buffer.size() > room) {
      throw LimitExceeded("Workbook is too large: its members inflate to more than " +
                          std::to_string(budget->limit) + " bytes (member " + member.quotedName() + ")");
    }
  }
  if (buffer.size() != member.declared) {
    throw FormatException("Invalid ZIP member " + member.quotedName() + ": " + std::to_string(buffer.size()) +
                          " bytes instead of the declared " + std::to_string(member.declared));
  }
}

}  // namespace

MemberBuffer::MemberBuffer(std::size_t capacity)
    : data_(capacity ? new char[capacity] : nullptr), capacity_(capacity) {}

void MemberBuffer::grow(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> bigger(new char[capacity]);
  if (size_) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
}

ZipArchive::ZipArchive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // libzip opens no bytes as an archive without members; like any other text that is not an archive, they
  // are refused here.
  if (bytes.empty()) zip_error_set(&error, ZIP_ER_NOZIP, 0);
  zip_source_t* source =
      bytes.empty() ? nullptr : zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    std::string text = zipErrorText(&error);
    zip_error_fini(&error);
    throw FormatException("Invalid ZIP archive: " + text);
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive_) {
    zip_source_free(source);
    std::string text = zipErrorText(&error);
    zip_error_fini(&error);
    throw FormatException("Invalid ZIP archive: " + text);
  }
  zip_error_fini(&error);
  try {
    refuseDuplicateNames(archive_);
  } catch (...) {
    zip_discard(archive_);
    throw;
  }
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view path) const {
  // A path with a NUL in it names no member; libzip would see only the part before it.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string name(path);
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

MemberBuffer ZipArchive::read(std::uint64_t index, InflateBudget* budget) const {
  const MemberInfo member = statMember(archive_, index);
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, index, 0));
  if (!file) {
    throw FormatException("Cannot read ZIP member " + member.quotedName() + ": " + zip_strerror(archive_));
  }
  // The workbook's budget is charged with the bytes that really arrive, so a member that lies about its
  // size fails as damaged, not as too large; the buffer never grows past what is left of the budget.
  // Without a budget the declared size is the room, which keeps room + 1 from wrapping around.
  const std::uint64_t room = budget ? budget->limit - std::min(budget->used, budget->limit) : member.declared;
  // One byte more than declared, so that a member that inflates past its declared size is noticed.
  MemberBuffer buffer(static_cast<std::size_t>(initialCapacity(member, room)) + 1);
  inflateWhole(file.get(), member, room, budget, buffer);
  if (budget) budget->used += buffer.size();
  return buffer;
}

}  // namespace qv::detail
