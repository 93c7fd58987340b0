#include "color_table.h"

#include <algorithm>

#include "pkg_core/pkg_core.h"

namespace qv {

namespace {

// The smallest slot array. put() keeps two or more slots per key, so probe runs stay short.
constexpr std::size_t kMinSlots = 16;

}  // namespace

std::uint64_t ColorNameMap::hashName(std::string_view name) noexcept {
  // FNV-1a: names are short, so a simple byte loop beats anything with a set-up cost.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::size_t ColorNameMap::indexOf(std::string_view name, std::uint64_t hash) const noexcept {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return kNone;
    const std::size_t index = slot - 1;
    if (hashes_[index] == hash && entries_[index]->shortName() == name) return index;
  }
}

const std::string* ColorNameMap::find(std::string_view name, std::uint64_t hash) const noexcept {
  const std::size_t index = indexOf(name, hash);
  return index == kNone ? nullptr : &entries_[index]->hex();
}

void ColorNameMap::rehash(std::size_t slotCount) {
  std::vector<std::uint32_t> slots(slotCount, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    std::size_t i = static_cast<std::size_t>(hashes_[index]) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = static_cast<std::uint32_t>(index + 1);
  }
  slots_ = std::move(slots);
}

void ColorNameMap::reserve(std::size_t count) {
  entries_.reserve(count);
  hashes_.reserve(count);
  std::size_t slots = kMinSlots;
  while (slots < count * 2) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

void ColorNameMap::put(const ColorEntry& entry) {
  const std::uint64_t hash = hashName(entry.shortName());
  if (const std::size_t index = indexOf(entry.shortName(), hash); index != kNone) {
    // A repeated key keeps its place; the later value wins.
    entries_[index] = &entry;
    return;
  }
  if ((entries_.size() + 1) * 2 > slots_.size()) rehash(slots_.empty() ? kMinSlots : slots_.size() * 2);
  entries_.push_back(&entry);
  hashes_.push_back(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(entries_.size());
}

ColorTable::ColorTable(std::vector<ColorEntry> colors) : colors_(std::move(colors)) {
  ColorNameMap map;
  const std::size_t length = colors_.size();
  map.reserve(length);
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    if (colors_.size() != length) throw ConcurrentModificationError("ColorTable.colors");
    map.put(colors_[i]);
  }
  name2hex_ = std::move(map);
}

int compareByLongName(const ColorEntry& a, const ColorEntry& b) {
  const std::string& x = a.longName();
  const std::string& y = b.longName();
  // Table names are ASCII, where lower-casing maps byte to byte and code units are bytes. An ASCII character
  // lower-cases the same in any context, so an ASCII prefix decides alone; the first non-ASCII byte hands
  // the whole comparison to the full rule.
  const std::size_t n = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto cx = static_cast<unsigned char>(x[i]);
    const auto cy = static_cast<unsigned char>(y[i]);
    if ((cx | cy) >= 0x80) return StringExtension::compareToIgnoreCase(x, y);
    if (cx == cy) continue;
    const auto lx = static_cast<unsigned char>(text::asciiLower(x[i]));
    const auto ly = static_cast<unsigned char>(text::asciiLower(y[i]));
    if (lx != ly) return lx < ly ? -1 : 1;
  }
  // No character lower-cases to nothing, so a proper prefix stays one.
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

std::vector<ColorEntry> sortedEntries(std::span<const ColorRow> rows,
                                      int (*compare)(const ColorEntry&, const ColorEntry&)) {
  std::vector<ColorEntry> entries;
  entries.reserve(rows.size());
  for (const ColorRow& row : rows) {
    entries.emplace_back(row.hex, row.longName, row.shortName != nullptr ? row.shortName : row.longName);
  }
  const auto less = [compare](const ColorEntry& a, const ColorEntry& b) { return compare(a, b) < 0; };
  if (!std::is_sorted(entries.begin(), entries.end(), less)) std::sort(entries.begin(), entries.end(), less);
  return entries;
}

}  // namespace qv
