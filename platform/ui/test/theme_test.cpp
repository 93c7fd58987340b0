#include <gtest/gtest.h>

#include "platform/ui/ui.h"

namespace qv::ui {
namespace {

struct First : ThemeExtension {
  explicit First(int v) : value(v) {}
  int value;
};
struct Second : ThemeExtension {};

TEST(ThemeTest, ExtensionsAreLookedUpByType) {
  Theme theme;
  EXPECT_EQ(theme.extension<First>(), nullptr);

  theme.addExtension(std::make_shared<First>(1));
  ASSERT_NE(theme.extension<First>(), nullptr);
  EXPECT_EQ(theme.extension<First>()->value, 1);
  EXPECT_EQ(theme.extension<Second>(), nullptr);

  theme.addExtension(std::make_shared<First>(2));  // replaces the one of the same type
  EXPECT_EQ(theme.extension<First>()->value, 2);

  // Registered through a base pointer: still found under its own type.
  std::shared_ptr<const ThemeExtension> second = std::make_shared<Second>();
  theme.addExtension(second);
  EXPECT_EQ(theme.extension<Second>(), second.get());

  theme.addExtension(nullptr);
  EXPECT_NE(theme.extension<First>(), nullptr);
}

TEST(ThemeTest, FallbackThemeHasNoFilledButtonStyleAndNoExtensions) {
  const Theme& t = Theme::fallback();
  EXPECT_FALSE(t.filledButtonTheme.style.has_value());
  EXPECT_EQ(t.extension<First>(), nullptr);
  EXPECT_EQ(t.colorScheme.primary.alpha, 1.0);
  // The root context starts from it.
  const BuildContext root;
  EXPECT_EQ(&root.theme(), &t);
  EXPECT_EQ(root.defaultTextStyle(), t.bodyText);
}

}  // namespace
}  // namespace qv::ui
