#include "view_type.h"

namespace qv {

std::string toString(ViewType type) {
  switch (type) {
    case ViewType::form:
      return "ViewType.form";
    case ViewType::list:
      return "ViewType.list";
    case ViewType::tile:
      return "ViewType.tile";
    case ViewType::orderLine:
      return "ViewType.orderLine";
    case ViewType::table:
      return "ViewType.table";
    case ViewType::card:
      return "ViewType.card";
  }
  return "ViewType.unknown";  // only for a value cast from an out-of-range integer
}

}  // namespace qv
