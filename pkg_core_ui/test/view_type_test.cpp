/*
 * Checks that each ViewType value sits at its declared position, 0 to 5, and that toString gives
 * its "ViewType." name.
 */
#include <gtest/gtest.h>

#include "pkg_core_ui/pkg_core_ui.h"

namespace qv {
namespace {

TEST(ViewTypeTest, PositionsAndTextForms) {
  const std::pair<ViewType, const char*> cases[] = {
      {ViewType::form, "ViewType.form"},   {ViewType::list, "ViewType.list"},
      {ViewType::tile, "ViewType.tile"},   {ViewType::orderLine, "ViewType.orderLine"},
      {ViewType::table, "ViewType.table"}, {ViewType::card, "ViewType.card"},
  };
  int position = 0;
  for (const auto& [type, text] : cases) {
    // The cases are listed in declaration order, so position counts up alongside them.
    EXPECT_EQ(static_cast<int>(type), position++);
    EXPECT_EQ(toString(type), text);
  }
}

}  // namespace
}  // namespace qv
