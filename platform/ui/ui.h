// platform_ui: the declarative window toolkit. Views are immutable values built with a BuildContext that
// carries the theme and the default text style; Element::inflate builds a view tree down to primitives.
// The Qt renderer (platform/ui/ui_qt.h) draws such a tree as the application's window.
#pragma once

#include "platform/ui/src/build_context.h"
#include "platform/ui/src/button_style.h"
#include "platform/ui/src/color.h"
#include "platform/ui/src/decorated_box.h"
#include "platform/ui/src/element.h"
#include "platform/ui/src/filled_button.h"
#include "platform/ui/src/geometry.h"
#include "platform/ui/src/json_tree_view.h"
#include "platform/ui/src/layout_views.h"
#include "platform/ui/src/page_views.h"
#include "platform/ui/src/press_action.h"
#include "platform/ui/src/run_app.h"
#include "platform/ui/src/text_style.h"
#include "platform/ui/src/text_view.h"
#include "platform/ui/src/theme.h"
#include "platform/ui/src/view.h"
