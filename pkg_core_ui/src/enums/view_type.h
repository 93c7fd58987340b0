// ViewType: the rendering modes of a label, in their fixed order.
#pragma once

#include <string>

namespace qv {

enum class ViewType { form, list, tile, orderLine, table, card };

// "ViewType." followed by the value's name, as in "ViewType.orderLine".
std::string toString(ViewType type);

}  // namespace qv
