#include "p_cmyk_uncoated.h"

namespace qv {

namespace {

// The rows in colour-table order, which is page-row order; scripts/gen-guide-tables writes them.
constexpr ColorRow aCMYK_UNCOATED[] = {
#include "p_cmyk_uncoated_data.inc"
};

}  // namespace

const ColorTable& p_cmyk_uncoated() { return constantTable<aCMYK_UNCOATED>(); }

}  // namespace qv
