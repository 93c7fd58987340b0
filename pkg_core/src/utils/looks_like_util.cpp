#include "looks_like_util.h"

#include "../text/regex.h"
#include "json_grammar.h"

namespace qv {
namespace {

const Regex& hexColorRegexp() {
  static const Regex re(R"(^#([a-fA-F0-9]{6}|[a-fA-F0-9]{3})$)");
  return re;
}

}  // namespace

bool looksLikeHexColor(std::string_view text) { return hexColorRegexp().hasMatch(text); }

bool looksLikeJsonObject(std::string_view text) {
  return text.size() >= 2 && text.front() == '{' && text.back() == '}';
}

bool looksLikeJsonArray(std::string_view text) {
  return text.size() >= 2 && text.front() == '[' && text.back() == ']';
}

bool isJsonParsable(std::string_view text) {
  // Only the grammar decides: a number beyond a double's range or a lone surrogate escape is still JSON.
  try {
    return isJsonText(text);
  } catch (...) {
    return false;  // out of memory for the nesting stack
  }
}

bool looksLikeJson(std::string_view text) {
  return (looksLikeJsonObject(text) || looksLikeJsonArray(text)) && isJsonParsable(text);
}

}  // namespace qv
