/*
 * Inflates QVLabel for different texts and view types and checks which primitives it becomes.
 * Plain text in form mode becomes an upper-cased Text, a hex colour a bordered swatch, and JSON a
 * monospaced JsonTreeView. Table mode gives one shaped line, tile and card modes put that line in
 * a 220-wide box, and failures or unsupported modes give the shared QVNothing.
 */
#include <gtest/gtest.h>

#include "pkg_widgets/pkg_widgets.h"
#include "platform/ui/ui.h"

namespace qv {
namespace {

using ui::Element;

const ui::TextStyle kStyle{.color = ui::Color(1, 0, 0, 1), .fontSize = 17.0};

// The callback captures its own copy of text, so it does not depend on the caller's string staying
// alive.
std::unique_ptr<Element> label(std::string text, ViewType type = ViewType::form) {
  return Element::inflate(
      ui::make<QVLabel>(QVLabel::Props{.style = kStyle, .label = [text] { return text; }, .viewType = type}),
      ui::BuildContext());
}

// Nothing means exactly one QVNothing and neither a Text nor a DecoratedBox anywhere in the tree,
// so a half-built swatch or text also fails.
bool showsNothing(const Element& e) {
  return e.findAll<QVNothing>().size() == 1 && e.findAll<ui::Text>().empty() &&
         e.findAll<ui::DecoratedBox>().empty();
}

// EXPECT_EQ records a wrong count without stopping the test; at(0) then throws if there is no Text
// at all.
const ui::Text& onlyText(const Element& e) {
  const auto texts = e.findAll<ui::Text>();
  EXPECT_EQ(texts.size(), 1u);
  return *texts.at(0);
}

TEST(QVLabelTest, FormModeShowsPlainTextUpperCasedInTheGivenStyle) {
  auto e = label("merge");
  const ui::Text& t = onlyText(*e);
  EXPECT_EQ(t.props.text, "MERGE");
  EXPECT_EQ(t.props.style->color, kStyle.color);
  EXPECT_EQ(t.props.style->fontSize, 17.0);
  // Wraps freely: none of the line settings is given.
  EXPECT_FALSE(t.props.softWrap.has_value());
  EXPECT_FALSE(t.props.overflow.has_value());
  EXPECT_FALSE(t.props.maxLines.has_value());
  // Inside a box that sets no size, inside QVDisabled.
  const auto boxes = e->findAll<ui::SizedBox>();
  ASSERT_FALSE(boxes.empty());
  EXPECT_FALSE(boxes[0]->width || boxes[0]->height);
  // The first child of the inflated element is expected to be a QVDisabled that is not disabled.
  EXPECT_EQ(dynamic_cast<const QVDisabled*>(&e->children().front()->view())->disabled, false);

  // Neither soft hyphens nor JSON spacing in form mode; a lone number is no JSON.
  EXPECT_EQ(onlyText(*label("a--b")).props.text, "A--B");
  EXPECT_EQ(onlyText(*label("1")).props.text, "1");
  // Upper-casing can change the length: ß becomes SS.
  EXPECT_EQ(onlyText(*label("straße")).props.text, "STRASSE");
}

TEST(QVLabelTest, HexColourShowsABorderedSwatch) {
  // Upper- and lower-case hex digits give the same swatch.
  for (const char* text : {"#FF0000", "#ff0000"}) {
    SCOPED_TRACE(text);
    auto e = label(text);
    const auto paddings = e->findAll<ui::Padding>();
    ASSERT_EQ(paddings.size(), 1u);
    EXPECT_EQ(paddings[0]->padding, ui::EdgeInsets::only(3.0, 0, 0, 0));
    const auto* swatch = dynamic_cast<const ui::SizedBox*>(paddings[0]->child.get());
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->width, 18.0);
    EXPECT_EQ(swatch->height, 18.0);
    const auto* box = dynamic_cast<const ui::DecoratedBox*>(swatch->child.get());
    ASSERT_NE(box, nullptr);
    // #FF0000 comes out as opaque red, alpha first.
    EXPECT_EQ(box->decoration.color, ui::Color(1, 1, 0, 0));
    EXPECT_EQ(box->decoration.borderRadius, 2.5);
    EXPECT_EQ(box->decoration.border->top.width, 2.0);
    // The swatch replaces the text entirely.
    EXPECT_TRUE(e->findAll<ui::Text>().empty());
  }
}

TEST(QVLabelTest, FailuresAndUnsupportedModesShowNothing) {
  struct Case {
    std::string text;
    ViewType type;
  };
  const Case cases[] = {
      {"#abc", ViewType::form},  // passes the hex test, RGB::fromString throws
      {"#abc", ViewType::table}, {"#abc", ViewType::tile},
      {"merge", ViewType::list}, {"merge", ViewType::orderLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + toString(c.type));
    EXPECT_TRUE(showsNothing(*label(c.text, c.type)));
  }
  // A label callback that throws, or none at all.
  auto throwing =
      ui::make<QVLabel>(QVLabel::Props{.label = []() -> std::string { throw std::runtime_error("x"); }});
  EXPECT_TRUE(showsNothing(*Element::inflate(throwing, ui::BuildContext())));
  // Default Props carry no label callback, which is expected to end in the same nothing as a
  // throwing callback.
  EXPECT_TRUE(showsNothing(*Element::inflate(ui::make<QVLabel>(QVLabel::Props{}), ui::BuildContext())));
  // The nothing is the shared constant.
  EXPECT_EQ(label("#abc")->findElements<QVNothing>()[0]->viewPtr(), QVNothing::instance());
}

TEST(QVLabelTest, JsonTextShowsAMonospacedTreeOfItsMembersInOrder) {
  struct Case {
    std::string text;
    std::string tree;
  };
  // Members keep their input order (z before a), and a top-level array is wrapped as the member
  // "array". A repeated key keeps its last value at the place where it first appeared.
  const Case cases[] = {
      {R"({"z":1,"a":{"k":[1,2]},"m":null})", R"({"z":1,"a":{"k":[1,2]},"m":null})"},
      {R"([1,"two",{"b":true}])", R"({"array":[1,"two",{"b":true}]})"},
      {R"({"dup":1,"x":2,"dup":3})", R"({"dup":3,"x":2})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = label(c.text);
    const auto trees = e->findElements<ui::JsonTreeView>();
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(dynamic_cast<const ui::JsonTreeView&>(trees[0]->view()).data.dump(), c.tree);
    // The tree takes its font from the context's default text style, which the single
    // QVMonospaceFont above it sets to its own family.
    EXPECT_EQ(trees[0]->context().defaultTextStyle().fontFamily, QVMonospaceFont::kFontFamily);
    EXPECT_EQ(e->findAll<QVMonospaceFont>().size(), 1u);
  }
}

TEST(QVLabelTest, TableModeShowsOneShapedLine) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string longObject = R"({"alpha":"one","beta":"two","gamma":"three","delta":"four","e":"5"})";
  // "--" between letters becomes the soft hyphen U+00AD, while a lone "--" stays. JSON objects are
  // upper-cased and get a space after each colon and comma.
  const Case cases[] = {
      {"a--b", "A\u00ADB"},
      {"--", "--"},
      {R"({"a":"b","c":"d"})", R"({"A": "B", "C": "D"})"},
      // Spaced form is 76 characters: cut to 64 and "...".
      {longObject,
       std::string(R"({"ALPHA": "ONE", "BETA": "TWO", "GAMMA": "THREE", "DELTA": "FOUR)") + "..."},
      // TRUE is no JSON literal: the text goes the soft-hyphen way, unspaced.
      {R"({"a":true,"b":"x"})", R"({"A":TRUE,"B":"X"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = label(c.text, ViewType::table);
    const ui::Text& t = onlyText(*e);
    EXPECT_EQ(t.props.text, c.shown);
    // Every table-mode text is one unwrapped line that fades at its edge, which the Qt renderer
    // draws with FadingLabel.
    EXPECT_EQ(t.props.softWrap, false);
    EXPECT_EQ(t.props.overflow, ui::TextOverflow::fade);
    EXPECT_EQ(t.props.maxLines, 1);
    EXPECT_TRUE(e->findAll<ui::JsonTreeView>().empty());
  }
  // The hex colour is still a swatch.
  EXPECT_EQ(label("#00FF00", ViewType::table)->findAll<ui::DecoratedBox>().size(), 1u);
}

TEST(QVLabelTest, TileAndCardModesShowTheTableRenderingIn220WideBox) {
  for (ViewType type : {ViewType::tile, ViewType::card}) {
    SCOPED_TRACE(toString(type));
    auto e = label("a--b", type);
    EXPECT_EQ(onlyText(*e).props.text, "A\u00ADB");
    const auto boxes = e->findAll<ui::SizedBox>();
    ASSERT_FALSE(boxes.empty());
    // Only the width is fixed at 220; the height stays open, so the text decides it.
    EXPECT_EQ(boxes[0]->width, 220.0);
    EXPECT_FALSE(boxes[0]->height.has_value());
  }
}

}  // namespace
}  // namespace qv
