#include "p_named.h"

namespace qv {

namespace {

// The rows in colour-table order; scripts/gen-named-colors writes them.
constexpr ColorRow aNAMED[] = {
#include "p_named_data.inc"
};

}  // namespace

const ColorTable& p_named() { return constantTable<aNAMED>(); }

}  // namespace qv
