/*
 * Parses one archive member into a pugixml tree in place, after strict UTF-8 and markup checks,
 * and offers the lookups the decoders use on that tree. The constructor installs the arena
 * allocator, charges the member's bytes to the budget, and meters the tree's allocations within
 * the room left. It then parses via parseWellFormed and accepts only exactly one top-level
 * element. The tree's metered size is charged last, and Charge gives back everything charged when
 * the document goes.
 */
#include "xml_document.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "decode_budget.h"
#include "pkg_core/pkg_core.h"
#include "xml_arena.h"
#include "xml_wellformed.h"

namespace qv::detail {

namespace {

// Line ends are left alone (a lone carriage return stays), and attribute values are not re-spaced. Fragment
// mode keeps text outside the root element as nodes, so that it can be refused below.
constexpr unsigned kParseOptions = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_fragment;

// Only the four XML white-space characters count; an empty text counts as space.
bool isXmlSpace(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// Installs the arena first, then hands `bytes` on: bytes_ is made before document_, so the tree's allocator
// is in place when the document is.
MemberBuffer afterInstallingArena(MemberBuffer bytes) {
  useXmlArena();
  return bytes;
}

}  // namespace

XmlDocument::XmlDocument(MemberBuffer bytes, std::string_view member, DecodeBudget* budget)
    : bytes_(afterInstallingArena(std::move(bytes))) {
  // The member's bytes are charged first; the tree's memory is counted until the constructor ends, within
  // what is left (only the parse allocates).
  std::optional<XmlTreeMeter> meter;
  // charge_ is set only after charge() returns, so a refused charge is never released. Both sides
  // use capacity(), so the release matches the charge exactly.
  if (budget) {
    budget->charge(bytes_.capacity());
    charge_.budget = budget;
    charge_.bytes = bytes_.capacity();
    // The meter's limit is the room left after the member's bytes, so bytes and tree together stay
    // within the budget.
    meter.emplace(budget->memory().room());
  }
  // A closing NUL gives the in-place parser room to end the last text node without losing its last byte.
  const std::size_t size = bytes_.size();
  // The buffer grows before the NUL is written; parseWellFormed is given the text's size and hands
  // pugixml size + 1 bytes, NUL included.
  bytes_.grow(size + 1);
  bytes_.data()[size] = '\0';
  const pugi::xml_parse_result result =
      parseWellFormed(document_, bytes_.data(), size, kParseOptions, member);
  if (!result) {
    if (result.status == pugi::status_out_of_memory) {
      // A refused meter means the budget, not the system, ran out; that case is reported to the
      // budget before the common error is thrown.
      if (meter && meter->refused()) budget->failTree(member);
      throw LimitExceeded("XML of " + text::quoteInput(member) + " is too large for the memory available");
    }
    throwInvalidXml(member,
                    std::string(result.description()) + " at offset " + std::to_string(result.offset));
  }
  int elements = 0;
  // Fragment mode keeps top-level text as nodes, so it can be checked here. Comments, processing
  // instructions, the declaration and the DOCTYPE fall to the default case and are allowed.
  for (pugi::xml_node child = document_.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_element:
        ++elements;
        break;
      case pugi::node_pcdata:
        if (!isXmlSpace(child.value())) throwInvalidXml(member, "text outside the root element");
        break;
      case pugi::node_cdata:
        throwInvalidXml(member, "CDATA outside the root element");
      default:
        break;
    }
  }
  if (elements != 1) {
    throwInvalidXml(member, elements == 0 ? "no root element" : "more than one root element");
  }
  // The tree is charged only once every check has passed. If a check throws, only the member's
  // bytes were charged, and charge_ gives those back.
  if (budget) {
    budget->charge(meter->used());
    charge_.bytes += meter->used();
  }
}

XmlDocument::~XmlDocument() = default;

// charge_ is declared first, so it is destroyed last: the budget is credited only after the tree
// and the bytes are freed.
XmlDocument::Charge::~Charge() {
  if (budget) budget->release(bytes);
}

pugi::xml_node findDescendant(pugi::xml_node node, const char* name) {
  // The callback always returns false, so the walk stops at the first match and returns it, or a
  // null node.
  return visitDescendants(node, name, [](pugi::xml_node) { return false; });
}

void throwNoElement(const char* name) {
  throw StateError("No element", "element '" + std::string(name) + "'");
}

pugi::xml_node firstChild(pugi::xml_node node, const char* name) {
  pugi::xml_node child = node.child(name);
  if (!child) throwNoElement(name);
  return child;
}

pugi::xml_node firstDescendant(pugi::xml_node node, const char* name) {
  pugi::xml_node found = findDescendant(node, name);
  if (!found) throwNoElement(name);
  return found;
}

std::optional<std::string_view> attribute(pugi::xml_node node, const char* name) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return std::nullopt;
  return std::string_view(attr.value());
}

