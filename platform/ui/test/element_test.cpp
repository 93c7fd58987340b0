/*
 * Tests Element::inflate. Composite views are built down to primitive elements in child order. A
 * stateful view gets exactly one state, which can read its view. Each child builds in the context
 * its parent's childContext gives. A view that builds null, or a null root, throws StateError.
 */
#include <gtest/gtest.h>

#include "pkg_core/pkg_core.h"
#include "platform/ui/ui.h"

namespace qv::ui {
namespace {

// A composite that shows its name in the ambient style.
class Greeting : public StatelessView {
 public:
  explicit Greeting(std::string name) : name_(std::move(name)) {}
  ViewPtr build(const BuildContext&) const override { return make<Text>(Text::Props{.text = "hi " + name_}); }

 private:
  std::string name_;
};

class Counter : public StatefulView {
 public:
  // Counts createState calls across all Counters; the test resets it to 0 before inflating.
  static inline int statesCreated = 0;
  std::string label = "count";

  class CounterState : public State {
   public:
    ViewPtr build(const BuildContext&) override {
      ++builds;
      // view() is the Counter that created this state, so the downcast holds.
      const auto& v = static_cast<const Counter&>(view());
      return make<Text>(Text::Props{.text = v.label + " " + std::to_string(builds)});
    }
    int builds = 0;
  };
  std::unique_ptr<State> createState() const override {
    ++statesCreated;
    return std::make_unique<CounterState>();
  }
};

class Broken : public StatelessView {
 public:
  // Returns null, which breaks the rule that build must give a view.
  ViewPtr build(const BuildContext&) const override { return nullptr; }
};

TEST(ElementTest, InflatesCompositesDownToPrimitivesInOrder) {
  auto tree = Element::inflate(
      make<Column>(FlexProps{
          .children = {make<Greeting>("a"), make<Padding>(EdgeInsets::all(2), make<Greeting>("b"))}}),
      BuildContext());
  std::vector<std::string> texts;
  for (const Text* t : tree->findAll<Text>()) texts.push_back(t->props.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"hi a", "hi b"}));
  EXPECT_EQ(tree->findAll<Padding>().size(), 1u);
  // A primitive root element is its own primitive.
  EXPECT_EQ(&tree->primitive(), tree.get());
  // A composite element's primitive() is the element of the primitive it built: Greeting "a" leads
  // to its Text child.
  EXPECT_EQ(&tree->children().front()->primitive(), tree->children().front()->children().front().get());
}

TEST(ElementTest, StatefulViewGetsOneStateThatSeesItsView) {
  Counter::statesCreated = 0;
  auto tree = Element::inflate(make<Counter>(), BuildContext());
  EXPECT_EQ(Counter::statesCreated, 1);
  // "count 1": inflating built the state once.
  EXPECT_EQ(tree->findAll<Text>().at(0)->props.text, "count 1");
}

TEST(ElementTest, ChildrenBuildInTheContextTheirParentGives) {
  auto theme = std::make_shared<Theme>(Theme::fallback());
  theme->colorScheme.primary = Color(1, 0, 0, 0);
  theme->bodyText.fontSize = 30.0;
  TextDefaults mono{.style = TextStyle{.fontFamily = "Mono"}};
  auto tree = Element::inflate(
      make<AppShell>(AppShell::Props{
          .title = "t",
          .home = make<Column>(FlexProps{
              .children = {make<Greeting>("plain"), make<DefaultTextStyle>(mono, make<Greeting>("mono"))}}),
          .theme = theme}),
      BuildContext());
  const auto texts = tree->findElements<Text>();
  ASSERT_EQ(texts.size(), 2u);
  // AppShell gives its subtree a context that carries its theme.
  EXPECT_EQ(texts[0]->context().theme().colorScheme.primary, Color(1, 0, 0, 0));
  // The theme's bodyText becomes the default text style, so the size is 30.
  EXPECT_EQ(texts[0]->context().defaultTextStyle().fontSize, 30.0);
  // DefaultTextStyle replaces the ambient defaults instead of merging with them: the text sees
  // only the Mono family, not the theme's size 30.
  EXPECT_EQ(texts[1]->context().defaultTextStyle(), mono.style);
  // The shell itself still builds in the root context.
  EXPECT_EQ(&tree->context().theme(), &Theme::fallback());
}

TEST(ElementTest, ViewThatBuildsNothingIsAStateError) {
  EXPECT_THROW(Element::inflate(make<Broken>(), BuildContext()), StateError);
  // A null root view fails the same way as a null build result.
  EXPECT_THROW(Element::inflate(nullptr, BuildContext()), StateError);
}

}  // namespace
}  // namespace qv::ui
