// Theme: the colours and component themes a subtree is drawn with, plus theme extensions looked up by
// their type. Theme::fallback() is the toolkit's own default theme, used when an application gives none.
//
//   const Theme& t = context.theme();
//   t.colorScheme.primary;                        // the primary colour
//   t.extension<MyExtension>();                   // nullptr unless a MyExtension was added
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>

#include "button_style.h"
#include "color.h"
#include "text_style.h"

namespace qv::ui {

struct ColorScheme {
  Color primary;
  Color onPrimary;
  Color surface;
  Color onSurface;
};

// The filled-button part of a theme: an optional style laid over the toolkit's filled-button defaults.
struct FilledButtonThemeData {
  std::optional<ButtonStyle> style;
};

// Base of every theme extension; a theme holds at most one extension per concrete type.
class ThemeExtension {
 public:
  virtual ~ThemeExtension();
};

class Theme {
 public:
  ColorScheme colorScheme;
  FilledButtonThemeData filledButtonTheme;
  TextStyle bodyText;   // the page's default text
  TextStyle labelText;  // button labels
  TextStyle titleText;  // the app bar title

  // The toolkit's default theme: a light scheme with a steel-blue primary colour.
  static const Theme& fallback();

  // Adds `extension` under its dynamic type, replacing one of the same type. A null pointer is ignored.
  void addExtension(std::shared_ptr<const ThemeExtension> extension);

  // The extension of type T, or nullptr when none was added.
  template <class T>
  const T* extension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : dynamic_cast<const T*>(it->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<const ThemeExtension>> extensions_;
};

}  // namespace qv::ui
