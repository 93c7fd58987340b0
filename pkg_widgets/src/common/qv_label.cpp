/*
 * Renders a label's text according to its view type. Form mode shows a JSON text as a monospaced
 * tree, a hex colour as a bordered swatch, and any other text upper-cased. Tile, card and table
 * modes share tableContent, which shows the swatch or one shaped line of text; tile and card also
 * fix the width at 220. The label callback is called again by each helper that needs the text.
 * renderForViewtype turns every exception into the shared QVNothing.
 */
#include "qv_label.h"

#include "../decorations/qv_border_decoration.h"
#include "pkg_colors/pkg_colors.h"
#include "pkg_core/pkg_core.h"
#include "pkg_core_ui/pkg_core_ui.h"
#include "platform/ui/ui.h"
#include "qv_disabled.h"
#include "qv_monospace_font.h"
#include "qv_nothing.h"
#include "qv_text.h"

namespace qv {

namespace {

constexpr double kTileWidth = 220.0;
constexpr double kSwatchSize = 18.0;
constexpr double kSwatchRadius = 2.5;
constexpr double kSwatchInset = 3.0;
constexpr std::size_t kMaxShapedLength = 64;  // UTF-16 code units kept of a long JSON text

// Each search resumes just after the previous hit, so text inserted from `to` is never searched
// again; e.g. `a":1` with `":` to `": ` becomes `a": 1`.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(s, pos, hit - pos).append(to);
  }
  out.append(s, pos);
  return out;
}

// A box that sets no size of its own.
ui::ViewPtr unsized(ui::ViewPtr child) {
  return ui::make<ui::SizedBox>(std::nullopt, std::nullopt, std::move(child));
}

}  // namespace

ui::ViewPtr QVLabel::build(const ui::BuildContext&) const {
  return ui::make<QVDisabled>(false, renderForViewtype());
}

ui::ViewPtr QVLabel::renderForViewtype() const {
  try {
    switch (props.viewType) {
      case ViewType::form:
        return renderAsForm();
      case ViewType::tile:
      case ViewType::card:
        return renderAsTile();
      case ViewType::table:
        return renderAsTable();
      case ViewType::list:
      case ViewType::orderLine:
        break;
    }
    // list and orderLine break out of the switch to reach this throw, and the catch below turns it
    // into QVNothing.
    throw NotImplementedException("QVLabel does not support " + toString(props.viewType) + " yet.");
  } catch (...) {
    return QVNothing::instance();
  }
}

ui::ViewPtr QVLabel::renderAsForm() const {
  const std::string t = props.label();
  ui::ViewPtr content;
  // JSON is tested first, so only texts that are neither JSON nor a hex colour are upper-cased for
  // display.
  if (looksLikeJson(t)) {
    content = ui::make<QVMonospaceFont>(ui::make<ui::JsonTreeView>(transformToJsonObject()));
  } else if (looksLikeHexColor(t)) {
    content = renderColor();
  } else {
    content = ui::make<QVText>(QVText::Props{.style = props.style, .text = text::toUpperCase(t)});
  }
  return unsized(content);
}

ui::ViewPtr QVLabel::renderAsTable() const { return unsized(tableContent()); }

ui::ViewPtr QVLabel::renderAsTile() const {
  // Tile and card fix the width at 220.0 and leave the height open.
  return ui::make<ui::SizedBox>(kTileWidth, std::nullopt, tableContent());
}

ui::ViewPtr QVLabel::tableContent() const {
  const std::string t = props.label();
  // The colour test runs on the raw label, before any upper-casing.
  if (looksLikeHexColor(t)) return renderColor();
  return ui::make<QVText>(QVText::Props{.style = props.style,
                                        .text = transformText(text::toUpperCase(t)),
                                        .singleLine = true,
                                        .softWrap = false,
                                        .maxLines = 1});
}

ui::ViewPtr QVLabel::renderColor() const {
  const ui::Color color = RgbExtension::toColor(RGB::fromString(props.label()));
  auto swatch = ui::make<ui::SizedBox>(
      kSwatchSize, kSwatchSize, ui::make<ui::DecoratedBox>(QVBorderDecoration::all(color, kSwatchRadius)));
  return ui::make<ui::Padding>(ui::EdgeInsets::only(kSwatchInset, 0, 0, 0), swatch);
}

std::string QVLabel::transformText(const std::string& s) {
  if (!looksLikeJson(s)) return StringExtension::resolveSoftHyphen(s);
  // Trace of the three passes: {"a":1,"b":2} becomes {"a": 1,"b": 2} after the first and is
  // unchanged by the second, since it has no `",`; the third, adding a space before `,"`, gives
  // {"a": 1, "b": 2}.
  std::string spaced = replaceAll(s, "\":", "\": ");
  spaced = replaceAll(spaced, "\",", "\", ");
  spaced = replaceAll(spaced, ",\"", ", \"");
  // Length is counted in UTF-16 code units, so a long text keeps 64 units plus "...", 67 in all.
  if (text::utf16Length(spaced) <= kMaxShapedLength) return spaced;
  return text::utf16Slice(spaced, 0, kMaxShapedLength) + "...";
}

nlohmann::ordered_json QVLabel::transformToJsonObject() const {
  const std::string s = props.label();
  try {
    // An array is wrapped so that the decoded value is an object: [1,2] parses as {"array":[1,2]}.
    const std::string source = looksLikeJsonArray(s) ? "{\"array\":" + s + "}" : s;
    nlohmann::ordered_json decoded = nlohmann::ordered_json::parse(source);
    // A text that parses to something other than an object, such as a bare number, also ends in
    // the error object.
    if (decoded.is_object()) return decoded;
  } catch (const nlohmann::ordered_json::exception&) {
    // falls through to the error object
  }
  return nlohmann::ordered_json{{"error", s}};
}

}  // namespace qv
