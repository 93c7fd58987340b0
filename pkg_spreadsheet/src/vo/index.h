// Index: the two label maps of a sheet, row labels (each row's first cell) and column labels (the header
// row's cells), each mapping a text to its position.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qv {

class Index {
 public:
  using Map = std::unordered_map<std::string, std::int64_t>;

  Map rows;     // first cell of each row -> row number
  Map columns;  // header cell -> column number

  // Empties both maps.
  void clear();

  friend bool operator==(const Index&, const Index&) = default;
};

}  // namespace qv
