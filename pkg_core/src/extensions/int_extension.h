// Reading a size written with a unit letter ("1.5 KB", "2 KiB") as a whole number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv::IntExtension {

// The number before the unit times 1000^k or 1024^k (k from the letter B K M G T P E Z Y; base 1024 when the
// rest of the text holds an "i"), truncated toward zero. None when there is no number, no unit letter, or
// the product is not finite or does not fit int64.
std::optional<std::int64_t> tryParseBytes(std::string_view text);

}  // namespace qv::IntExtension
