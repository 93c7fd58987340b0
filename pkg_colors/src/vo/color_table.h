// ColorTable: one colour table, its entries in colour-table order and an insertion-ordered map from short
// name to hex text. compareByLongName is the colour-table order.
//
//   qv::ColorTable t(std::move(entries));      // entries already sorted with compareByLongName
//   const std::string* hex = t.name2hex().find("RAL 1000");
//   for (const auto [name, hex] : t.name2hex()) { ... }    // in list order
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "color_entry.h"

namespace qv {

// A read-only, insertion-ordered hash map from short name to hex text. It refers to the entries of its
// table rather than copying their texts. Lookups can take a hash computed once with hashName(), so that one
// name is probed against several tables at the price of one hash.
class ColorNameMap {
 public:
  // Iterates the keys and values in insertion order as pairs of references: {short name, hex}.
  class const_iterator {
   public:
    using value_type = std::pair<const std::string&, const std::string&>;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    value_type operator*() const { return {(*it_)->shortName(), (*it_)->hex()}; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++it_;
      return old;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    friend class ColorNameMap;
    explicit const_iterator(std::vector<const ColorEntry*>::const_iterator it) : it_(it) {}
    std::vector<const ColorEntry*>::const_iterator it_;
  };

  ColorNameMap() = default;

  // The hash that find(name, hash) expects for `name`.
  static std::uint64_t hashName(std::string_view name) noexcept;

  // The hex text stored under `name`, or nullptr when the key is missing. The pointer stays valid for the
  // life of the table.
  const std::string* find(std::string_view name) const noexcept { return find(name, hashName(name)); }
  const std::string* find(std::string_view name, std::uint64_t hash) const noexcept;
  bool contains(std::string_view name) const noexcept { return find(name) != nullptr; }

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  const_iterator begin() const noexcept { return const_iterator(entries_.begin()); }
  const_iterator end() const noexcept { return const_iterator(entries_.end()); }

 private:
  friend class ColorTable;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Room for `count` keys without growing.
  void reserve(std::size_t count);
  // Puts the entry's short name with its hex; an existing key keeps its place and takes the new value.
  void put(const ColorEntry& entry);
  // Re-enters every key into `slotCount` slots, a power of two.
  void rehash(std::size_t slotCount);
  std::size_t indexOf(std::string_view name, std::uint64_t hash) const noexcept;

  std::vector<const ColorEntry*> entries_;  // the entry holding each key's value, in insertion order
  std::vector<std::uint64_t> hashes_;       // hash of each key
  std::vector<std::uint32_t> slots_;        // open addressing: 0 is empty, else index + 1 into entries_
};

class ColorTable {
 public:
  // Takes the list itself (moved in, no copy) and builds name2hex from it in list order. Does not sort.
  // Throws ConcurrentModificationError if the list's length changes while the map is built.
  explicit ColorTable(std::vector<ColorEntry> colors);
  // The map refers into the list, which a copy would not share.
  ColorTable(const ColorTable&) = delete;
  ColorTable& operator=(const ColorTable&) = delete;
  ColorTable(ColorTable&&) noexcept = default;
  ColorTable& operator=(ColorTable&&) noexcept = default;

  // The entries, in the order the table was built with.
  const std::vector<ColorEntry>& colors() const noexcept { return colors_; }
  // Short name -> hex text, one key per entry, in list order.
  const ColorNameMap& name2hex() const noexcept { return name2hex_; }

 private:
  std::vector<ColorEntry> colors_;
  ColorNameMap name2hex_;
};

// The colour-table order: -1, 0 or 1 from the lower-cased long names compared code unit by code unit, a
// proper prefix first. Case is ignored, so "AliceBlue" sorts before "aquamarine1".
int compareByLongName(const ColorEntry& a, const ColorEntry& b);

// One row of a constant colour table as the program holds it. A row without a short name uses its long name
// for both.
struct ColorRow {
  const char* hex;
  const char* longName;
  const char* shortName = nullptr;
};

// The rows as entries, sorted by `compare`. Rows that already stand in that order are only checked, so a
// table written in order costs one comparison per entry to build.
std::vector<ColorEntry> sortedEntries(std::span<const ColorRow> rows,
                                      int (*compare)(const ColorEntry&,
                                                     const ColorEntry&) = compareByLongName);

// The process-wide table over a constant row list: built on the first call from sortedEntries(rows), then
// kept for the process; every call returns the same table. Each row list has a table of its own, so a
// table unit is its rows plus one line:
//
//   namespace { constexpr ColorRow aRAL[] = {{"BEBD7F", "RAL 1000"}, ...}; }
//   const ColorTable& p_ral() { return constantTable<aRAL>(); }
template <const auto& rows>
const ColorTable& constantTable() {
  static const ColorTable table(sortedEntries(rows));
  return table;
}

}  // namespace qv
