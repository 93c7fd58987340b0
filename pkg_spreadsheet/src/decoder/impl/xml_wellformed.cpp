#include "pkg_spreadsheet/src/decoder/impl/xml_wellformed.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "pkg_core/src/exceptions/errors.h"

namespace qv::detail {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Bytes tested per step of the character scan: enough for the compiler to vectorise the test.
constexpr std::size_t kScanBlock = 64;

// Attributes of one element compared pairwise; an element with more goes through a hash set instead.
constexpr std::size_t kPairwiseAttributes = 16;

// At most this many bytes of a faulty reference are quoted in the error.
constexpr std::size_t kQuotedReference = 32;

[[noreturn]] void refuse(std::string_view member, const std::string& what, std::size_t offset) {
  throw FormatException("Invalid XML in '" + std::string(member) + "': " + what + " at offset " +
                        std::to_string(offset));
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

// The exact test behind the block scan, over [from, to) of the `size` bytes at `p`.
std::size_t findNonXmlCharIn(const unsigned char* p, std::size_t from, std::size_t to, std::size_t size) {
  for (std::size_t i = from; i < to; ++i) {
    const unsigned c = p[i];
    if (c < 0x20 && !isXmlChar(c)) return i;
    // Valid UTF-8 puts two continuation bytes after a three-byte lead.
    if (c == 0xEF && i + 2 < size && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) return i;
  }
  return kNone;
}

// The offset of the first character outside XML's Char production, or kNone. In valid UTF-8 those are the
// C0 controls other than tab, line feed and carriage return, and U+FFFE and U+FFFF (EF BF BE, EF BF BF);
// surrogates and code points past U+10FFFF are no valid UTF-8. Each block is tested without branches and
// only a suspect block (a control character or an EF lead byte) is looked at byte by byte.
std::size_t findNonXmlChar(const unsigned char* p, std::size_t size) {
  std::size_t i = 0;
  for (; i + kScanBlock <= size; i += kScanBlock) {
    unsigned char suspect = 0;
    for (std::size_t k = 0; k < kScanBlock; ++k) {
      const unsigned char c = p[i + k];
      suspect |= static_cast<unsigned char>((c < 0x20) & (c != '\t') & (c != '\n') & (c != '\r'));
      suspect |= static_cast<unsigned char>(c == 0xEF);
    }
    if (suspect) {
      const std::size_t at = findNonXmlCharIn(p, i, i + kScanBlock, size);
      if (at != kNone) return at;
    }
  }
  return findNonXmlCharIn(p, i, size, size);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t encodeUtf8(std::uint32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

bool isNameByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.';
}

// Resolves references and checks texts and attribute values in the tree that pugixml built in place. Every
// value is a NUL-terminated span of the member's bytes, so a pointer into it gives the offset of a fault.
class Resolver {
 public:
  Resolver(const char* base, std::string_view member) : base_(base), member_(member) {}

  // Resolves the references in the NUL-terminated value at `value` in place; the text only shrinks, since
  // no reference is shorter than what it stands for. In an attribute value a '<' is refused too.
  void resolve(char* value, bool attribute) {
    char* read = value;
    for (;; ++read) {
      const char c = *read;
      if (c == '\0') return;
      if (c == '&') break;
      if (c == '<' && attribute) refuseAt("'<' in an attribute value", read);
    }
    char* write = read;
    while (*read != '\0') {
      const char c = *read;
      if (c == '&') {
        char decoded[4];
        const std::size_t length = resolveReference(read, decoded);
        std::memcpy(write, decoded, length);
        write += length;
        continue;
      }
      if (c == '<' && attribute) refuseAt("'<' in an attribute value", read);
      *write++ = c;
      ++read;
    }
    *write = '\0';
  }

  // Refuses an attribute written twice; linear in the element's attributes.
  void checkAttributes(pugi::xml_node node, bool references) {
    const char* names[kPairwiseAttributes];
    std::size_t count = 0;
    std::unordered_set<std::string_view> many;
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
      const char* name = attr.name();
      if (count < kPairwiseAttributes) {
        for (std::size_t i = 0; i < count; ++i) {
          if (names[i][0] == name[0] && std::strcmp(names[i], name) == 0) duplicate(name);
        }
        names[count++] = name;
      } else {
        if (many.empty()) many.insert(names, names + count);
        if (!many.insert(name).second) duplicate(name);
      }
      resolveAttribute(const_cast<char*>(attr.value()), references);
    }
  }

  // A DOCTYPE may name an external DTD but may not declare anything itself.
  void checkDoctype(pugi::xml_node node) {
    char quote = 0;
    for (const char* p = node.value(); *p != '\0'; ++p) {
      if (quote) {
        if (*p == quote) quote = 0;
      } else if (*p == '"' || *p == '\'') {
        quote = *p;
      } else if (*p == '[') {
        refuseAt("DOCTYPE with an internal subset", p);
      }
    }
  }

 private:
  void resolveAttribute(char* value, bool references) {
    if (references) {
      resolve(value, true);
      return;
    }
    for (const char* p = value; *p != '\0'; ++p) {
      if (*p == '<') refuseAt("'<' in an attribute value", p);
    }
  }

  [[noreturn]] void refuseAt(const std::string& what, const char* at) const {
    refuse(member_, what, static_cast<std::size_t>(at - base_));
  }

  [[noreturn]] void duplicate(const char* name) const {
    refuseAt("attribute '" + std::string(name) + "' written twice", name);
  }

  // The reference starting at the '&' at `*at`: its UTF-8 goes to `out`, its length is returned and `*at`
  // moves past it. Refuses a reference that XML does not define.
  std::size_t resolveReference(char*& at, char* out) const {
    const char* start = at;
    const char* p = start + 1;
    if (*p == '#') {
      ++p;
      const bool hex = *p == 'x';
      if (hex) ++p;
      const char* digits = p;
      std::uint32_t code = 0;
      for (;; ++p) {
        const int digit = hex ? hexValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (digit < 0) break;
        // Past the last code point the value no longer matters, only that it is too large.
        code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      if (p == digits || *p != ';') refuseAt("malformed character reference", start);
      if (!isXmlChar(code)) {
        refuseAt("character reference " + quoted(start, p + 1) + " to a character that XML does not allow", start);
      }
      at = const_cast<char*>(p + 1);
      return encodeUtf8(code, out);
    }
    const char* name = p;
    while (isNameByte(*p)) ++p;
    if (*p != ';' || p == name) refuseAt("'&' that starts no reference", start);
    const std::string_view entity(name, static_cast<std::size_t>(p - name));
    char value;
    if (entity == "lt") value = '<';
    else if (entity == "gt") value = '>';
    else if (entity == "amp") value = '&';
    else if (entity == "apos") value = '\'';
    else if (entity == "quot") value = '"';
    else refuseAt("undefined entity " + quoted(start, p + 1), start);
    at = const_cast<char*>(p + 1);
    out[0] = value;
    return 1;
  }

  // The reference [from, to) in quotes, cut after kQuotedReference bytes. Only references whose bytes are
  // ASCII are cut, so the cut never splits a character.
  static std::string quoted(const char* from, const char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    bool ascii = true;
    for (const char* p = from; p < to; ++p) ascii = ascii && static_cast<unsigned char>(*p) < 0x80;
    if (length <= kQuotedReference || !ascii) return "'" + std::string(from, length) + "'";
    return "'" + std::string(from, kQuotedReference) + "...'";
  }

  const char* base_;
  std::string_view member_;
};

}  // namespace

pugi::xml_parse_result parseWellFormed(pugi::xml_document& document, char* data, std::size_t size, unsigned options,
                                       std::string_view member) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const std::size_t bad = findNonXmlChar(bytes, size);
  if (bad != kNone) {
    // Valid UTF-8: a C0 control is one byte, U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    const std::uint32_t code = bytes[bad] < 0x20 ? bytes[bad] : 0xFF00u | (0xC0u + (bytes[bad + 2] & 0x3Fu));
    refuse(member, "character " + hex4(code) + " that XML does not allow", bad);
  }
  // Without any '&', no text needs resolving; attribute values are still checked for '<'.
  const bool references = size != 0 && std::memchr(data, '&', size) != nullptr;
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(data, size + 1, options & ~pugi::parse_escapes, pugi::encoding_utf8);
  if (!result) return result;

  Resolver resolver(data, member);
  const pugi::xml_node root = document;
  pugi::xml_node node = root.first_child();
  while (node) {
    switch (node.type()) {
      case pugi::node_element:
      case pugi::node_declaration:
        resolver.checkAttributes(node, references);
        break;
      case pugi::node_pcdata:
        if (references) resolver.resolve(const_cast<char*>(node.value()), false);
        break;
      case pugi::node_doctype:
        resolver.checkDoctype(node);
        break;
      default:
        break;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) break;
    node = node.next_sibling();
  }
  return result;
}

}  // namespace qv::detail
