// Theme settings read by the widget styles. The theme file's reader assigns
// them; until it does, colours hold the no-colour value and sizes their
// built-in defaults. Each default style registers a clear function here so
// that a new theme drops it and the next use builds it from the new values.
#pragma once

#include <FL/Enumerations.H>

namespace theme {

// Buttons, check boxes and labels.
extern Fl_Color buttonColor;
extern Fl_Color buttonHoverColor;
extern Fl_Color buttonHoverEdgeColor;
extern Fl_Color buttonPushColor;
extern Fl_Color buttonPushEdgeColor;
extern Fl_Color buttonFocusColor;
extern Fl_Color buttonFocusEdgeColor;
extern Fl_Color labelTextColor;
extern Fl_Color checkBoxColor;
extern Fl_Color checkFlagColor;
extern Fl_Color checkEdgeColor;
extern int checkBoxRound;

// Scroll bars and splitters (sections "scrollbar" and "splitter").
extern int scrollSliderRound;
extern int scrollButtonWidth;
extern int scrollWidth;
extern int scrollTriangleWidth;
extern int scrollLineCountScrolledByMouseWheel;
extern Fl_Color scrollButtonColor;
extern Fl_Color scrollSliderColor;
extern int scrollAlwaysVisible;
extern Fl_Color splitterColor;
extern Fl_Color splitterHoverColor;
extern Fl_Color splitterGrabColor;
extern int splitterSize;

// Navigators, edit fields and panels.
extern Fl_Color navColor;
extern Fl_Color navHoverColor;
extern Fl_Color navHoverEdgeColor;
extern Fl_Color navPushColor;
extern Fl_Color navPushEdgeColor;
extern Fl_Color navCheckColor;
extern Fl_Color navCheckEdgeColor;
extern Fl_Color navSeparatorColor;
extern int navPaddingLeft;
extern int navPaddingRight;
extern int navPaddingTop;
extern int navPaddingBottom;
extern Fl_Color editColor;
extern Fl_Color editDisabledColor;
extern Fl_Color editReadOnlyColor;
extern Fl_Color editEdgeColor;
extern Fl_Color editHoverEdgeColor;
extern Fl_Color editFocusEdgeColor;
extern int editMarginLeft;
extern int editMarginRight;
extern int editMarginTop;
extern int editMarginBottom;
extern Fl_Color panelColor;

// Windows.
extern int formCaptionFontSize;
extern Fl_Color formEdgeColor;
extern int formMargin;

// Grids and trees (sections "grid", "tree" and "cell.padding"). The four
// header, indicator and current-cell colours are the toolkit-wide globals of
// the same meaning (COLOR_HEADER_BACKGROUND and its kin), reached here by
// their theme names.
extern Fl_Color gridColor;
extern Fl_Color treeColor;
extern Fl_Color& columnTitleColor;
extern Fl_Color& rowIndicatorColor;
extern Fl_Color& currentBorderColor;
extern Fl_Color currentCellColor;
extern Fl_Color currentRowColor;
extern int hilightCurrentCell;
extern int hiligthCurrentRow;
extern int gridSelectedGradient;
extern const char* fastFilterText;
extern Fl_Color fastFilterColor;
extern Fl_Color fastFilterTextColor;
extern const char* fastFilterBooleanHint;
extern int cellMarginLeft;
extern int cellMarginRight;
extern int cellMarginTop;
extern int cellMarginBottom;
extern int cellMarginW;
extern int cellMarginH;
// Not in the theme file.
extern Fl_Color borderInCellColor;

// Appends a clear callback; registering one twice is an assertion failure.
void registerStyleClear(void (*clear)());
// Calls every registered clear callback in registration order.
void clearGlobalStyles();

}  // namespace theme
