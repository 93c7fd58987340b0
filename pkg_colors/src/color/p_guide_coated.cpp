#include "p_guide_coated.h"

namespace qv {

namespace {

// The rows in colour-table order; scripts/gen-guide-tables writes them.
constexpr ColorRow aGUIDE_COATED[] = {
#include "p_guide_coated_data.inc"
};

}  // namespace

const ColorTable& p_guide_coated() { return constantTable<aGUIDE_COATED>(); }

}  // namespace qv
