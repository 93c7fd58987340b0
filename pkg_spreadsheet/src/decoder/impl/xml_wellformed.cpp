#include "xml_wellformed.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "pkg_core/pkg_core.h"

namespace qv::detail {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Bytes tested per step of the text check's fast path: enough for the compiler to vectorise the test and
// to spread the cost of folding its lanes.
constexpr std::size_t kTextBlock = 64;

// Attributes of one start tag compared pairwise; a tag with more goes through a hash set instead.
constexpr std::size_t kPairwiseAttributes = 16;

// At most this many bytes of a faulty reference are quoted in the error.
constexpr std::size_t kQuotedReference = 32;

[[noreturn]] void refuse(std::string_view member, const std::string& what, std::size_t offset) {
  throwInvalidXml(member, what + " at offset " + std::to_string(offset));
}

std::string hex4(std::uint32_t code) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(code >> shift) & 0xF]);
  return out;
}

// XML 1.0's Char production.
bool isXmlChar(std::uint32_t code) {
  if (code < 0x20) return code == 0x9 || code == 0xA || code == 0xD;
  if (code <= 0xD7FF) return true;
  if (code < 0xE000) return false;
  if (code <= 0xFFFD) return true;
  return code >= 0x10000 && code <= 0x10FFFF;
}

// What one pass over a member's bytes finds.
struct TextCheck {
  bool validUtf8 = true;
  std::size_t nonXmlChar = kNone;  // the offset of the first character outside XML's Char production
  std::uint32_t code = 0;          // that character
};

// Checks the characters of [from, to) one at a time; `to` is at most `size`. Returns false at the first
// byte that starts no strict UTF-8 sequence (an overlong form, a surrogate, past U+10FFFF, a bad or missing
// continuation byte). Outside XML's Char production, in valid UTF-8, are the C0 controls other than tab,
// line feed and carriage return, and U+FFFE and U+FFFF (EF BF BE and EF BF BF); the first is recorded.
// Returns the offset just after the last whole character through `next`, which may pass `to`.
bool checkCharacters(const unsigned char* p, std::size_t from, std::size_t to, std::size_t size,
                     std::size_t& next, TextCheck& check) {
  std::size_t i = from;
  while (i < to) {
    const unsigned c = p[i];
    if (c < 0x80) {
      if (c < 0x20 && !isXmlChar(c) && check.nonXmlChar == kNone) {
        check.nonXmlChar = i;
        check.code = c;
      }
      ++i;
      continue;
    }
    // text::utf8SequenceLength, written out: through the shared helper this function compiles to about 5 %
    // more instructions on plain markup, which every member's bytes pass through. The bounds of the second
    // byte depend on the lead byte; later bytes are 80 to BF.
    std::size_t length;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (size - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    if (c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE && check.nonXmlChar == kNone) {
      check.nonXmlChar = i;
      check.code = 0xFF00u | (0xC0u + (p[i + 2] & 0x3Fu));
    }
    i += length;
  }
  next = i;
  return true;
}

// True when the kTextBlock bytes at `p` are all printable ASCII (0x20 to 0x7F): the largest of the bytes
// less 0x20, with wrap-around, is below 0x60. One subtraction and one unsigned maximum per byte, which
// compilers turn into a few vector instructions per 16 bytes.
bool isPrintableAsciiBlock(const unsigned char* p) {
  unsigned char top = 0;
  for (std::size_t k = 0; k < kTextBlock; ++k) {
    const auto shifted = static_cast<unsigned char>(p[k] - 0x20);
    top = shifted > top ? shifted : top;
  }
  return top < 0x60;
}

// True when the kTextBlock bytes at `p` are all printable ASCII, tab, line feed or carriage return: the
// second test for a block that fails the first, so that text with line ends stays on the fast path.
bool isPlainTextBlock(const unsigned char* p) {
  unsigned char other = 0;
  for (std::size_t k = 0; k < kTextBlock; ++k) {
    const unsigned char c = p[k];
    other |= static_cast<unsigned char>((static_cast<signed char>(c) < 0x20) & (c != '\t') & (c != '\n') &
                                        (c != '\r'));
  }
  return other == 0;
}

// One pass over a member's bytes that checks both strict UTF-8 and XML's Char production. Blocks of plain
// text are passed by the vectorised tests above; any other block is checked character by character. The
// whole text is always checked for UTF-8, so that invalid UTF-8 is reported wherever it is, before a
// character that XML does not allow.
TextCheck checkText(const unsigned char* p, std::size_t size) {
  TextCheck check;
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= kTextBlock && (isPrintableAsciiBlock(p + i) || isPlainTextBlock(p + i))) {
      i += kTextBlock;
      continue;
    }
    if (!checkCharacters(p, i, std::min(size, i + kTextBlock), size, i, check)) {
      check.validUtf8 = false;
      return check;
    }
  }
  return check;
}

