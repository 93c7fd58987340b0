// Fuzz target for RGB::fromString. Any input either gives a colour or fails with the one error its form
// allows: RangeError for a list of exactly two values or for hex digits too short to hold three pairs,
// UnsupportedError for a percentage that is not finite. Anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pkg_colors/pkg_colors.h"
#include "pkg_core/pkg_core.h"

namespace {

// The channel list or the one-part text that fromString reads, as its grammar cuts it out.
std::string_view innerText(std::string_view text) {
  if (const std::size_t open = text.find('('); open != std::string_view::npos) text = text.substr(open + 1);
  if (const std::size_t close = text.find(')'); close != std::string_view::npos) text = text.substr(0, close);
  return text;
}

std::size_t partCount(std::string_view s) {
  std::size_t n = 1;
  for (char c : s) n += c == ',';
  return n;
}

bool mayFailWithRangeError(std::string_view text) {
  const std::string_view s = innerText(text);
  const std::size_t parts = partCount(s);
  if (parts == 2) return true;
  if (parts != 1) return false;
  std::string_view name = s;
  if (!name.empty() && name.front() == '#') name.remove_prefix(1);
  return name != "null" && qv::name2hex(name).empty() && qv::text::utf16Length(qv::shortHex(name)) < 4;
}

bool mayFailWithUnsupportedError(std::string_view text) {
  const std::string_view s = innerText(text);
  return partCount(s) >= 3 && s.find('%') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const qv::RGB c = qv::RGB::fromString(text);
    if (c.alpha() != 255 && c.alpha() != 0) std::abort();
    // The text form reads back as the same colour.
    if (c.alpha() == 255 && !(qv::RGB::fromString("rgb(" + c.toValues() + ")") == c)) std::abort();
  } catch (const qv::RangeError&) {
    if (!mayFailWithRangeError(text)) std::abort();
  } catch (const qv::UnsupportedError&) {
    if (!mayFailWithUnsupportedError(text)) std::abort();
  }
  return 0;
}
