#include "app/src/store_finder.h"

#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/extensions/string_extension.h"
#include "pkg_core/src/text/text.h"

namespace qv {
namespace {

const std::string& storeText(const std::vector<std::string>& row) { return cellAt(row, StoreFinder::kStoreColumn); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What rules 2 and 3 look for in a store text.
std::string codePart(const std::string& key) { return StringExtension::afterLastAndIncluding(key, "("); }
std::string namePart(const std::string& key) { return text::trim(StringExtension::beforeLast(key, "(")); }

}  // namespace

const std::string& cellAt(const std::vector<std::string>& row, std::size_t column) {
  if (column >= row.size()) {
    throw RangeError("Invalid column index: " + std::to_string(column) + " (the row holds " +
                     std::to_string(row.size()) + " cells)");
  }
  return row[column];
}

StoreFinder::StoreFinder(const Rows& rows) : rows_(rows) {
  firstWithText_.reserve(rows.size());
  for (std::size_t i = rows.size(); i-- > 0;) firstWithText_[storeText(rows[i])] = i;
}

std::int64_t StoreFinder::scan(const Rows& rows, const std::string& key) {
  auto firstWhere = [&](auto&& matches) -> std::optional<std::int64_t> {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (matches(storeText(rows[i]))) return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
  };
  if (auto i = firstWhere([&](const std::string& store) { return StringExtension::equals(store, key); })) return *i;
  const std::string code = codePart(key);
  if (auto i = firstWhere([&](const std::string& store) { return contains(store, code); })) return *i;
  const std::string name = namePart(key);
  if (auto i = firstWhere([&](const std::string& store) { return contains(store, name); })) return *i;
  return -1;
}

std::optional<std::size_t> StoreFinder::find(const std::string& key) {
  if (const auto it = firstWithText_.find(key); it != firstWithText_.end()) return it->second;
  if (const auto code = firstContaining(codePart(key))) return code;
  return firstContaining(namePart(key));
}

std::optional<std::size_t> StoreFinder::firstContaining(const std::string& part) {
  if (const auto it = firstWithPart_.find(part); it != firstWithPart_.end()) return it->second;
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < rows_.size() && !first; ++i) {
    if (contains(rows_[i][kStoreColumn], part)) first = i;
  }
  firstWithPart_.emplace(part, first);
  return first;
}

}  // namespace qv