// Byte classes of the markup scan.
enum : unsigned char {
  kSpace = 1,      // XML's white space
  kNameEnd = 2,    // ends an element or attribute name (or an entity name, with ';')
  kValueStop = 4,  // worth a look inside an attribute value
};

struct ByteClasses {
  unsigned char of[256] = {};
  constexpr ByteClasses() {
    for (const unsigned char c : {' ', '\t', '\n', '\r'}) of[c] |= kSpace | kNameEnd;
    for (const unsigned char c : {'=', '/', '>', '<', '"', '\'', '&', ';', '\0'}) of[c] |= kNameEnd;
    for (const unsigned char c : {'<', '"', '\'', '&', '\0'}) of[c] |= kValueStop;
  }
  bool is(char c, unsigned char cls) const { return (of[static_cast<unsigned char>(c)] & cls) != 0; }
};
constexpr ByteClasses kClasses;

// A mask with the high bit set in each byte of `word` that equals the byte repeated in `pattern`. A borrow
// only runs upwards from a matching byte, so the lowest flagged byte is always a true match.
inline std::uint64_t matchingBytes(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

struct Fault {
  std::size_t offset;
  std::string what;
};

// One pass over a member's raw bytes, before pugixml parses them, that follows the markup closely enough to
// know what pugixml does not check: every reference in texts and attribute values, every '<' in an
// attribute value and the attribute names of every start tag. Comments, CDATA sections and processing
// instructions are skipped whole, since '&' and '<' mean nothing there. The bytes are valid UTF-8 without
// NUL and end in one NUL, so every loop stops at the end. Markup that the scan cannot follow is no XML: the
// scan stops there, and pugixml's own error comes first when pugixml refuses the text too.
class MarkupScan {
 public:
  MarkupScan(const char* data, std::size_t size) : base_(data), end_(data + size) {}

  std::optional<Fault> run() {
    const char* p = base_;
    while (p && (p = findTextStop(p)) < end_) {
      if (*p == '&') {
        p = reference(p);
      } else if (p[1] == '/') {
        p = endTag(p + 2);
      } else if (p[1] == '?') {
        p = skipPast(p + 2, "?>");
      } else if (p[1] == '!') {
        p = declaration(p);
      } else {
        p = startTag(p + 1);
      }
    }
    return std::move(fault_);
  }

 private:
  // Records the fault and returns the null pointer that ends the scan.
  const char* fail(const char* at, std::string what) {
    fault_ = Fault{static_cast<std::size_t>(at - base_), std::move(what)};
    return nullptr;
  }

  // The next '<' or '&' at or after `p`, or the end; eight bytes at a time. Most tags follow one another
  // directly, so the first byte is looked at alone.
  const char* findTextStop(const char* p) const {
    if (p < end_ && (*p == '<' || *p == '&')) return p;
    constexpr std::uint64_t kLt = 0x3C3C3C3C3C3C3C3Cull;
    constexpr std::uint64_t kAmp = 0x2626262626262626ull;
    while (end_ - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t found = matchingBytes(word, kLt) | matchingBytes(word, kAmp);
      if (found) {
        if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(found) / 8;
        break;
      }
      p += 8;
    }
    while (p < end_ && *p != '<' && *p != '&') ++p;
    return p;
  }

  // Past `close`, searched from `p`; the end when it is missing (pugixml refuses the text then).
  const char* skipPast(const char* p, std::string_view close) const {
    const std::size_t at = std::string_view(p, static_cast<std::size_t>(end_ - p)).find(close);
    return at == std::string_view::npos ? end_ : p + at + close.size();
  }

  const char* endTag(const char* p) const {
    while (*p != '>' && *p != '\0') ++p;
    return *p == '>' ? p + 1 : end_;
  }

  // `p` at "<!": a comment, a CDATA section or the DOCTYPE. A DOCTYPE may name an external DTD but may not
  // declare anything itself: its entities would go unresolved, and office programs never write one.
  const char* declaration(const char* p) {
    const std::string_view rest(p, static_cast<std::size_t>(end_ - p));
    if (rest.substr(0, 4) == "<!--") return skipPast(p + 4, "-->");
    if (rest.substr(0, 9) == "<![CDATA[") return skipPast(p + 9, "]]>");
    if (rest.substr(0, 9) != "<!DOCTYPE") return fail(p, "malformed markup");
    char quote = 0;
    for (p += 9; *p != '\0'; ++p) {
      if (quote) {
        if (*p == quote) quote = 0;
      } else if (*p == '"' || *p == '\'') {
        quote = *p;
      } else if (*p == '[') {
        return fail(p, "DOCTYPE with an internal subset");
      } else if (*p == '>') {
        return p + 1;
      }
    }
    return end_;
  }

  // `p` just after the '<' of a start tag; returns the first byte after the tag.
  const char* startTag(const char* p) {
    while (!kClasses.is(*p, kNameEnd)) ++p;
    // Left uninitialised: clearing them would cost more than the rest of a short tag.
    const char* names[kPairwiseAttributes];
    std::size_t lengths[kPairwiseAttributes];
    std::size_t count = 0;
    std::optional<std::unordered_set<std::string_view>> many;
    for (;;) {
      while (kClasses.is(*p, kSpace)) ++p;
      if (*p == '>' || *p == '/') return p + 1;
      if (*p == '\0') return end_;
      const char* name = p;
      while (!kClasses.is(*p, kNameEnd)) ++p;
      const auto length = static_cast<std::size_t>(p - name);
      while (kClasses.is(*p, kSpace)) ++p;
      if (length == 0 || *p != '=') return fail(p, "malformed start tag");
      ++p;
      while (kClasses.is(*p, kSpace)) ++p;
      const char quote = *p;
      if (quote != '"' && quote != '\'') return fail(p, "malformed start tag");
      ++p;
      for (;;) {
        while (!kClasses.is(*p, kValueStop)) ++p;
        if (*p == quote) break;
        if (*p == '<') return fail(p, "'<' in an attribute value");
        if (*p == '\0') return end_;
        if (*p == '&') {
          if (!(p = reference(p))) return nullptr;
        } else {
          ++p;  // the other quote
        }
      }
      ++p;
      if (count < kPairwiseAttributes) {
        for (std::size_t i = 0; i < count; ++i) {
          if (lengths[i] == length && names[i][0] == name[0] && std::memcmp(names[i], name, length) == 0) {
            return duplicate(name, length);
          }
        }
        names[count] = name;
        lengths[count++] = length;
      } else {
        if (!many) {
          many.emplace();
          for (std::size_t i = 0; i < count; ++i) many->emplace(names[i], lengths[i]);
        }
        if (!many->emplace(name, length).second) return duplicate(name, length);
      }
    }
  }

  const char* duplicate(const char* name, std::size_t length) {
    return fail(name, "attribute " + text::quoteInput(std::string_view(name, length)) + " written twice");
  }

  // `p` at an '&' in a text or an attribute value; returns the first byte after the reference.
  const char* reference(const char* p) {
    const char* start = p++;
    if (*p == '#') {
      const bool hex = *++p == 'x';
      if (hex) ++p;
      const char* digits = p;
      std::uint32_t code = 0;
      for (;; ++p) {
        const int digit = hex ? text::hexDigitValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (digit < 0) break;
        // Past the last code point the value no longer matters, only that it is too large.
        if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      if (p == digits || *p != ';') return fail(start, "malformed character reference");
      if (!isXmlChar(code)) {
        return fail(
            start, "character reference " + quoted(start, p + 1) + " to a character that XML does not allow");
      }
      return p + 1;
    }
    const char* name = p;
    while (!kClasses.is(*p, kNameEnd)) ++p;
    if (*p != ';' || p == name) return fail(start, "'&' that starts no reference");
    const std::string_view entity(name, static_cast<std::size_t>(p - name));
    if (entity != "lt" && entity != "gt" && entity != "amp" && entity != "apos" && entity != "quot") {
      return fail(start, "undefined entity " + quoted(start, p + 1));
    }
    return p + 1;
  }

  // The reference [from, to) in quotes, cut after at most kQuotedReference bytes at a character's start.
  static std::string quoted(const char* from, const char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    if (length <= kQuotedReference) return "'" + std::string(from, length) + "'";
    std::size_t cut = kQuotedReference;
    while (cut > 0 && (static_cast<unsigned char>(from[cut]) & 0xC0) == 0x80) --cut;
    return "'" + std::string(from, cut) + "...'";
  }

  const char* base_;
  const char* end_;
  std::optional<Fault> fault_;
};

}  // namespace

void throwInvalidXml(std::string_view member, const std::string& what) {
  throw FormatException("Invalid XML in " + text::quoteInput(member) + ": " + what);
}

pugi::xml_parse_result parseWellFormed(pugi::xml_document& document, char* data, std::size_t size,
                                       unsigned options, std::string_view member) {
  const TextCheck check = checkText(reinterpret_cast<const unsigned char*>(data), size);
  if (!check.validUtf8) throw FormatException("Invalid UTF-8 in " + text::quoteInput(member));
  if (check.nonXmlChar != kNone) {
    refuse(member, "character " + hex4(check.code) + " that XML does not allow", check.nonXmlChar);
  }
  // The scan reads the bytes as written, so it runs before pugixml resolves references in place.
  std::optional<Fault> fault = MarkupScan(data, size).run();
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(data, size + 1, options, pugi::encoding_utf8);
  if (result && fault) refuse(member, fault->what, fault->offset);
  return result;
}

}  // namespace qv::detail
