// Number reading for cell texts: pkg_core's integer and real reading (text::parseInt, text::parseDouble),
// failing with a FormatException that names the text.
//
//   qv::detail::readInteger("42") == 42                 // throws FormatException when not an integer
//   qv::detail::readNumber("2.5") == SerialNumber{2.5}  // integer when written as one, otherwise real
#pragma once

#include <cstdint>
#include <string_view>

#include "local_time.h"

namespace qv::detail {

// An integer as qv::text::parseInt reads it. Throws qv::FormatException naming the text otherwise.
std::int64_t readInteger(std::string_view text);

// An integer when the text reads as one, otherwise a real (qv::text::parseDouble). Throws
// qv::FormatException naming the text when it is neither.
SerialNumber readNumber(std::string_view text);

}  // namespace qv::detail
