// Cheap shape tests for label texts: does a text look like JSON or like a hex colour?
#pragma once

#include <string_view>

namespace qv {

// "#" and exactly three or six hex digits, nothing else (a trailing line feed fails).
bool looksLikeHexColor(std::string_view text);
// Begins with "{" and ends with "}" ("{" alone is false).
bool looksLikeJsonObject(std::string_view text);
// Begins with "[" and ends with "]" ("[" alone is false).
bool looksLikeJsonArray(std::string_view text);
// A JSON text by the RFC 8259 grammar (UTF-8, white space around the value allowed); never throws.
bool isJsonParsable(std::string_view text);
// Shaped like an object or array and decodes as JSON; other shapes are never decoded.
bool looksLikeJson(std::string_view text);

}  // namespace qv
