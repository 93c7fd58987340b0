#include "p_cmyk_coated.h"

namespace qv {

namespace {

// The rows in colour-table order, which is page-row order but for page 98; scripts/gen-guide-tables
// writes them.
constexpr ColorRow aCMYK_COATED[] = {
#include "p_cmyk_coated_data.inc"
};

}  // namespace

const ColorTable& p_cmyk_coated() { return constantTable<aCMYK_COATED>(); }

}  // namespace qv
