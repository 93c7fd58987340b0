#include "pkg_core/src/text/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "pkg_core/src/exceptions/errors.h"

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

}  // namespace

Regex::Regex(std::string_view pattern) : Regex(pattern, Options{}) {}

Regex::Regex(std::string_view pattern, Options options) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  // DOLLAR_ENDONLY: "$" must not match before a final line feed. UTF: so that multi-line mode also breaks
  // lines at U+2028 and U+2029 (NEWLINE_ANY), and "." steps over whole characters. No UCP: "\d" stays ASCII.
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options.multiLine) {
    flags |= PCRE2_MULTILINE;
  } else {
    flags |= PCRE2_DOLLAR_ENDONLY;
  }
  if (!options.caseSensitive) flags |= PCRE2_CASELESS;

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, options.multiLine ? PCRE2_NEWLINE_ANY : PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                              &offset, context);
  pcre2_compile_context_free(context);
  if (impl_->code == nullptr) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error, buffer, sizeof buffer);
    throw FormatException("Invalid regular expression '" + pattern_ + "': " +
                          reinterpret_cast<const char*>(buffer));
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
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0,
                             md.data, matchContext());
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

std::vector<Regex::Match> Regex::allMatches(std::string_view subject) const {
  std::vector<Match> out;
  std::size_t from = 0;
  while (from <= subject.size()) {
    auto m = firstMatch(subject, from);
    if (!m) break;
    const std::size_t end = m->end();
    const bool empty = end == m->start();
    out.push_back(std::move(*m));
    if (!empty) {
      from = end;
      continue;
    }
    // An empty match steps over one whole character so the next search makes progress.
    from = end + 1;
    while (from < subject.size() && (static_cast<unsigned char>(subject[from]) & 0xC0) == 0x80) ++from;
  }
  return out;
}

}  // namespace qv
