// A compiled regular expression (PCRE2, 8-bit, UTF-8 subjects) with the ECMAScript behaviour the system
// relies on: "\d" is an ASCII digit and "\w" an ASCII letter, digit or "_"; "\s" is ECMAScript's white space
// and line terminators (U+00A0, U+FEFF and the space separators included); "\D", "\W" and "\S" match every
// other character, non-ASCII ones included, in classes too; "$" matches only at the very end unless
// multi-line; the line terminators are CR, LF, U+2028 and U+2029, each one alone (CR LF is two), so with
// multi-line "^" and
// "$" also match beside each of them, and "." matches any character but them. Matching never recurses on the
// stack.
//
//   qv::Regex re(R"(^[+-]?\d+$)");
//   re.hasMatch("12");                       // true
//   auto m = re.firstMatch("x 12");          // std::nullopt: anchored
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Regex {
 public:
  struct Options {
    bool multiLine = false;
    bool caseSensitive = true;
  };

  // One match: byte offsets into the subject. Group 0 is the whole match; an unset group has no value.
  struct Match {
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> groups;  // (start, end) byte offsets
    std::size_t start() const { return groups[0]->first; }
    std::size_t end() const { return groups[0]->second; }
    // The text of group `i` within `subject`, or none when the group did not take part.
    std::optional<std::string> group(std::string_view subject, std::size_t i) const;
  };

  // Compiles `pattern`; a pattern that does not compile throws qv::FormatException naming it.
  explicit Regex(std::string_view pattern);
  Regex(std::string_view pattern, Options options);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // True when the expression matches anywhere in `subject` (unless it is anchored).
  bool hasMatch(std::string_view subject) const;
  // The leftmost match starting at or after byte offset `from`, or none.
  std::optional<Match> firstMatch(std::string_view subject, std::size_t from = 0) const;

  const std::string& pattern() const noexcept { return pattern_; }

 private:
  struct Impl;
  std::string pattern_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv
