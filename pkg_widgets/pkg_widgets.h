// pkg_widgets: the widget kit: QVLabel, QVText, QVFilledButton, QVDisabled, QVNothing, QVMonospaceFont and
// QVBorderDecoration, built on the window toolkit of platform/ui.
#pragma once

#include "pkg_widgets/src/buttons/qv_filled_button.h"
#include "pkg_widgets/src/common/qv_disabled.h"
#include "pkg_widgets/src/common/qv_label.h"
#include "pkg_widgets/src/common/qv_monospace_font.h"
#include "pkg_widgets/src/common/qv_nothing.h"
#include "pkg_widgets/src/common/qv_text.h"
#include "pkg_widgets/src/decorations/qv_border_decoration.h"
