// ColorEntry: one named colour of a colour table, three immutable texts read through getters:
// hex() (six upper-case hex digits, no "#"), shortName() (the lookup key) and longName() (the sort key).
//
//   qv::ColorEntry e("FCFAF1", "P 001-01 U", "P 1-1 U");   // hex, long name, short name
//   e.shortName();                                          // "P 1-1 U"
#pragma once

#include <string>

namespace qv {

class ColorEntry {
 public:
  // Stores the three texts unchanged; nothing is validated. The order is hex, long name, short name.
  ColorEntry(std::string hex, std::string longName, std::string shortName)
      : hex_(std::move(hex)), shortName_(std::move(shortName)), longName_(std::move(longName)) {}

  const std::string& hex() const noexcept { return hex_; }
  const std::string& shortName() const noexcept { return shortName_; }
  const std::string& longName() const noexcept { return longName_; }

 private:
  // Not const, so that entries can be moved while a list is sorted; no member function changes them.
  std::string hex_;
  std::string shortName_;
  std::string longName_;
};

}  // namespace qv
