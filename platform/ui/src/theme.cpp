/*
 * Builds the toolkit's default theme once and keys theme extensions by their dynamic type.
 */
#include "theme.h"

namespace qv::ui {

ThemeExtension::~ThemeExtension() = default;

const Theme& Theme::fallback() {
  // Built on the first call; every call returns this one object.
  static const Theme theme = [] {
    Theme t;
    t.colorScheme.primary = Color::fromArgb32(0xFF2F5D8C);
    t.colorScheme.onPrimary = Color::fromArgb32(0xFFFFFFFF);
    t.colorScheme.surface = Color::fromArgb32(0xFFF8F9FC);
    t.colorScheme.onSurface = Color::fromArgb32(0xFF1A1C1F);
    t.bodyText = TextStyle{.color = t.colorScheme.onSurface, .fontSize = 14.0, .fontWeight = 400};
    t.labelText = TextStyle{.fontSize = 14.0, .fontWeight = 500};
    t.titleText = TextStyle{.color = t.colorScheme.onSurface, .fontSize = 22.0, .fontWeight = 400};
    return t;
  }();
  return theme;
}

void Theme::addExtension(std::shared_ptr<const ThemeExtension> extension) {
  if (!extension) return;
  // typeid of a polymorphic reference gives the dynamic type, so an extension added through a base
  // pointer is keyed under its own type; ref is read before extension is moved away.
  const ThemeExtension& ref = *extension;
  extensions_[std::type_index(typeid(ref))] = std::move(extension);
}

}  // namespace qv::ui
