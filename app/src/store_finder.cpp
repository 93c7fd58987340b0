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

StoreFinder::StoreFinder(const Rows& rows) : rows_(rows), expectedRows_(rows.size()) {
  texts_.reserve(rows.size());
  for (const auto& row : rows) {
    if (row.size() <= kStoreColumn) {
      tracking_ = false;  // the scan raises the range error where it meets the row
      return;
    }
    texts_.push_back(row[kStoreColumn]);
  }
  firstWithText_.reserve(texts_.size());
  for (std::size_t i = texts_.size(); i-- > 0;) firstWithText_[texts_[i]] = i;
  tree_.assign(texts_.size() + 1, 0);
  for (std::size_t i = 0; i < texts_.size(); ++i) add(i, 1);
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

std::int64_t StoreFinder::find(const std::string& key) {
  lastBlock_.reset();
  if (tracking_ && rows_.size() != expectedRows_) tracking_ = false;
  if (!tracking_) return scan(rows_, key);
  lastBlock_ = firstBlock(key);
  return lastBlock_ ? blockStart(*lastBlock_) : -1;
}

std::optional<std::size_t> StoreFinder::firstBlock(const std::string& key) const {
  // Every row of a block holds its block's text, so the first matching row starts the first matching block.
  if (const auto it = firstWithText_.find(key); it != firstWithText_.end()) return it->second;
  for (const std::string& part : {codePart(key), namePart(key)}) {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (contains(texts_[i], part)) return i;
    }
  }
  return std::nullopt;
}

void StoreFinder::noteInserted(std::int64_t at, std::int64_t copies) {
  if (!tracking_ || copies <= 0) return;
  expectedRows_ += static_cast<std::size_t>(copies);
  if (!lastBlock_ || blockStart(*lastBlock_) != at || rows_.size() != expectedRows_) {
    tracking_ = false;
    return;
  }
  // A copy enters the sheet converted once more, which can change a text with leading soft hyphens; then
  // the block is no longer uniform and only a scan gives the right answer.
  const std::string& text = texts_[*lastBlock_];
  for (std::int64_t i = at; i <= at + copies; ++i) {
    const auto& row = rows_[static_cast<std::size_t>(i)];
    if (row.size() <= kStoreColumn || row[kStoreColumn] != text) {
      tracking_ = false;
      return;
    }
  }
  add(*lastBlock_, copies);
}

std::int64_t StoreFinder::blockStart(std::size_t block) const {
  std::int64_t sum = 0;
  for (std::size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

void StoreFinder::add(std::size_t block, std::int64_t count) {
  for (std::size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += count;
}

}  // namespace qv
