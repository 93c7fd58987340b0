// pkg_widgets: the widget kit: QVLabel, QVText, QVFilledButton, QVDisabled, QVNothing, QVMonospaceFont and
// QVBorderDecoration, built on the window toolkit of platform/ui.
#pragma once

#include "../../src/buttons/qv_filled_button.h"
#include "../../src/common/qv_disabled.h"
#include "../../src/common/qv_label.h"
#include "../../src/common/qv_monospace_font.h"
#include "../../src/common/qv_nothing.h"
#include "../../src/common/qv_text.h"
#include "../../src/decorations/qv_border_decoration.h"
