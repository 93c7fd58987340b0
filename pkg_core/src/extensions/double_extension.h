// Mapping a colour channel from 0..1 to one byte.
#pragma once

#include <cstdint>

namespace qv::DoubleExtension {

// x * 255 rounded half away from zero, kept modulo 256 (so 1.002 gives 0 and -0.002 gives 255).
// NaN and infinities give 0.
std::int64_t toInt8(double x) noexcept;

}  // namespace qv::DoubleExtension
