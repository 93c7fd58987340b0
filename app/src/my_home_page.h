// MyHomePage: the merge screen, a view with state; MyHomePageState builds it and holds the merge action.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui.h"

namespace qv {

class MyHomePage : public ui::StatefulView {
 public:
  explicit MyHomePage(std::string title) : title(std::move(title)) {}

  // A new MyHomePageState for this screen.
  std::unique_ptr<ui::State> createState() const override;

  const std::string title;
};

}  // namespace qv
