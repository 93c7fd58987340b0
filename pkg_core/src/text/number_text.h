// Reading whole and real numbers from texts, and the text form of a real number; written once here so that
// the merge, the colour parser and the spreadsheet cells agree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::text {

// Integer reading: optional trim-space around, an optional "+" or "-", then decimal digits or "0x"/"0X" and
// hex digits. None when the text has another form or the value does not fit int64.
std::optional<std::int64_t> parseInt(std::string_view s);

// Integer reading in a given radix (2..36) of digits only (an optional sign, no "0x", no white space).
std::optional<std::int64_t> parseIntRadix(std::string_view s, int radix);

// Real reading: optional trim-space around, an optional sign, then digits with an optional "." (digits may
// be missing on one side, not both) and an optional exponent, or "NaN" / "Infinity". None otherwise.
std::optional<double> parseDouble(std::string_view s);

// The text form of a real: shortest round-trip digits, always with a point ("5.0", "0.25"); exponent form
// "1e+21" / "1e-7" outside 1e-6 <= |x| < 1e21; "0.0", "-0.0", "NaN", "Infinity", "-Infinity".
std::string doubleToString(double x);

}  // namespace qv::text
