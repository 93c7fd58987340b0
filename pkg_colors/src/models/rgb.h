// RGB: an immutable colour of four 64-bit channels, and RGB::fromString, the reader of colour texts.
// Channels are stored as given; red, green and blue read clamped to 0..255, alpha reads as stored.
//
//   qv::RGB c = qv::RGB::fromString("rgb(100%, 50%, 0%)");   // red 255, green 128, blue 0, alpha 255
//   c.toString();                                             // "RGB(255, 128, 0)"
//   c.mostContrastingBlackOrWhite();                          // opaque black
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

class RGB {
 public:
  // Stores the four channels unchanged; nothing is clamped on the way in.
  constexpr RGB(std::int64_t red, std::int64_t green, std::int64_t blue, std::int64_t alpha) noexcept
      : alpha_(alpha), red_(red), green_(green), blue_(blue) {}

  // Reads a colour text: "transparent" (any case), a colour name or hex digits with or without "#", or a
  // list of channel values in parentheses ("rgb(255, 128, 0)", percentages allowed). Throws RangeError for
  // a list of exactly two values and for hex digits too short to hold three pairs (from HEX2RGB), and
  // UnsupportedError for a percentage that is not finite. Anything else unreadable gives 0 in its channel.
  static RGB fromString(std::string_view text);

  constexpr std::int64_t alpha() const noexcept { return alpha_; }
  constexpr std::int64_t red() const noexcept { return clamp(red_); }
  constexpr std::int64_t green() const noexcept { return clamp(green_); }
  constexpr std::int64_t blue() const noexcept { return clamp(blue_); }

  // Equal when the clamped red, green and blue and the raw alpha are equal.
  friend constexpr bool operator==(const RGB& a, const RGB& b) noexcept {
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue() && a.alpha() == b.alpha();
  }
  // The hashes of the four compared values, combined by exclusive or.
  std::size_t hashCode() const noexcept;

  // -1, 0 or 1, by clamped red, then green, then blue, then raw alpha.
  int compareTo(const RGB& other) const noexcept;
  // "RGB(" + toValues() + ")".
  std::string toString() const;
  // The clamped red, green and blue in decimal, joined by ", ", as in "255, 128, 0".
  std::string toValues() const;
  // The grey of the same raw alpha: trunc((red * 0.299 + green * 0.587) + blue * 0.114).
  RGB monochrome() const noexcept;
  // Opaque white when the grey of monochrome() is at most 160, otherwise opaque black.
  RGB mostContrastingBlackOrWhite() const noexcept;

 private:
  static constexpr std::int64_t clamp(std::int64_t v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

  std::int64_t alpha_;
  std::int64_t red_;
  std::int64_t green_;
  std::int64_t blue_;
};

}  // namespace qv

template <>
struct std::hash<qv::RGB> {
  std::size_t operator()(const qv::RGB& c) const noexcept { return c.hashCode(); }
};
