/*
 * Pins the text forms of the error types: each toString puts its own label before the message. A
 * FormatException must be catchable as Error, and a FileSystemException must keep its path.
 */
#include "pkg_core/src/exceptions/errors.h"

#include <gtest/gtest.h>

#include "pkg_core/src/exceptions/not_implemented_exception.h"

namespace qv {
namespace {

TEST(Errors, TextFormsCarryTheMessage) {
  EXPECT_EQ(Exception("x").toString(), "Exception: x");
  EXPECT_EQ(RangeError("Invalid row: -1 (resolved to -1)").toString(),
            "RangeError: Invalid row: -1 (resolved to -1)");
  EXPECT_EQ(StateError("No element").toString(), "Bad state: No element");
  EXPECT_EQ(UnsupportedError("Spreadsheet format unsupported").toString(),
            "Unsupported operation: Spreadsheet format unsupported");
  // Only toString adds the label and the "message=" key; what() gives the message bare.
  EXPECT_EQ(NotImplementedException("x").toString(), "NotImplementedException: message=x");
  EXPECT_STREQ(NotImplementedException("x").what(), "x");
}

TEST(Errors, AllCatchableThroughTheRoot) {
  try {
    throw FormatException("bad");
  } catch (const Error& e) {
    EXPECT_EQ(e.toString(), "FormatException: bad");
  }
  const FileSystemException e("Cannot open file", "a/b.tsv");
  EXPECT_EQ(e.path(), "a/b.tsv");
  EXPECT_NE(e.toString().find("a/b.tsv"), std::string::npos);
}

}  // namespace
}  // namespace qv
