// Theme settings read by the toolkit's widgets. The theme file's reader
// assigns them; until it does, colours hold the no-colour value.
#pragma once

#include <FL/Enumerations.H>

namespace theme {

extern Fl_Color editColor;
extern Fl_Color editEdgeColor;
extern Fl_Color editHoverEdgeColor;
extern Fl_Color editFocusEdgeColor;
extern int editMarginLeft;
extern int editMarginRight;
extern int editMarginTop;
extern int editMarginBottom;

}  // namespace theme
