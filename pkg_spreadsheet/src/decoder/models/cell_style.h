// CellStyle: the colours of one decoded cell, as ARGB texts the way the workbook states them.
//
//   const qv::CellStyle& plain = qv::CellStyle::defaultStyle();   // "FF000000" on "FFFFFFFF"
//   plain.toString();  // "CellStyle(foreground: FF000000, background: FFFFFFFF)"
#pragma once

#include <string>

namespace qv {

struct CellStyle {
  std::string foreground;  // always "FF000000" from the decoders
  std::string background;  // normally "FF" + six hex digits; passed on as the workbook states it

  // The shared style of cells without one of their own: "FF000000" on "FFFFFFFF".
  static const CellStyle& defaultStyle();
  // "CellStyle(foreground: <fg>, background: <bg>)".
  std::string toString() const;
};

}  // namespace qv
