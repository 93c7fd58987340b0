// pkg_core: errors, text, number and path helpers, the standard folders and a small logger.
#pragma once

#include "../../src/constants/qv_regexes.h"
#include "../../src/exceptions/errors.h"
#include "../../src/exceptions/not_implemented_exception.h"
#include "../../src/extensions/double_extension.h"
#include "../../src/extensions/file_extension.h"
#include "../../src/extensions/int_extension.h"
#include "../../src/extensions/string_extension.h"
#include "../../src/filesystem/file_io.h"
#include "../../src/filesystem/qv_paths.h"
#include "../../src/logging/logger.h"
#include "../../src/text/number_text.h"
#include "../../src/text/regex.h"
#include "../../src/text/text.h"
#include "../../src/utils/int64_range.h"
#include "../../src/utils/looks_like_util.h"
#include "../../src/utils/vector_copy.h"
