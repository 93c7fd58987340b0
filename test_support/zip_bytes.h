// Test, bench and fuzz support: a ZIP archive built in memory from named members, the shape of every office
// workbook.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive holding `members` in order, deflated (or stored when `store`), each with its CRC. Names are
// written as UTF-8; throws std::runtime_error when libzip refuses a member (a repeated name, a name that is
// not UTF-8).
std::string zipBytes(const Members& members, bool store = false);

}  // namespace qv::test
