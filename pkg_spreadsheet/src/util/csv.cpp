#include "csv.h"

#include <cstring>

#include "pkg_core/pkg_core.h"

namespace qv {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A line terminator (CR, LF, U+2028, U+2029) starts at byte `i`.
bool isTerminatorAt(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == '\n' || c == '\r') return true;
  return c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9);
}

// The last byte position in [from, to) where a line terminator starts, or kNone.
std::size_t lastTerminator(std::string_view s, std::size_t from, std::size_t to) {
  for (std::size_t j = to; j-- > from;) {
    if (isTerminatorAt(s, j)) return j;
  }
  return kNone;
}

[[noreturn]] void invalidRow() { throw Exception("Invalid row!"); }

// Appends one field, or throws when the row is full.
void addField(CSV::Row& out, std::string_view field, std::size_t maxFields) {
  if (out.size() >= maxFields) throw CSV::TooManyFields{};
  out.emplace_back(field);
}

}  // namespace

const CSV& CSV::comma() {
  static const CSV csv(',', '"', true);
  return csv;
}

const CSV& CSV::semicolon() {
  static const CSV csv(';', '"', false);
  return csv;
}

const CSV& CSV::tab() {
  static const CSV csv('\t', '\x1B', false);
  return csv;
}

// The quoted field opened at `quoteAt`, its body read up to `p`. The body is a run of doubled quotes and
// other characters; the first lone quote closes it, and must be followed by the separator or a line end.
// A lone quote followed by anything else can never close the field, whatever text is appended later.
CSV::Quoted CSV::readQuoted(std::string_view text, std::size_t quoteAt, std::size_t p, Row& out,
                            std::size_t maxFields) const {
  const std::size_t n = text.size();
  while (p < n) {
    if (text[p] != quote_) {
      ++p;
      continue;
    }
    if (p + 1 < n && text[p + 1] == quote_) {
      p += 2;
      continue;
    }
    const std::size_t after = p + 1;
    const bool atSeparator = after < n && text[after] == separator_;
    if (after == n || atSeparator || isTerminatorAt(text, after)) {
      addField(out, text.substr(quoteAt + 1, p - quoteAt - 1), maxFields);
      return {true, atSeparator ? after + 1 : after, p, false};
    }
    return {false, 0, p, true};
  }
  return {false, 0, p, false};
}

CSV::Stop CSV::split(std::string_view text, std::size_t pos, Row& out, std::size_t maxFields) const {
  const std::size_t n = text.size();
  const char* data = text.data();
  std::size_t nextQuote = pos;  // the first quote after pos (n when none); stale when not above pos
  while (pos < n) {
    const char ch = data[pos];
    if (ch == separator_) {
      addField(out, {}, maxFields);
      ++pos;
      continue;
    }
    if (ch != quote_) {
      if (nextQuote <= pos) {
        const void* q = std::memchr(data + pos, quote_, n - pos);
        nextQuote = q ? static_cast<std::size_t>(static_cast<const char*>(q) - data) : n;
      }
      const void* sep = std::memchr(data + pos, separator_, nextQuote - pos);
      const std::size_t end =
          sep ? static_cast<std::size_t>(static_cast<const char*>(sep) - data) : nextQuote;
      if (end == n) {
        addField(out, text.substr(pos), maxFields);
        break;
      }
      if (text[end] == separator_) {
        addField(out, text.substr(pos, end - pos), maxFields);
        pos = end + 1;
        continue;
      }
      // A quote follows the run: the field can only end at a line terminator inside the run (the longest
      // such field wins), and the terminator starts the rest.
      const std::size_t cut = lastTerminator(text, pos + 1, end);
      if (cut == kNone) invalidRow();
      addField(out, text.substr(pos, cut - pos), maxFields);
      pos = cut;
      continue;
    }
    const Quoted q = readQuoted(text, pos, pos + 1, out, maxFields);
    if (!q.matched) return {false, pos, q.scanned, q.dead};
    pos = q.next;
  }
  return {true, 0, 0, false};
}

std::optional<CSV::Row> CSV::parseIncompleteRow(std::string_view text) const {
  Row fields;
  if (!split(text, 0, fields, kNoFieldLimit).complete) return std::nullopt;
  return fields;
}

// A row left open keeps only the fields before its open quoted field and the text from that quote on:
// those fields cannot change when lines are appended, so each new line resumes the quoted field where its
// reading stopped instead of splitting the whole joined text again.
bool CSV::RowAssembler::feed(std::string_view line, Row& row) {
  if (!open_) {
    row.clear();
    const Stop stop = csv_->split(line, 0, row, maxFields_);
    if (stop.complete) return true;
    if (!csv_->multiLine_) invalidRow();
    open_ = true;
    dead_ = stop.dead;
    fields_ = std::move(row);
    row.clear();
    quoted_.assign(line.substr(stop.quoteAt));
    scanned_ = stop.scanned - stop.quoteAt;
    return false;
  }
  if (dead_) return false;
  quoted_ += "\r\n";
  quoted_ += line;
  const Quoted q = csv_->readQuoted(quoted_, 0, scanned_, fields_, maxFields_);
  if (!q.matched) {
    scanned_ = q.scanned;
    dead_ = q.dead;
    if (dead_) quoted_.clear();
    return false;
  }
  const Stop stop = csv_->split(quoted_, q.next, fields_, maxFields_);
  if (!stop.complete) {
    quoted_.erase(0, stop.quoteAt);
    scanned_ = stop.scanned - stop.quoteAt;
    dead_ = stop.dead;
    return false;
  }
  row = std::move(fields_);
  fields_.clear();
  quoted_.clear();
  open_ = false;
  return true;
}

void CSV::RowAssembler::finish() const {
  if (open_) throw Exception("incomplete or invalid last row");
}

CSV::Rows::iterator::iterator(const CSV& csv, const std::vector<std::string>& lines)
    : lines_(&lines), assembler_(std::in_place, csv), done_(false) {
  advance();
}

void CSV::Rows::iterator::advance() {
  while (next_ < lines_->size()) {
    if (assembler_->feed((*lines_)[next_++], row_)) return;
  }
  done_ = true;
  assembler_->finish();
}

}  // namespace qv
