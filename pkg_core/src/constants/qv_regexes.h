// The shared regular expressions, each compiled once on first use.
#pragma once

#include "../text/regex.h"

namespace qv {

// ([+-]?\d*\.?\d+(?:[eE][+-]?\d+)?): a signed decimal number anywhere in a text, as group 1.
const Regex& reDouble();
// ^[+-]?\d+$: a whole text of an optionally signed run of digits.
const Regex& reInteger();

}  // namespace qv
