// Operations on texts. Positions and lengths count UTF-16 code units; texts are UTF-8 std::strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

namespace StringExtension {

// Code units [start, end) of `text`; without `end`, to the end. An `end` above the length is reduced to it;
// a negative `start`, a `start` above the (reduced) end or a negative `end` throws qv::RangeError.
std::string getRange(std::string_view text, std::int64_t start,
                     std::optional<std::int64_t> end = std::nullopt);

// The part after the first occurrence of `pattern`, or the whole text when it does not occur.
std::string afterFirst(std::string_view text, std::string_view pattern);
// The part before the last occurrence of `pattern`, or the whole text when it does not occur.
std::string beforeLast(std::string_view text, std::string_view pattern);
// The part from the last occurrence of `pattern` on, pattern included, or the whole text.
std::string afterLastAndIncluding(std::string_view text, std::string_view pattern);

// True when both texts hold the same code units.
bool equals(std::string_view text, std::string_view other) noexcept;
// True when the lower-cased texts are equal.
bool equalsIgnoreCase(std::string_view text, std::string_view other);
// -1, 0 or 1: lower-cased code units compared in order, a proper prefix first.
int compareToIgnoreCase(std::string_view text, std::string_view other);

// stringSlice of the text.
std::string slice(std::string_view text, std::int64_t start, std::optional<std::int64_t> end = std::nullopt);

// "--" stays "--"; otherwise every "--" (left to right, no overlap) becomes one soft hyphen U+00AD.
std::string resolveSoftHyphen(std::string_view text);

// True when reInteger matches the whole text: an optionally signed run of ASCII digits.
bool isInteger(std::string_view text);

}  // namespace StringExtension

// A slice in which negative positions count from the end; never fails.
std::string stringSlice(std::string_view text, std::int64_t start,
                        std::optional<std::int64_t> end = std::nullopt);

}  // namespace qv
