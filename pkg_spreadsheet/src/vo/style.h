// Style: the look of one cell (alignment, font and background colour, bold, italic), an immutable value
// compared by value. StyleRow: one row of a sheet's style table.
//
//   qv::Style s("left", "FF000000", "FFFF0000", false, false);
//   s == qv::Style::defaultStyle();          // false: the background differs
//   qv::StyleRow row(3);                     // three default styles, nothing allocated
//
// A Style is a small handle to an interned record: copies cost a pointer, equal values share one record,
// so equality and hashing compare that pointer. The records live until the process ends.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace qv {

class Style {
 public:
  // One of the five values, as listed by props().
  using Prop = std::variant<std::string, bool>;

  // A style of the five values in field order.
  Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold, bool italic);

  // The shared default: "left", "FF000000" on "FFFFFFFF", not bold, not italic.
  static const Style& defaultStyle();

  const std::string& align() const noexcept;
  const std::string& fontColor() const noexcept;
  const std::string& backgroundColor() const noexcept;
  bool bold() const noexcept;
  bool italic() const noexcept;

  // The five values in field order.
  std::vector<Prop> props() const;

  // "Style(align=left, fontColor=FF000000, backgroundColor=FFFFFFFF, bold=false, italic=false)".
  std::string toString() const;

  bool isDefault() const noexcept { return rep_ == defaultStyle().rep_; }
  friend bool operator==(const Style& a, const Style& b) noexcept { return a.rep_ == b.rep_; }
  std::size_t hash() const noexcept { return std::hash<const void*>()(rep_); }

  struct Rep;

 private:
  const Rep* rep_;
};

// One row of styles. Trailing default styles take no memory: a row holds an explicit prefix and a length,
// and every position past the prefix is Style::defaultStyle(). Reads and writes behave as on a plain list.
class StyleRow {
 public:
  StyleRow() = default;
  // `size` default styles.
  explicit StyleRow(std::size_t size) : size_(size) {}
  StyleRow(std::initializer_list<Style> styles);
  explicit StyleRow(const std::vector<Style>& styles);

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  // The style at `i`; the caller keeps i < size().
  const Style& operator[](std::size_t i) const noexcept {
    return i < explicit_.size() ? explicit_[i] : Style::defaultStyle();
  }
  // The style at `i`; throws qv::RangeError when i >= size().
  const Style& at(std::size_t i) const;
  // Replaces the style at `i`; throws qv::RangeError when i >= size().
  void set(std::size_t i, const Style& style);

  void push_back(const Style& style);
  // Cuts the row to `n` entries or pads it with default styles.
  void resize(std::size_t n);
  // Removes positions [first, last), clamped to the row.
  void erase(std::size_t first, std::size_t last);

  std::vector<Style> toVector() const;

  friend bool operator==(const StyleRow& a, const StyleRow& b);

 private:
  std::vector<Style> explicit_;  // positions [0, explicit_.size()); the rest of size_ is default
  std::size_t size_ = 0;
};

}  // namespace qv

template <>
struct std::hash<qv::Style> {
  std::size_t operator()(const qv::Style& s) const noexcept { return s.hash(); }
};
