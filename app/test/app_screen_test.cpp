/*
 * Checks the application's view tree without opening a window. The tests confirm that main hands
 * the shared MyApp instance to the toolkit as its root view, and that each MyApp build returns the
 * same shell carrying the title, the default theme and a MyHomePage. Inflating the tree yields one
 * page whose body centres a single merge button, and the drawn texts and the label's resolved
 * colour are read back at the end.
 */
#include <gtest/gtest.h>

#include "app/src/main.h"
#include "app/src/my_app.h"
#include "app/src/my_home_page.h"
#include "pkg_core_ui/pkg_core_ui.h"
#include "pkg_widgets/pkg_widgets.h"
#include "platform/ui/ui.h"

namespace qv {
namespace {

TEST(AppScreenTest, MainStartsTheToolkitWithTheConstantMyApp) {
  qv::main();
  // takeRootView returns what main handed to the toolkit; the pointer comparison shows it is the
  // shared instance itself.
  EXPECT_EQ(ui::takeRootView(), MyApp::instance());
}

TEST(AppScreenTest, MyAppBuildsOneConstantShellWithTheTitleAndTheHomeScreen) {
  const ui::BuildContext context;
  const ui::ViewPtr first = MyApp::instance()->build(context);
  // Equal pointers from two builds with the same context show the shell is built once and then
  // reused.
  EXPECT_EQ(MyApp::instance()->build(context), first);
  const auto* shell = dynamic_cast<const ui::AppShell*>(first.get());
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->props.title, "QUARLO - adreslijst merge");
  EXPECT_EQ(shell->props.theme, nullptr);  // the toolkit's default theme
  const auto* home = dynamic_cast<const MyHomePage*>(shell->props.home.get());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->title, "QUARLO - adreslijst merge");
}

TEST(AppScreenTest, ScreenShowsTheTitleAndOneCentredMergeButton) {
  // Inflating builds every element from the root down, so findAll also reaches views that inner
  // widgets build, such as the ui::FilledButton counted at the end.
  auto tree = ui::Element::inflate(MyApp::instance(), ui::BuildContext());
  const auto pages = tree->findAll<ui::Page>();
  ASSERT_EQ(pages.size(), 1u);
  const auto* title = dynamic_cast<const ui::Text*>(pages[0]->props.appBar->title.get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->props.text, "QUARLO - adreslijst merge");

  const auto* center = dynamic_cast<const ui::Center*>(pages[0]->props.body.get());
  ASSERT_NE(center, nullptr);
  const auto* column = dynamic_cast<const ui::Column*>(center->child.get());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->props.mainAxisAlignment, ui::MainAxisAlignment::center);
  ASSERT_EQ(column->props.children.size(), 1u);
  const auto* button = dynamic_cast<const QVFilledButton*>(column->props.children[0].get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->props.label(), "merge");
  EXPECT_FALSE(button->props.firstFlag);
  EXPECT_TRUE(button->props.secondFlag);
  EXPECT_EQ(button->props.padding, ui::EdgeInsets::only(20.0, 0, 20.0, 0));
  EXPECT_TRUE(static_cast<bool>(button->props.onPressed));

  // What is drawn: the title and 'MERGE' in the contrast colour of the default primary colour.
  std::vector<std::string> texts;
  for (const ui::Text* t : tree->findAll<ui::Text>()) texts.push_back(t->props.text);
  // The button's label is "merge" but the drawn text is "MERGE", so the button's own build turns
  // the label upper-case.
  EXPECT_EQ(texts, (std::vector<std::string>{"QUARLO - adreslijst merge", "MERGE"}));
  // back() takes the last Text element in tree order, which the check above shows is the button's
  // label.
  const ui::Element* label = tree->findElements<ui::Text>().back();
  EXPECT_EQ(dynamic_cast<const ui::Text&>(label->view()).resolve(label->context()).style.color,
            ColorExtension::mostContrastingBlackOrWhite(ui::Theme::fallback().colorScheme.primary));
  EXPECT_EQ(tree->findAll<ui::FilledButton>().size(), 1u);
}

}  // namespace
}  // namespace qv
