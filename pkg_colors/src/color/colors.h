// The colour-name lookup and the hex colour texts.
//
// aCOLORS() holds the six colour tables in lookup order: named, spot coated, spot uncoated, process coated,
// process uncoated, RAL. The first name2table or name2hex call builds all six; later calls only probe.
//
//   qv::name2hex("RAL 5015");   // "2271B3"
//   qv::name2hex("nosuch");     // ""
//   qv::HEX2RGB("#FF8000");     // red 255, green 128, blue 0, alpha 255
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "../models/rgb.h"
#include "../vo/color_table.h"
#include "p_cmyk_coated.h"
#include "p_cmyk_uncoated.h"
#include "p_guide_coated.h"
#include "p_guide_uncoated.h"
#include "p_named.h"
#include "p_ral.h"

namespace qv {

// The six process-wide tables in lookup order; the first call builds every table that is not built yet.
const std::array<const ColorTable*, 6>& aCOLORS();

// The first table of aCOLORS whose name2hex has the key `name` (exact, case-sensitive), or nullptr.
const ColorTable* name2table(std::string_view name);

// The hex text of the colour with short name `name`, or the empty text when no table has it.
std::string name2hex(std::string_view name);

// An opaque RGB from hex digits: "null" gives opaque black; otherwise shortHex(text) is read as three
// base-16 pairs, a pair that does not read giving 0. A result of shortHex that is not six characters long
// is logged on the logger "Colors" (info), and one shorter than four throws RangeError after that.
RGB HEX2RGB(std::string_view text);

// "transparent" for any case of "transparent"; otherwise the last six characters of the upper-cased part
// after the first "#" (of the whole text when it has none), or all of it when it is shorter.
std::string shortHex(std::string_view text);

namespace detail {
// True when `text` lower-cased is "transparent".
bool isTransparent(std::string_view text) noexcept;
}  // namespace detail

}  // namespace qv
