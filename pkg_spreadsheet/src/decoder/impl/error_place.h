// Where a decoding error happened: the error in flight rethrown with its place appended to its message.
//
//   try { ... } catch (const qv::Error&) { qv::detail::rethrowWithPlace("member 'content.xml', cell B7"); }
#pragma once

#include <cstdint>
#include <string>

namespace qv::detail {

// Rethrows the error in flight. A FormatException (a LimitExceeded among them) or RangeError comes back as
// the same type with " (" + place + ")" appended to its message. A StateError keeps its fixed message ("No
// element") and takes `place` in front of the place it carries: "member 'm', sheet 'S', cell A1, element
// 'v'". Any other error (a BudgetExceeded names its place already) passes unchanged. Call only from a catch
// block.
[[noreturn]] void rethrowWithPlace(const std::string& place);

// The name of the cell at `column` and `row` (both from 1), such as "B7".
std::string cellName(std::int64_t column, std::int64_t row);

}  // namespace qv::detail
