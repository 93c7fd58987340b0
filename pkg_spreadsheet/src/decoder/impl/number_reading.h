// Number reading for cell texts: the platform's integer and real reading (pkg_core), with a copy-free path
// for the plain forms that fill almost every cell ("123", "-4", "2.5").
//
//   qv::detail::readInteger("42") == 42                 // throws FormatException when not an integer
//   qv::detail::readNumber("2.5") == SerialNumber{2.5}  // integer when written as one, otherwise real
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pkg_spreadsheet/src/decoder/impl/local_time.h"

namespace qv::detail {

// qv::text::parseInt of `text`.
std::optional<std::int64_t> tryReadInteger(std::string_view text);

// An integer as tryReadInteger reads it. Throws qv::FormatException naming the text otherwise.
std::int64_t readInteger(std::string_view text);

// An integer when the text reads as one, otherwise a real (qv::text::parseDouble). Throws
// qv::FormatException naming the text when it is neither.
SerialNumber readNumber(std::string_view text);

}  // namespace qv::detail
