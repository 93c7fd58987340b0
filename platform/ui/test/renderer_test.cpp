/*
 * Renders view trees into a Qt Window and checks the widgets it makes. The tests cover titles and
 * labels, button clicks and disabled buttons, text font, colour, wrapping and fading, fixed sizes
 * and padding margins, labels that unbounded constraints must not squeeze, and the JSON tree's
 * member order and depth limit. Tests that measure or grab pixels show the window and wait until
 * it is exposed, so that layout has given the widgets their sizes. main picks the offscreen Qt
 * platform unless one is set, so the tests run without a display.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QTreeWidget>
#include <stdexcept>

#include "pkg_core/pkg_core.h"
#include "platform/ui/qt/qt_color.h"
#include "platform/ui/ui_qt.h"

namespace qv::ui {
namespace {

// Wraps home in an AppShell titled "Title", with a Page whose app bar shows "Title" and whose body
// centres home.
ViewPtr shell(ViewPtr home) {
  return make<AppShell>(AppShell::Props{
      .title = "Title",
      .home = make<Page>(Page::Props{.appBar = make<AppBar>(make<Text>(Text::Props{.text = "Title"})),
                                     .body = make<Center>(std::move(home))})});
}

// A FilledButton with a text label; a null onPressed makes it disabled.
ViewPtr button(std::function<void()> onPressed, std::string label = "go") {
  return make<FilledButton>(FilledButton::Props{.onPressed = std::move(onPressed),
                                                .child = make<Text>(Text::Props{.text = std::move(label)})});
}

// True when some pixel of `w` as drawn is within a small distance of `c`.
bool drawsColour(QWidget* w, QColor c) {
  const QImage image = w->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      // The sum of the red, green and blue differences must stay under 30; alpha is ignored. For
      // example, a pixel at (250, 250, 250) matches white, since the sum is 15.
      if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 30)
        return true;
    }
  }
  return false;
}

QAbstractButton* onlyButton(Window& w) {
  const auto buttons = w.findChildren<QAbstractButton*>();
  // Null unless the window holds exactly one button, so each test also checks that no extra button
  // was made.
  return buttons.size() == 1 ? buttons.front() : nullptr;
}

TEST(RendererTest, WindowShowsTheShellTitleTheAppBarAndTheBody) {
  Window w(shell(button([] {})));
  EXPECT_EQ(w.windowTitle(), "Title");
  QStringList texts;
  for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
  // Labels come in tree order: the app bar title first, then the button label.
  EXPECT_EQ(texts, (QStringList{"Title", "go"}));
  ASSERT_NE(onlyButton(w), nullptr);
  // The window background takes the theme's surface colour.
  EXPECT_EQ(w.palette().color(QPalette::Window), toQColor(Theme::fallback().colorScheme.surface));
}

TEST(RendererTest, ClickRunsThePressActionAndAThrowingOneLeavesTheWindowUsable) {
  int presses = 0;
  Window w(shell(button([&presses] {
    // Only the first press throws, so the second click shows whether the window survived it.
    if (++presses == 1) throw RangeError("Invalid row: -1 (resolved to -1)");
  })));
  w.show();
  // Clicks need a shown and exposed window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QAbstractButton* b = onlyButton(w);
  ASSERT_NE(b, nullptr);

  // The report of the thrown error goes to stderr, one line.
  testing::internal::CaptureStderr();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "RangeError: Invalid row: -1 (resolved to -1)\n");
  EXPECT_EQ(presses, 1);

  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(presses, 2);
  EXPECT_TRUE(b->isEnabled());
  // After the throw, the button still looks and acts enabled.
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
}

TEST(RendererTest, ButtonWithoutActionIsDisabled) {
  Window w(shell(button(nullptr)));
  ASSERT_NE(onlyButton(w), nullptr);
  EXPECT_FALSE(onlyButton(w)->isEnabled());
}

TEST(RendererTest, TextTakesItsResolvedStyleAndWrapping) {
  const Color red(1, 1, 0, 0);
  Window w(make<Column>(FlexProps{
      .children = {make<Text>(
                       Text::Props{.text = "wraps",
                                   .style = TextStyle{.color = red, .fontSize = 20.0, .fontWeight = 700}}),
                   make<Padding>(EdgeInsets{}, make<Text>(Text::Props{.text = "one line",
                                                                      .softWrap = false,
                                                                      .overflow = TextOverflow::fade}))},
      .crossAxisAlignment = CrossAxisAlignment::start}));
  const auto labels = w.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  // Red (1, 1, 0, 0) becomes QColor(255, 0, 0).
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(labels[0]->font().pixelSize(), 20);
  // Weight 700 maps to QFont::Bold.
  EXPECT_EQ(labels[0]->font().weight(), QFont::Bold);
  // The first text sets no softWrap, so the ambient default applies, and that wraps here.
  EXPECT_TRUE(labels[0]->wordWrap());
  EXPECT_FALSE(labels[1]->wordWrap());

  // A single line is as wide as its text when there is room.
  w.resize(400, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // A non-wrapping label is not narrowed below its preferred width when the window has room.
  EXPECT_GE(labels[1]->width(), labels[1]->sizeHint().width());
}

TEST(RendererTest, OverflowingSingleLineFadesOutAtTheRightEdge) {
  const TextStyle black{.color = Color(1, 0, 0, 0), .fontSize = 20.0};
  // Forty M's at size 20 cannot fit 120 pixels, so the line overflows and the fade applies.
  Window w(make<SizedBox>(
      120.0, 40.0,
      make<Text>(Text::Props{
          .text = std::string(40, 'M'), .style = black, .softWrap = false, .overflow = TextOverflow::fade})));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* label = w.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  const QImage image = label->grab().toImage();
  // Darkest pixel of a column: near black where the text is solid, pale at the faded end.
  auto darkest = [&image](int x) {
    int v = 255;
    for (int y = 0; y < image.height(); ++y) v = std::min(v, qGray(image.pixel(x, y)));
    return v;
  };
  // A quarter of the way across, the text is solid: its darkest pixel is under 60.
  EXPECT_LT(darkest(image.width() / 4), 60);
  // Two pixels from the right edge, the fade leaves nothing darker than 200.
  EXPECT_GT(darkest(image.width() - 2), 200);
}

TEST(RendererTest, SizedAndPaddedBoxesKeepTheirSizes) {
  // EdgeInsets::only(3, 0, 0, 0) is 3 on the left, matching QMargins(3, 0, 0, 0) below.
  Window w(make<Center>(make<Padding>(
      EdgeInsets::only(3, 0, 0, 0),
      make<SizedBox>(18.0, 18.0, make<DecoratedBox>(BoxDecoration{.color = Color(1, 1, 0, 0)})))));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const auto boxes = w.findChildren<QWidget*>();
  bool found = false;
  for (QWidget* b : boxes) {
    // The sized box is the widget fixed at 18×18 by equal minimum and maximum sizes.
    if (b->minimumSize() == QSize(18, 18) && b->maximumSize() == QSize(18, 18)) {
      found = true;
      EXPECT_EQ(b->size(), QSize(18, 18));
      // The padding is held as the margins of the layout of the box's parent.
      EXPECT_EQ(b->parentWidget()->layout()->contentsMargins(), QMargins(3, 0, 0, 0));
    }
  }
  EXPECT_TRUE(found);
}

TEST(RendererTest, UnboundedConstraintsDoNotShrinkTheChild) {
  // BoxConstraints{} sets no bounds, so the padded label keeps its preferred width inside the
  // button.
  Window w(shell(make<FilledButton>(FilledButton::Props{
      .onPressed = [] {},
      .child = make<ConstrainedBox>(
          BoxConstraints{},
          make<Padding>(EdgeInsets::only(20, 0, 20, 0), make<Text>(Text::Props{.text = "MERGE"})))})));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QAbstractButton* b = onlyButton(w);
  ASSERT_NE(b, nullptr);
  auto* label = b->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_TRUE(drawsColour(b, toQColor(Theme::fallback().colorScheme.onPrimary)));  // the label as drawn
  // 24.0 of the button's own padding and 20.0 of the content's on each side.
  EXPECT_GE(b->width(), label->sizeHint().width() + 2 * (24 + 20));
}

TEST(RendererTest, JsonTreeListsMembersInTheirOrder) {
  // ordered_json keeps members in their source order, so "b" comes before "a".
  Window w(make<JsonTreeView>(nlohmann::ordered_json::parse(R"({"b":1,"a":{"x":[true,"s"]}})")));
  auto* tree = w.findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "b");
  EXPECT_EQ(tree->topLevelItem(0)->text(1), "1");
  QTreeWidgetItem* a = tree->topLevelItem(1);
  EXPECT_EQ(a->text(0), "a");
  ASSERT_EQ(a->childCount(), 1);
  QTreeWidgetItem* x = a->child(0);
  ASSERT_EQ(x->childCount(), 2);
  // Array elements are named by index in brackets; values are shown as JSON, so strings keep their
  // quotes.
  EXPECT_EQ(x->child(0)->text(0), "[0]");
  EXPECT_EQ(x->child(0)->text(1), "true");
  EXPECT_EQ(x->child(1)->text(1), "\"s\"");
}

TEST(RendererTest, DeeplyNestedJsonIsFoldedInsteadOfExhaustingTheStack) {
  // 100000 nested empty arrays: a tree item for each level would be far too deep.
  const int depth = 100000;
  Window w(
      make<JsonTreeView>(nlohmann::ordered_json::parse(std::string(depth, '[') + std::string(depth, ']'))));
  auto* tree = w.findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  int levels = 0;
  QTreeWidgetItem* item = tree->topLevelItem(0);
  for (; item && item->childCount() > 0; item = item->child(0)) ++levels;
  EXPECT_LT(levels, 1000);
  ASSERT_NE(item, nullptr);
  // The tree stops within 1000 levels, and its deepest item shows the folded marker.
  EXPECT_EQ(item->text(1), "[…]");
}

TEST(RendererTest, PackageMonospaceFontMapsToTheSystemMonospaceFont) {
  // The mapping is only checked where no real RobotoMono family is installed.
  if (QFontDatabase::hasFamily("RobotoMono")) GTEST_SKIP() << "RobotoMono is installed here";
  EXPECT_EQ(resolveFontFamily("packages/pkg_widgets/RobotoMono"),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

}  // namespace
}  // namespace qv::ui

int main(int argc, char** argv) {
  // Set before the QApplication is created, since the platform is chosen then.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
