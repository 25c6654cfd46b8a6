#include "theme_vars.h"

namespace theme {

Fl_Color editColor = FL_NO_COLOR;
Fl_Color editEdgeColor = FL_NO_COLOR;
Fl_Color editHoverEdgeColor = FL_NO_COLOR;
Fl_Color editFocusEdgeColor = FL_NO_COLOR;
int editMarginLeft = 1;
int editMarginRight = 1;
int editMarginTop = 2;
int editMarginBottom = 2;

}  // namespace theme
