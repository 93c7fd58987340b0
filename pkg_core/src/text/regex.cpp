#include "regex.h"

#include <algorithm>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "../exceptions/errors.h"

namespace qv {

struct Regex::Impl {
  pcre2_code* code = nullptr;
  ~Impl() { pcre2_code_free(code); }
};

namespace {

struct MatchData {
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* data;
};

// Backtracking over long subjects needs more than PCRE2's default 32 KiB JIT stack and 20 MiB heap;
// these limits let a 10 MB line match. The JIT stack reserves address space and grows on demand.
constexpr std::size_t kJitStackStart = 64 * 1024;
constexpr std::size_t kJitStackMax = 512 * 1024 * 1024;
constexpr std::uint32_t kHeapLimitKiB = 1024 * 1024;

struct MatchContext {
  MatchContext()
      : context(pcre2_match_context_create(nullptr)),
        jitStack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
    pcre2_set_heap_limit(context, kHeapLimitKiB);
    if (jitStack != nullptr) pcre2_jit_stack_assign(context, nullptr, jitStack);
  }
  ~MatchContext() {
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
  }
  MatchContext(const MatchContext&) = delete;
  MatchContext& operator=(const MatchContext&) = delete;
  pcre2_match_context* context;
  pcre2_jit_stack* jitStack;
};

pcre2_match_context* matchContext() {
  thread_local MatchContext mc;
  return mc.context;
}

// ECMAScript's line terminators, each one alone: CR LF is two of them, and VT, FF and NEL are none.
// PCRE2 has no newline convention for exactly this set, so "." and the multi-line anchors are written
// out with it.
constexpr std::string_view kNotTerminator = R"([^\n\r\x{2028}\x{2029}])";

// Where PCRE2 sees `[:`, `[.` or `[=` inside a class: the offset just after its closing `:]` (or `.]`, `=]`),
// or 0 when it is no POSIX class name and the `[` is an ordinary member. Mirrors PCRE2's own check.
std::size_t posixClassEnd(std::string_view p, std::size_t open) {
  const char terminator = p[open + 1];
  for (std::size_t i = open + 2; i < p.size(); ++i) {
    const char next = i + 1 < p.size() ? p[i + 1] : '\0';
    if (p[i] == '\\' && (next == ']' || next == '\\')) {
      ++i;
    } else if ((p[i] == '[' && next == terminator) || p[i] == ']') {
      return 0;
    } else if (p[i] == terminator && next == ']') {
      return i + 2;
    }
  }
  return 0;
}

// ECMAScript's white space and line terminators, which \s matches: PCRE2's own \s (tab, LF, VT, FF, CR,
// space; ASCII only without UCP) and these. None of them has a letter case, so neither this set nor its
// complement changes under case-insensitive matching.
constexpr std::string_view kMoreSpace =
    R"(\x{a0}\x{1680}\x{2000}-\x{200a}\x{2028}\x{2029}\x{202f}\x{205f}\x{3000}\x{feff})";

// Every code point outside that set, as class members. They start and end with \d, a subset of them, so
// that a "-" beside them means what it means beside PCRE2's own \S.
constexpr std::string_view kNotSpaceMembers =
    R"(\d\x00-\x08\x0e-\x1f\x21-\x9f\x{a1}-\x{167f}\x{1681}-\x{1fff}\x{200b}-\x{2027}\x{202a}-\x{202e})"
    R"(\x{2030}-\x{205e}\x{2060}-\x{2fff}\x{3001}-\x{fefe}\x{ff00}-\x{10ffff}\d)";

// What the escape of `letter` (after a backslash) becomes outside a class, or nothing when it stays as
// written. PCRE2's JIT with PCRE2_MATCH_INVALID_UTF (10.42) lets the bare \D, \W and \S match no character
// past ASCII, while their class forms match correctly: each becomes a class. \d and \w are ASCII in
// ECMAScript as in PCRE2 without UCP.
std::string classEscapeOutside(char letter) {
  switch (letter) {
    case 'D':
      return R"([^\d])";
    case 'W':
      return R"([^\w])";
    case 's':
      return "[\\s" + std::string(kMoreSpace) + "]";
    case 'S':
      return "[^\\s" + std::string(kMoreSpace) + "]";
    default:
      return {};
  }
}

// The members that the escape of `letter` becomes inside a class, or nothing when it stays as written. A
// negated class complements them as a whole, so "[^\S]" is white space.
std::string classEscapeInside(char letter) {
  switch (letter) {
    case 's':
      return "\\s" + std::string(kMoreSpace) + "\\s";
    case 'S':
      return std::string(kNotSpaceMembers);
    default:
      return {};
  }
}

// The offset just after the escape whose backslash is at `i` in `p`. A quoted run "\Q...\E" is taken whole
// (to the end of the pattern when no "\E" closes it), "\cX" with its one character, which may be any
// printable one, and any other escape with its letter; a lone backslash at the end ends there.
std::size_t escapeEnd(std::string_view p, std::size_t i) {
  const std::size_t next = i + 1;
  if (next < p.size() && p[next] == 'Q') {
    const std::size_t e = p.find("\\E", next + 1);
    return e == std::string_view::npos ? p.size() : e + 2;
  }
  return std::min(p.size(), i + (next < p.size() && p[next] == 'c' ? 3 : 2));
}

// Appends the character class that opens at `open` in `p` to `out`, with \s and \S inside it written out,
// and returns the offset just after it. The class ends as PCRE2 reads it: a "]" right after "[" or "[^" is
// a member; escapes, \Q...\E and POSIX class names are stepped over whole.
std::size_t appendClass(std::string& out, std::string_view p, std::size_t open) {
  const std::size_t n = p.size();
  std::size_t i = open + 1;
  if (i < n && p[i] == '^') ++i;
  if (i < n && p[i] == ']') ++i;
  out.append(p.substr(open, i - open));
  while (i < n) {
    const char c = p[i];
    std::size_t next = i + 1;
    if (c == ']') {
      out += c;
      return next;
    }
    if (c == '\\') {
      const std::string members = next < n ? classEscapeInside(p[next]) : std::string();
      if (!members.empty()) {
        out += members;
        i = next + 1;
        continue;
      }
      next = escapeEnd(p, i);
    } else if (c == '[' && next < n && (p[next] == ':' || p[next] == '.' || p[next] == '=')) {
      const std::size_t e = posixClassEnd(p, i);
      next = e == 0 ? next : e;
    }
    out.append(p.substr(i, next - i));
    i = next;
  }
  return n;
}

// `pattern` with ECMAScript's meaning where PCRE2's differs: "." matches no line terminator; in multi-line
// mode "^" and "$" match at the ends of the text and beside each terminator; \s is ECMAScript's white space
// and \D, \W and \S match every character outside \d, \w and \s. Escapes, quoted runs and comments stay as
// they are.
std::string withEcmaSyntax(std::string_view p, bool multiLine) {
  std::string out;
  out.reserve(p.size() + 16);
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    std::size_t next = i + 1;
    if (c == '\\') {
      const std::string replacement = next < p.size() ? classEscapeOutside(p[next]) : std::string();
      if (!replacement.empty()) {
        out += replacement;
        i = next + 1;
        continue;
      }
      next = escapeEnd(p, i);
    } else if (c == '[') {
      i = appendClass(out, p, i);
      continue;
    } else if (c == '(' && p.substr(i, 3) == "(?#") {
      const std::size_t e = p.find(')', i);
      next = e == std::string_view::npos ? p.size() : e + 1;
    } else if (c == '(' && p.substr(i, 3) == "(?^") {
      next = i + 3;  // PCRE2's option reset, no anchor
    } else if (c == '.') {
      out += kNotTerminator;
      i = next;
      continue;
    } else if (multiLine && c == '^') {
      out.append("(?<!").append(kNotTerminator).append(")");
      i = next;
      continue;
    } else if (multiLine && c == '$') {
      out.append("(?!").append(kNotTerminator).append(")");
      i = next;
      continue;
    }
    out.append(p.substr(i, next - i));
    i = next;
  }
  return out;
}

}  // namespace

