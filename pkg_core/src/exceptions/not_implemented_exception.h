// The error a component throws for a mode that it does not support.
#pragma once

#include "errors.h"

namespace qv {

// Text form "NotImplementedException: message=" + message.
class NotImplementedException : public Error {
 public:
  using Error::Error;
  std::string toString() const override { return "NotImplementedException: message=" + message(); }
};

}  // namespace qv
