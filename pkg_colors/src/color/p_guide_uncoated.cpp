#include "p_guide_uncoated.h"

namespace qv {

namespace {

// The rows in colour-table order; scripts/gen-guide-tables writes them.
constexpr ColorRow aGUIDE_UNCOATED[] = {
#include "p_guide_uncoated_data.inc"
};

}  // namespace

const ColorTable& p_guide_uncoated() { return constantTable<aGUIDE_UNCOATED>(); }

}  // namespace qv
