// platform_ui: the declarative window toolkit. Views are immutable values built with a BuildContext that
// carries the theme and the default text style; Element::inflate builds a view tree down to primitives.
// The Qt renderer (platform/ui/ui_qt.h) draws such a tree as the application's window.
#pragma once

#include "../../../src/build_context.h"
#include "../../../src/button_style.h"
#include "../../../src/color.h"
#include "../../../src/decorated_box.h"
#include "../../../src/element.h"
#include "../../../src/filled_button.h"
#include "../../../src/geometry.h"
#include "../../../src/json_tree_view.h"
#include "../../../src/layout_views.h"
#include "../../../src/page_views.h"
#include "../../../src/press_action.h"
#include "../../../src/run_app.h"
#include "../../../src/text_style.h"
#include "../../../src/text_view.h"
#include "../../../src/theme.h"
#include "../../../src/view.h"
