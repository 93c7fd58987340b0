#include "colors.h"

#include <algorithm>
#include <cstdint>

#include "pkg_core/pkg_core.h"

namespace qv {

namespace {

constexpr std::string_view kTransparent = "transparent";
constexpr std::size_t kHexLength = 6;

// Made on the first invalid hex text and kept for the process.
const Logger& logger() {
  static const Logger& log = Logger::get("Colors");
  return log;
}

// One base-16 pair: surrounding white space ignored, an optional sign; 0 when it does not read.
std::int64_t readHexPair(std::string_view piece) {
  return text::parseIntRadix(text::trim(piece), 16).value_or(0);
}

}  // namespace

const std::array<const ColorTable*, 6>& aCOLORS() {
  static const std::array<const ColorTable*, 6> tables{
      &p_named(), &p_guide_coated(), &p_guide_uncoated(), &p_cmyk_coated(), &p_cmyk_uncoated(), &p_ral(),
  };
  return tables;
}

const ColorTable* name2table(std::string_view name) {
  const auto& tables = aCOLORS();
  // One hash serves all six probes.
  const std::uint64_t hash = ColorNameMap::hashName(name);
  for (const ColorTable* table : tables) {
    if (table->name2hex().find(name, hash) != nullptr) return table;
  }
  return nullptr;
}

std::string name2hex(std::string_view name) {
  const auto& tables = aCOLORS();
  const std::uint64_t hash = ColorNameMap::hashName(name);
  for (const ColorTable* table : tables) {
    if (const std::string* hex = table->name2hex().find(name, hash)) return *hex;
  }
  return {};
}

// No non-ASCII character lower-cases to a letter of "transparent", so an ASCII comparison gives the same
// answer as full case mapping.
bool detail::isTransparent(std::string_view text) noexcept {
  if (text.size() != kTransparent.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text::asciiLower(text[i]) != kTransparent[i]) return false;
  }
  return true;
}

RGB HEX2RGB(std::string_view text) {
  if (text == "null") return RGB(0, 0, 0, 255);
  const std::string t = shortHex(text);
  const std::size_t length = text::utf16Length(t);
  if (length != kHexLength) logger().info("colors Invalid hex color " + std::string(text));
  // Each pair's end is cut at the end of t but its start is not: a start past the end throws RangeError.
  auto pair = [&](std::int64_t start) {
    const std::int64_t end = std::min<std::int64_t>(start + 2, static_cast<std::int64_t>(length));
    return readHexPair(StringExtension::getRange(t, start, end));
  };
  const std::int64_t red = pair(0);
  const std::int64_t green = pair(2);
  const std::int64_t blue = pair(4);
  return RGB(red, green, blue, 255);
}

std::string shortHex(std::string_view text) {
  if (detail::isTransparent(text)) return std::string(kTransparent);
  const std::string digits = StringExtension::afterFirst(text::toUpperCase(text), "#");
  const std::size_t length = text::utf16Length(digits);
  if (length <= kHexLength) return digits;
  return text::utf16Slice(digits, length - kHexLength, length);
}

}  // namespace qv
