// A check of a text against the JSON grammar (RFC 8259), without building any value.
//
//   qv::isJsonText(" [1e400, \"\\ud800\"] ");  // true: the grammar bounds no number and pairs no surrogate
//   qv::isJsonText("{a: 1}");                  // false
#pragma once

#include <string_view>

namespace qv {

// True when `text` is one JSON value with optional white space around it, in well-formed UTF-8. Numbers
// of any size and escapes of lone surrogates are allowed, as the grammar allows them. Runs without
// recursion, so any depth of nesting is fine; its memory is one bit per open bracket.
bool isJsonText(std::string_view text);

}  // namespace qv
