// XmlDocument: an archive member parsed in place into a pugixml tree, plus the few lookups the decoders make.
// Names are matched as written, prefix included; the one namespace-aware lookup resolves prefixes from the
// document's own xmlns declarations.
//
//   qv::detail::XmlDocument doc(archive.read(index), "xl/workbook.xml");
//   qv::detail::forEachDescendant(doc.root(), "sheet", [&](pugi::xml_node sheet) { ... });
//   pugi::xml_node data = qv::detail::firstChild(worksheet, "sheetData");   // throws "No element"
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "zip_archive.h"

namespace qv::detail {

class DecodeBudget;

class XmlDocument {
 public:
  // Checks that `bytes` are strict UTF-8 and parses them in place. White-space text nodes are kept, CDATA,
  // comments and processing instructions are nodes of their own, and line ends stay as written. Throws
  // qv::FormatException naming `member` for bad UTF-8, XML that is not well formed, or a text without
  // exactly one root element, for a tree that needs more memory than the budget leaves (when given one),
  // and for a tree that the memory available cannot hold. The budget holds the member's bytes and its tree
  // for as long as the document lives.
  XmlDocument(MemberBuffer bytes, std::string_view member, DecodeBudget* budget = nullptr);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  ~XmlDocument();

  // The document node; its one element child is the root element.
  pugi::xml_node root() const { return document_.root(); }

 private:
  // The memory charged to the budget, given back when the document is gone (or its constructor throws).
  struct Charge {
    Charge() = default;
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;
    ~Charge();

    DecodeBudget* budget = nullptr;
    std::uint64_t bytes = 0;
  };

  Charge charge_;
  MemberBuffer bytes_;
  pugi::xml_document document_;
};

// Calls fn(element) for every element named `name` below `node` (not `node` itself), in document order,
// until fn returns false. Returns the element fn stopped at, or a null node. The walk is iterative, so deep
// documents cannot exhaust the stack.
template <class Fn>
pugi::xml_node visitDescendants(pugi::xml_node node, const char* name, Fn&& fn) {
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_element) {
      if (std::strcmp(current.name(), name) == 0 && !fn(current)) return current;
      if (current.first_child()) {
        current = current.first_child();
        continue;
      }
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    if (!current || current == node) break;
    current = current.next_sibling();
  }
  return pugi::xml_node();
}

// Calls fn(element) for every element named `name` below `node` (not `node` itself), in document order.
template <class Fn>
void forEachDescendant(pugi::xml_node node, const char* name, Fn&& fn) {
  visitDescendants(node, name, [&](pugi::xml_node element) {
    fn(element);
    return true;
  });
}

// True when `node` is an element named `name`.
inline bool isElement(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The next element sibling of `node` named `name`, or a null node; single-letter names skip strcmp, since
// rows and cells are walked this way millions of times.
inline pugi::xml_node nextElement(pugi::xml_node node, const char* name) {
  for (; node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const char* own = node.name();
    if (own[0] == name[0] && (name[0] == 0 || std::strcmp(own + 1, name + 1) == 0)) return node;
  }
  return node;
}

// The first element named `name` below `node`, in document order, or a null node.
pugi::xml_node findDescendant(pugi::xml_node node, const char* name);

// Throws qv::StateError("No element") with the place "element '<name>'": the missing element, to which
// rethrowWithPlace (error_place.h) adds the member, sheet and cell.
[[noreturn]] void throwNoElement(const char* name);

// The first child element of `node` named `name`. Throws throwNoElement(name)'s error when there is none.
pugi::xml_node firstChild(pugi::xml_node node, const char* name);

// The first element named `name` below `node`. Throws throwNoElement(name)'s error when there is none.
pugi::xml_node firstDescendant(pugi::xml_node node, const char* name);

// The value of the attribute written `name`, or none.
std::optional<std::string_view> attribute(pugi::xml_node node, const char* name);

// Throws qv::FormatException "Missing attribute '<name>' of <element> in '<member>'".
[[noreturn]] void throwMissingAttribute(const char* name, const char* element, std::string_view member);

// The value of the attribute written `name`. Throws throwMissingAttribute's error when there is none.
std::string_view requiredAttribute(pugi::xml_node node, const char* name, std::string_view member);

// The value of the first attribute of `node` whose local name is `localName` and whose prefix is bound to
// `namespaceUri` by an xmlns declaration on the element or one of its ancestors, or none.
std::optional<std::string_view> attributeNS(pugi::xml_node node, std::string_view localName,
                                            std::string_view namespaceUri);

// Appends `text` to `out`, every "\r\n" written as "\n".
void appendNormalizedNewLines(std::string& out, std::string_view text);

// The element's direct text children joined, "\r\n" as "\n"; nested elements and CDATA add nothing.
std::string directText(pugi::xml_node node);

// The same text without a copy when it is one text node without a carriage return; otherwise built in
// `scratch`. The view lives as long as the document and `scratch`.
std::string_view directTextView(pugi::xml_node node, std::string& scratch);

}  // namespace qv::detail
