// MyApp: the application's root view. It always builds the same application shell: the title
// "QUARLO - adreslijst merge" and the home screen MyHomePage of that title; the rest is the toolkit's.
#pragma once

#include <memory>

#include "platform/ui/ui.h"

namespace qv {

class MyApp : public ui::StatelessView {
 public:
  static constexpr const char* kTitle = "QUARLO - adreslijst merge";

  // The one constant MyApp.
  static std::shared_ptr<const MyApp> instance();

  // The same constant application shell at every call.
  ui::ViewPtr build(const ui::BuildContext& context) const override;
};

}  // namespace qv
