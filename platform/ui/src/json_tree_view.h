// JsonTreeView: shows a JSON object as a tree of its members, in their order.
#pragma once

#include <nlohmann/json.hpp>

#include "view.h"

namespace qv::ui {

class JsonTreeView : public PrimitiveView {
 public:
  explicit JsonTreeView(nlohmann::ordered_json data) : data(std::move(data)) {}
  const nlohmann::ordered_json data;
};

}  // namespace qv::ui
