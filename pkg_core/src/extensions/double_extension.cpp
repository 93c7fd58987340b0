#include "double_extension.h"

#include <cmath>

namespace qv::DoubleExtension {

std::int64_t toInt8(double x) noexcept {
  if (!std::isfinite(x)) return 0;
  const double rounded = std::round(x * 255.0);  // halfway rounds away from zero
  // fmod keeps the low 8 bits for any finite magnitude without an out-of-range integer conversion.
  double low = std::fmod(rounded, 256.0);
  if (low < 0) low += 256.0;
  return static_cast<std::int64_t>(low);
}

}  // namespace qv::DoubleExtension
