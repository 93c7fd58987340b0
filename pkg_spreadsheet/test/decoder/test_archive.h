// What the decoder tests share: decoded tables as short texts, a scoped time zone, and (from the test
// support) in-memory workbooks: ZIP archives of named members, XLSX and ODS skeletons.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "pkg_core/pkg_core.h"
#include "pkg_spreadsheet/src/decoder/decoder_base.h"
#include "pkg_spreadsheet/src/decoder/models/spreadsheet_table.h"
#include "test_support/office_skeleton.h"
#include "test_support/zip_bytes.h"

namespace qv::test {

using Grid = std::vector<std::vector<std::string>>;

// A cell value as a short text: "-" absent, "s:" text, "i:" integer, "r:" real, "b:" truth value.
inline std::string render(const CellValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return "s:" + *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return "i:" + std::to_string(*i);
  if (const auto* r = std::get_if<double>(&value)) return "r:" + text::doubleToString(*r);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "b:true" : "b:false";
  return "-";
}

inline Grid values(const SpreadsheetTable& table) {
  Grid grid;
  for (const auto& row : table.rows) {
    grid.emplace_back();
    for (const CellValue& value : row) grid.back().push_back(render(value));
  }
  return grid;
}

// The background of every style entry, "-" where there is none.
inline Grid backgrounds(const SpreadsheetTable& table) {
  Grid grid;
  for (std::size_t i = 0; i < table.rowStyles.size(); ++i) {
    grid.emplace_back();
    for (std::size_t j = 0; j < table.rowStyles[i].size(); ++j) {
      const CellStyle* style = table.styleAt(i, j);
      grid.back().push_back(style ? style->background : "-");
    }
  }
  return grid;
}

// Sets the process time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", old_.c_str(), 1);
    tzset();
  }

 private:
  std::string old_;
};

// The message of the FormatException that decoding `bytes` ends in (within `limits`, where given),
// "unexpected: <message>" for any other error, or "no error".
inline std::string errorOf(const std::string& bytes, const detail::DecodeLimits* limits = nullptr) {
  try {
    if (limits) {
      SpreadsheetDecoder::decodeBytes(bytes, *limits);
    } else {
      SpreadsheetDecoder::decodeBytes(bytes);
    }
  } catch (const FormatException& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("unexpected: ") + e.what();
  }
  return "no error";
}
inline std::string errorOf(const std::string& bytes, const detail::DecodeLimits& limits) {
  return errorOf(bytes, &limits);
}

}  // namespace qv::test
