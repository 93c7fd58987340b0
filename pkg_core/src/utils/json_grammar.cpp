#include "json_grammar.h"

#include <vector>

#include "../text/text.h"

namespace qv {
namespace {

// Steps through the text; every member function consumes one grammar element or returns false.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  void skipWhiteSpace() {
    while (!atEnd() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // A string, a number or one of the three literals.
  bool scalar() {
    switch (peek()) {
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  // The quotes and what is between them. The text is known to be UTF-8, so bytes above 0x7F pass as they are.
  bool string() {
    if (!take('"')) return false;
    while (!atEnd()) {
      const auto c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (atEnd()) return false;
      switch (text_[pos_++]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u':
          for (int i = 0; i < 4; ++i) {
            if (!text::isHexDigit(peek())) return false;
            ++pos_;
          }
          break;
        default:
          return false;
      }
    }
    return false;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  bool word(std::string_view w) {
    if (text_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (!atEnd() && isDigit(text_[pos_])) ++pos_;
    return pos_ > start;
  }

  // [ "-" ] ( "0" / digit1-9 *digit ) [ "." 1*digit ] [ ( "e" / "E" ) [ "+" / "-" ] 1*digit ]
  bool number() {
    take('-');
    if (!take('0') && !(isDigit(peek()) && digits())) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool isJsonText(std::string_view text) {
  if (!text::isValidUtf8(text)) return false;
  Reader in(text);
  // The open containers, innermost last: true for an object, false for an array.
  std::vector<bool> open;

  for (;;) {
    // Here a value is expected; an object's member also has its key and ":" already read.
    in.skipWhiteSpace();
    bool closedEmpty = false;
    if (in.take('{')) {
      in.skipWhiteSpace();
      if (in.take('}')) {
        closedEmpty = true;
      } else {
        open.push_back(true);
        if (!in.string()) return false;
        in.skipWhiteSpace();
        if (!in.take(':')) return false;
        continue;
      }
    } else if (in.take('[')) {
      in.skipWhiteSpace();
      if (in.take(']')) {
        closedEmpty = true;
      } else {
        open.push_back(false);
        continue;
      }
    }
    if (!closedEmpty && !in.scalar()) return false;

    // A value is complete: close containers until another member or element follows.
    for (;;) {
      in.skipWhiteSpace();
      if (open.empty()) return in.atEnd();
      const bool object = open.back();
      if (in.take(',')) {
        if (object) {
          in.skipWhiteSpace();
          if (!in.string()) return false;
          in.skipWhiteSpace();
          if (!in.take(':')) return false;
        }
        break;
      }
      if (!in.take(object ? '}' : ']')) return false;
      open.pop_back();
    }
  }
}

}  // namespace qv
