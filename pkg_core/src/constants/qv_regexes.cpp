/*
 * Builds each shared pattern once, as a function-local static on first call.
 */
#include "qv_regexes.h"

namespace qv {

const Regex& reDouble() {
  static const Regex re(R"(([+-]?\d*\.?\d+(?:[eE][+-]?\d+)?))");
  return re;
}

const Regex& reInteger() {
  static const Regex re(R"(^[+-]?\d+$)");
  return re;
}

}  // namespace qv
