/*
 * Interns each distinct combination of the five style values in one process-wide pool, so a Style
 * is just a pointer to a shared record and equal styles share that pointer. StyleRow stores an
 * explicit prefix, padded with defaults where needed, plus a length. The prefix grows only when a
 * non-default style lands past its end, and operator[] answers the default for every later
 * position. Each editing method keeps this split consistent.
 */
#include "style.h"

#include <mutex>
#include <unordered_set>

#include "pkg_core/pkg_core.h"

namespace qv {

struct Style::Rep {
  std::string align;
  std::string fontColor;
  std::string backgroundColor;
  bool bold;
  bool italic;

  bool operator==(const Rep&) const = default;
};

namespace {

// Combines the three string hashes with the usual hash-combine step. Equal records must hash
// equally, because the pool finds an existing record through this hash together with Rep's
// field-by-field equality.
struct RepHash {
  std::size_t operator()(const Style::Rep& r) const noexcept {
    std::hash<std::string> h;
    std::size_t seed = h(r.align);
    auto mix = [&seed](std::size_t v) { seed ^= v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(h(r.fontColor));
    mix(h(r.backgroundColor));
    // Packs the two flags into one value from 0 to 3, so each combination of bold and italic mixes
    // in differently.
    mix(static_cast<std::size_t>(r.bold) * 2 + static_cast<std::size_t>(r.italic));
    return seed;
  }
};

// Every distinct style ever made; nodes of an unordered_set never move, so handles stay valid.
struct Pool {
  std::mutex mutex;
  std::unordered_set<Style::Rep, RepHash> reps;
};

Pool& pool() {
  // The pool is allocated once and never destroyed, so no static destructor can free records that
  // other statics still point to during shutdown.
  static Pool* p = new Pool();  // never released: handles may be used until the process ends
  return *p;
}

// Returns the address of the pooled record equal to `rep`. insert keeps the existing node when one
// compares equal, so a second Style with the same five values gets the same pointer. The mutex
// serialises lookups and inserts from different threads.
const Style::Rep* intern(Style::Rep rep) {
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  return &*p.reps.insert(std::move(rep)).first;
}

}  // namespace

Style::Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold, bool italic)
    : rep_(intern(Rep{std::move(align), std::move(fontColor), std::move(backgroundColor), bold, italic})) {}

const Style& Style::defaultStyle() {
  static const Style s("left", "FF000000", "FFFFFFFF", false, false);
  return s;
}

const std::string& Style::align() const noexcept { return rep_->align; }
const std::string& Style::fontColor() const noexcept { return rep_->fontColor; }
const std::string& Style::backgroundColor() const noexcept { return rep_->backgroundColor; }
bool Style::bold() const noexcept { return rep_->bold; }
bool Style::italic() const noexcept { return rep_->italic; }

std::vector<Style::Prop> Style::props() const {
  return {rep_->align, rep_->fontColor, rep_->backgroundColor, rep_->bold, rep_->italic};
}

std::string Style::toString() const {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return "Style(align=" + rep_->align + ", fontColor=" + rep_->fontColor +
         ", backgroundColor=" + rep_->backgroundColor + ", bold=" + b(rep_->bold) +
         ", italic=" + b(rep_->italic) + ")";
}

StyleRow::StyleRow(std::initializer_list<Style> styles) {
  for (const Style& s : styles) push_back(s);
}

StyleRow::StyleRow(const std::vector<Style>& styles) {
  for (const Style& s : styles) push_back(s);
}

const Style& StyleRow::at(std::size_t i) const {
  if (i >= size_) {
    throw RangeError("Index out of range: index should be less than " + std::to_string(size_) + ": " +
                     std::to_string(i));
  }
  return (*this)[i];
}

void StyleRow::set(std::size_t i, const Style& style) {
  if (i >= size_) {
    throw RangeError("Index out of range: index should be less than " + std::to_string(size_) + ": " +
                     std::to_string(i));
  }
  // A position inside the prefix is overwritten, even with the default. Past the prefix a default
  // needs no storage, so only a non-default style pads the prefix up to `i`. For example, with
  // size 5 and a prefix of 1, set(3, red) makes the prefix [old, default, default, red].
  if (i < explicit_.size()) {
    explicit_[i] = style;
  } else if (!style.isDefault()) {
    explicit_.resize(i, Style::defaultStyle());
    explicit_.push_back(style);
  }
}

// A default style only lengthens the row. A non-default one first pads the prefix with defaults up
// to the current length, so that it lands at position size_.
void StyleRow::push_back(const Style& style) {
  if (!style.isDefault()) {
    explicit_.resize(size_, Style::defaultStyle());
    explicit_.push_back(style);
  }
  ++size_;
}

void StyleRow::resize(std::size_t n) {
  // Growing leaves the prefix alone, because new positions read as default anyway; only a cut
  // below the prefix's end shortens it.
  if (n < explicit_.size()) explicit_.resize(n, Style::defaultStyle());
  size_ = n;
}

void StyleRow::erase(std::size_t first, std::size_t last) {
  if (last > size_) last = size_;
  if (first >= last) return;
  // When the range reaches the prefix's end, everything in the prefix from `first` on is removed,
  // so truncating is enough. For example, a prefix of 4 in a row of 10 and erase(2, 6) leave a
  // prefix of 2 and a size of 6. A range lying wholly past the prefix changes only the length.
  if (first < explicit_.size()) {
    if (last >= explicit_.size()) {
      explicit_.resize(first, Style::defaultStyle());
    } else {
      explicit_.erase(explicit_.begin() + static_cast<std::ptrdiff_t>(first),
                      explicit_.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  size_ -= last - first;
}

std::vector<Style> StyleRow::toVector() const {
  std::vector<Style> out;
  out.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) out.push_back((*this)[i]);
  return out;
}

// Compares position by position through operator[], so two rows whose prefixes differ only by
// trailing explicit defaults still compare equal.
bool operator==(const StyleRow& a, const StyleRow& b) {
  if (a.size_ != b.size_) return false;
  for (std::size_t i = 0; i < a.size_; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace qv
