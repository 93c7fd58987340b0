// Test and bench support: a ZIP archive built in memory from named members, the shape of every office
// workbook.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::testing {

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive holding `members` in order, deflated (or stored when `store`).
std::string zipBytes(const Members& members, bool store = false);

}  // namespace qv::testing
