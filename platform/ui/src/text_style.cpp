/*
 * Merges two text styles one property at a time; the argument wins wherever it sets a value, so
 * merging an empty style changes nothing.
 */
#include "text_style.h"

namespace qv::ui {

TextStyle TextStyle::merge(const TextStyle& other) const {
  TextStyle out = *this;
  if (other.color) out.color = other.color;
  if (other.fontFamily) out.fontFamily = other.fontFamily;
  if (other.fontSize) out.fontSize = other.fontSize;
  if (other.fontWeight) out.fontWeight = other.fontWeight;
  if (other.italic) out.italic = other.italic;
  return out;
}

}  // namespace qv::ui
