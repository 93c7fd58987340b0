// pkg_core: errors, text, number and path helpers, the standard folders and a small logger.
#pragma once

#include "pkg_core/src/constants/qv_regexes.h"
#include "pkg_core/src/exceptions/errors.h"
#include "pkg_core/src/exceptions/not_implemented_exception.h"
#include "pkg_core/src/extensions/double_extension.h"
#include "pkg_core/src/extensions/file_extension.h"
#include "pkg_core/src/extensions/int_extension.h"
#include "pkg_core/src/extensions/string_extension.h"
#include "pkg_core/src/filesystem/file_io.h"
#include "pkg_core/src/filesystem/qv_paths.h"
#include "pkg_core/src/logging/logger.h"
#include "pkg_core/src/text/number_text.h"
#include "pkg_core/src/text/regex.h"
#include "pkg_core/src/text/text.h"
#include "pkg_core/src/utils/int64_range.h"
#include "pkg_core/src/utils/looks_like_util.h"
