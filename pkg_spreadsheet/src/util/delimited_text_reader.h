// The delimited-text reader: a CSV or TSV file into the sheet "Sheet1". The file is read piece by piece,
// as UTF-8 (a leading byte-order mark dropped) or, when its bytes are not UTF-8, as Latin-1; its lines are
// split into rows with the CSV configuration its extension and first row call for.
//
//   std::shared_ptr<qv::Sheet> sheet = qv::detail::readDelimitedText("list.tsv");
#pragma once

#include <memory>
#include <string>

#include "../limits.h"
#include "../sheet.h"

namespace qv::detail {

// The sheet "Sheet1" of the CSV or TSV file at `path`. A ".tsv" file (any letter case) is read with
// CSV::tab(); any other with CSV::comma(), then CSV::semicolon() and then CSV::tab() while the rows are
// none or the first row holds exactly one field. Throws the CSV errors ("Invalid row!", "incomplete or
// invalid last row"), qv::FileSystemException naming the path for a file that cannot be read, is not a
// regular file or is larger than `limits.maxFileBytes`, and qv::FormatException naming the path, the line
// and the limit for a row of more than `limits.maxColumns` fields or more cells than the limit, padding
// included.
std::shared_ptr<Sheet> readDelimitedText(const std::string& path, const InputLimits& limits = {});

}  // namespace qv::detail
