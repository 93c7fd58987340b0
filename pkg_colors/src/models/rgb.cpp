#include "rgb.h"

#include <cmath>
#include <vector>

#include "../color/colors.h"
#include "pkg_core/pkg_core.h"

namespace qv {

namespace {

// 255 * 0.01 in double arithmetic: one unit in the last place above 2.55, so 50% gives 127.50000000000001
// and rounds to 128.
constexpr double kPercentFactor = 2.5500000000000003;
constexpr std::size_t kChannels = 3;

// Grey channel limit at or below which white contrasts more than black.
constexpr std::int64_t kContrastThreshold = 160;

// Round half away from zero and make an integer. Not-a-number and infinities cannot be integers; a finite
// value beyond the 64-bit range saturates.
std::int64_t roundToInt(double x) {
  if (!std::isfinite(x)) throw UnsupportedError(text::doubleToString(x));
  return saturatingInt64(std::round(x));
}

std::vector<std::string_view> splitAtCommas(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = s.find(',', start)) != std::string_view::npos; start = comma + 1) {
    parts.push_back(s.substr(start, comma - start));
  }
  parts.push_back(s.substr(start));
  return parts;
}

}  // namespace

RGB RGB::fromString(std::string_view text) {
  if (detail::isTransparent(text)) return RGB(0, 0, 0, 0);

  std::string_view s = text;
  if (const std::size_t open = s.find('('); open != std::string_view::npos) s = s.substr(open + 1);
  if (const std::size_t close = s.find(')'); close != std::string_view::npos) s = s.substr(0, close);

  const std::vector<std::string_view> parts = splitAtCommas(s);
  if (parts.size() == 1) {
    std::string_view name = parts[0];
    if (!name.empty() && name.front() == '#') name.remove_prefix(1);
    const std::string hex = name2hex(name);
    return hex.empty() ? HEX2RGB(name) : HEX2RGB(hex);
  }

  std::int64_t v[kChannels];
  for (std::size_t i = 0; i < kChannels; ++i) {
    if (i >= parts.size()) {
      throw RangeError("Index out of range: index should be less than " + std::to_string(parts.size()) +
                       ": " + std::to_string(i));
    }
    v[i] = text::parseInt(parts[i]).value_or(0);
  }
  for (std::size_t i = 0; i < kChannels; ++i) {
    if (parts[i].find('%') == std::string_view::npos) continue;
    const double percent = text::parseDouble(StringExtension::beforeLast(parts[i], "%")).value_or(0.0);
    v[i] = roundToInt(percent * kPercentFactor);
  }
  return RGB(v[0], v[1], v[2], 255);
}

std::size_t RGB::hashCode() const noexcept {
  const std::hash<std::int64_t> h;
  return h(red()) ^ h(green()) ^ h(blue()) ^ h(alpha());
}

int RGB::compareTo(const RGB& other) const noexcept {
  const std::int64_t mine[] = {red(), green(), blue(), alpha()};
  const std::int64_t theirs[] = {other.red(), other.green(), other.blue(), other.alpha()};
  for (std::size_t i = 0; i < 4; ++i) {
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  }
  return 0;
}

std::string RGB::toString() const { return "RGB(" + toValues() + ")"; }

std::string RGB::toValues() const {
  return std::to_string(red()) + ", " + std::to_string(green()) + ", " + std::to_string(blue());
}

RGB RGB::monochrome() const noexcept {
  // The order of the additions is part of the result: grey 162 gives 161.
  const double y = ((static_cast<double>(red()) * 0.299) + static_cast<double>(green()) * 0.587) +
                   static_cast<double>(blue()) * 0.114;
  const auto grey = static_cast<std::int64_t>(y);  // 0..255, truncated toward zero
  return RGB(grey, grey, grey, alpha_);
}

RGB RGB::mostContrastingBlackOrWhite() const noexcept {
  return monochrome().red() <= kContrastThreshold ? RGB(255, 255, 255, 255) : RGB(0, 0, 0, 255);
}

}  // namespace qv
