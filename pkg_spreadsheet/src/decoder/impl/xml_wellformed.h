// Well-formedness beyond pugixml: parses a member in place and refuses what pugixml lets through but XML 1.0
// forbids, so that no malformed text reaches a cell.
//
//   const pugi::xml_parse_result result = qv::detail::parseWellFormed(document, data, size, options, member);
//   if (!result) ...   // pugixml's own error; the added checks throw themselves
//
// Added to pugixml's checks: strict UTF-8, characters outside XML's Char production (control characters,
// U+FFFE, U+FFFF), references other than the five predefined entities and character references to XML
// characters (a bare '&' included), '<' inside an attribute value, an attribute written twice on one
// element, and a DOCTYPE with an internal subset (office programs never write one, and its entities would
// go unresolved).
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace qv::detail {

// Parses the `size` bytes at `data`, followed by one NUL byte (the in-place parser's end mark), into
// `document` with pugixml's `options`. Throws qv::FormatException naming `member` for bytes that are no
// strict UTF-8 and then, with the byte offset, for a character outside XML's Char production: both before
// parsing, in one pass. Returns pugixml's result when pugixml refuses the text: its error comes before the
// other violations that pugixml does not see, which throw with `member` and the offset.
pugi::xml_parse_result parseWellFormed(pugi::xml_document& document, char* data, std::size_t size,
                                       unsigned options, std::string_view member);

// Throws qv::FormatException "Invalid XML in '<member>': <what>".
[[noreturn]] void throwInvalidXml(std::string_view member, const std::string& what);

}  // namespace qv::detail