Regex::Regex(std::string_view pattern) : Regex(pattern, Options{}) {}

Regex::Regex(std::string_view pattern, Options options) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  // DOLLAR_ENDONLY: "$" must not match before a final line feed. UTF: "." steps over whole characters.
  // No UCP: "\d" stays ASCII. Multi-line mode is the rewritten anchors, not PCRE2's, whose newline
  // conventions differ from ECMAScript's.
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY;
  if (!options.caseSensitive) flags |= PCRE2_CASELESS;

  const std::string compiled = withEcmaSyntax(pattern, options.multiLine);
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(compiled.data()), compiled.size(), flags, &error,
                              &offset, context);
  pcre2_compile_context_free(context);
  if (impl_->code == nullptr) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error, buffer, sizeof buffer);
    throw FormatException("Invalid regular expression '" + pattern_ +
                          "': " + reinterpret_cast<const char*>(buffer));
  }
  // The JIT runs without recursion on the machine stack and is much faster; fall back silently when the
  // platform has none.
  pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<std::string> Regex::Match::group(std::string_view subject, std::size_t i) const {
  if (i >= groups.size() || !groups[i]) return std::nullopt;
  return std::string(subject.substr(groups[i]->first, groups[i]->second - groups[i]->first));
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view subject, std::size_t from) const {
  if (from > subject.size()) return std::nullopt;
  MatchData md(impl_->code);
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from,
                             0, md.data, matchContext());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(rc, buffer, sizeof buffer);
    throw StateError(std::string("Regular expression failed: ") + reinterpret_cast<const char*>(buffer));
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
  std::uint32_t count = 0;
  pcre2_pattern_info(impl_->code, PCRE2_INFO_CAPTURECOUNT, &count);
  Match m;
  m.groups.resize(count + 1);
  for (std::uint32_t g = 0; g <= count && g < static_cast<std::uint32_t>(rc); ++g) {
    if (ov[2 * g] != PCRE2_UNSET) m.groups[g] = std::make_pair(ov[2 * g], ov[2 * g + 1]);
  }
  return m;
}

bool Regex::hasMatch(std::string_view subject) const { return firstMatch(subject).has_value(); }

}  // namespace qv