void throwMissingAttribute(const char* name, const char* element, std::string_view member) {
  throw FormatException("Missing attribute '" + std::string(name) + "' of <" + text::excerpt(element) +
                        "> in " + text::quoteInput(member));
}

std::string_view requiredAttribute(pugi::xml_node node, const char* name, std::string_view member) {
  if (const auto value = attribute(node, name)) return *value;
  throwMissingAttribute(name, node.name(), member);
}

std::optional<std::string_view> attributeNS(pugi::xml_node node, std::string_view localName,
                                            std::string_view namespaceUri) {
  // The candidates in attribute order, then each prefix's nearest declaration in one pass over the
  // attributes of the element and its ancestors: linear however many attributes there are.
  struct Candidate {
    std::string_view prefix;
    std::string_view value;
  };
  std::vector<Candidate> candidates;
  for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    const std::string_view qualified = attr.name();
    const std::size_t colon = qualified.find(':');
    // Unprefixed attributes never match, so a default namespace plays no part, and
    // xmlns:<localName> declarations are skipped. Example: <c x:id="7" xmlns:x="u"> with localName
    // "id" and URI "u" yields "7".
    if (colon == std::string_view::npos || qualified.substr(colon + 1) != localName) continue;
    const std::string_view prefix = qualified.substr(0, colon);
    if (prefix == "xmlns") continue;
    candidates.push_back(Candidate{prefix, attr.value()});
  }
  if (candidates.empty()) return std::nullopt;
  std::unordered_map<std::string_view, std::optional<std::string_view>> bindings;
  for (const Candidate& candidate : candidates) bindings.emplace(candidate.prefix, std::nullopt);
  std::size_t unresolved = bindings.size();
  constexpr std::string_view kXmlns = "xmlns:";
  // The walk starts at the node and climbs. It ends at the document node, whose type is not
  // element, or once every prefix is bound.
  for (pugi::xml_node scope = node; scope && scope.type() == pugi::node_element && unresolved > 0;
       scope = scope.parent()) {
    for (pugi::xml_attribute attr = scope.first_attribute(); attr; attr = attr.next_attribute()) {
      const std::string_view name = attr.name();
      if (name.size() < kXmlns.size() || name.compare(0, kXmlns.size(), kXmlns) != 0) continue;
      const auto binding = bindings.find(name.substr(kXmlns.size()));
      // An already bound prefix is skipped, so the nearest declaration wins over an ancestor's.
      if (binding == bindings.end() || binding->second) continue;
      binding->second = std::string_view(attr.value());
      --unresolved;
    }
  }
  for (const Candidate& candidate : candidates) {
    const std::optional<std::string_view>& binding = bindings.at(candidate.prefix);
    // Candidates are tried in attribute order, so the first attribute whose prefix is bound to the
    // URI is returned.
    if (binding && *binding == namespaceUri) return candidate.value;
  }
  return std::nullopt;
}

void appendNormalizedNewLines(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    // Only "\r\n" pairs shrink: "a\r\nb\rc" becomes "a\nb\rc".
    const std::size_t crlf = text.find("\r\n", start);
    if (crlf == std::string_view::npos) {
      out.append(text.substr(start));
      return;
    }
    out.append(text.substr(start, crlf - start));
    out.push_back('\n');
    start = crlf + 2;
  }
}

std::string directText(pugi::xml_node node) {
  std::string out;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) appendNormalizedNewLines(out, child.value());
  }
  return out;
}

std::string_view directTextView(pugi::xml_node node, std::string& scratch) {
  const pugi::xml_node first = node.first_child();
  if (!first) return {};
  // The view points into the tree only when there is exactly one text child. Any '\r' at all, even
  // a lone one that stays unchanged, takes the copying path.
  if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
    const std::string_view text = first.value();
    if (text.find('\r') == std::string_view::npos) return text;
  }
  scratch = directText(node);
  return scratch;
}

}  // namespace qv::detail
