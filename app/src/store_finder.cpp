/*
 * Answers store keys with the same three rules, in the same row order, as the plain scan, but
 * through indexes. A map from each text to its first row is built up front. A map of bracketed
 * spans and a substring index are each built when a key first needs them. A cache holds the answer
 * for each searched part. The maps hold views into the rows, so the rows must stay unchanged while
 * the finder lives.
 */
#include "store_finder.h"

#include "pkg_core/pkg_core.h"
#include "row_cell.h"

namespace qv {
namespace {

// Reads through cellAt, so a row without a store column raises RangeError instead of being read
// past its end.
const std::string& storeText(const std::vector<std::string>& row) {
  return cellAt(row, StoreFinder::kStoreColumn);
}

// What rules 2 and 3 look for in a store text.
std::string codePart(const std::string& key) { return StringExtension::afterLastAndIncluding(key, "("); }
std::string namePart(const std::string& key) { return text::trim(StringExtension::beforeLast(key, "(")); }

}  // namespace

StoreFinder::StoreFinder(const Rows& rows) : rows_(rows) {
  firstWithText_.reserve(rows.size());
  // Walks from the last row back to the first, so an earlier row overwrites a later one with the
  // same text and each text ends mapped to its first row.
  for (std::size_t i = rows.size(); i-- > 0;) firstWithText_[storeText(rows[i])] = i;
}

std::string StoreFinder::partOf(Rule rule, const std::string& key) {
  switch (rule) {
    case Rule::text:
      return key;
    case Rule::code:
      return codePart(key);
    case Rule::name:
      break;
  }
  // Rule::name leaves the switch and arrives here.
  return namePart(key);
}

bool StoreFinder::satisfies(Rule rule, std::string_view store, std::string_view part) {
  if (rule == Rule::text) return StringExtension::equals(store, part);
  return store.find(part) != std::string_view::npos;
}

std::int64_t StoreFinder::scan(const Rows& rows, const std::string& key) {
  for (const Rule rule : {Rule::text, Rule::code, Rule::name}) {
    const std::string part = partOf(rule, key);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (satisfies(rule, storeText(rows[i]), part)) return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

std::optional<StoreFinder::Match> StoreFinder::match(const std::string& key) {
  if (const auto it = firstWithText_.find(key); it != firstWithText_.end())
    return Match{it->second, Rule::text};
  // A key with no exact text falls through rule by rule in the scan's order.
  if (const auto code = firstContaining(codePart(key))) return Match{*code, Rule::code};
  if (const auto name = firstContaining(namePart(key))) return Match{*name, Rule::name};
  return std::nullopt;
}

std::optional<std::size_t> StoreFinder::find(const std::string& key) {
  const auto found = match(key);
  if (!found) return std::nullopt;
  return found->row;
}

void StoreFinder::addText(std::string_view text, std::size_t row) {
  const auto [it, added] = firstWithText_.emplace(text, row);
  // Only a smaller row replaces an existing entry, so the earliest row keeps winning rule 1
  // whatever order the calls come in.
  if (!added && it->second > row) it->second = row;
}

std::optional<std::size_t> StoreFinder::firstContaining(const std::string& part) {
  // Misses are cached as empty answers too, so each part is searched at most once per finder.
  if (const auto it = firstWithPart_.find(part); it != firstWithPart_.end()) return it->second;
  const std::optional<std::size_t> first = searchFor(part);
  firstWithPart_.emplace(part, first);
  return first;
}

std::optional<std::size_t> StoreFinder::searchFor(std::string_view part) {
  // A part "(" + text + ")" with no parenthesis inside can only stand in a store text from a "(" to the
  // next ")", so the bracketed texts answer it exactly.
  const bool bracketed = part.size() >= 2 && part.front() == '(' && part.back() == ')' &&
                         part.substr(1, part.size() - 2).find_first_of("()") == std::string_view::npos;
  if (bracketed) {
    if (!bracketedBuilt_) {
      for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Plain indexing is enough here because the constructor has already read every row's store
        // column through cellAt.
        const std::string_view text = rows_[i][kStoreColumn];
        // Each byte is looked at once: a scan ends at the next "(" or ")".
        for (std::size_t open = text.find('('); open != std::string_view::npos;) {
          const std::size_t end = text.find_first_of("()", open + 1);
          if (end == std::string_view::npos) break;
          if (text[end] == ')') firstWithBracketed_.emplace(text.substr(open, end + 1 - open), i);
          // In "A (x (12) y)" the scan from the first "(" meets the second one and restarts there,
          // so it records "(12)" and never "(x (12) y)".
          open = text[end] == '(' ? end : text.find('(', end + 1);
        }
      }
      bracketedBuilt_ = true;
    }
    const auto it = firstWithBracketed_.find(part);
    if (it == firstWithBracketed_.end()) return std::nullopt;
    return it->second;
  }
  if (!substrings_) {
    std::vector<std::string_view> texts;
    texts.reserve(rows_.size());
    // The texts go in row order, so the text number the index returns is the row number.
    for (const auto& row : rows_) texts.emplace_back(row[kStoreColumn]);
    substrings_ = std::make_unique<SubstringIndex>(texts);
  }
  return substrings_->firstContaining(part);
}

}  // namespace qv
