// The error types every package throws. Each carries its message as what() and offers toString(), the text
// form that an error report shows ("Exception: <message>", "RangeError: <message>", ...).
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace qv {

// Root of the hierarchy: a message and a text form. Catch this to catch every error of the system.
class Error : public std::exception {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  // The text form shown in an error report.
  virtual std::string toString() const = 0;

 private:
  std::string message_;
};

// A plain error: "Exception: " + message.
class Exception : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "Exception: " + message(); }
};

// An index or value out of its allowed range: "RangeError: " + message.
class RangeError : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "RangeError: " + message(); }
};

// A text that does not have the expected format: "FormatException: " + message.
class FormatException : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "FormatException: " + message(); }
};

// An operation called in a state that does not allow it, such as "No element": "Bad state: " + message.
// Where the state is known (a decoder's missing element: its member, sheet, cell and the element's name),
// it travels as place(); the message and the text form stay the fixed texts that callers match.
class StateError : public Error {
 public:
  using Error::Error;
  StateError(std::string message, std::string place) : Error(std::move(message)), place_(std::move(place)) {}
  // Where the error happened, such as "member 'xl/styles.xml', element 'cellXfs'"; empty when unknown.
  const std::string& place() const noexcept { return place_; }
  std::string toString() const override { return "Bad state: " + message(); }

 private:
  std::string place_;
};

// An operation that is not supported, such as "Spreadsheet format unsupported".
class UnsupportedError : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "Unsupported operation: " + message(); }
};

// A collection changed while it was being walked.
class ConcurrentModificationError : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "Concurrent modification during iteration: " + message(); }
};

// A file or folder that cannot be read, written or created; names the path.
class FileSystemException : public Error {
 public:
  FileSystemException(std::string message, std::string path)
      : Error(message + ", path = '" + path + "'"), path_(std::move(path)) {}
  const std::string& path() const noexcept { return path_; }
  std::string toString() const override { return "FileSystemException: " + message(); }

 private:
  std::string path_;
};

}  // namespace qv
