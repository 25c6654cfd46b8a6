#include "theme_vars.h"

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "gui_utils.h"

#include <FL/Fl.H>

namespace theme {

Fl_Color buttonColor = FL_NO_COLOR;
Fl_Color buttonHoverColor = FL_NO_COLOR;
Fl_Color buttonHoverEdgeColor = FL_NO_COLOR;
Fl_Color buttonPushColor = FL_NO_COLOR;
Fl_Color buttonPushEdgeColor = FL_NO_COLOR;
Fl_Color buttonFocusColor = FL_NO_COLOR;
Fl_Color buttonFocusEdgeColor = FL_NO_COLOR;
Fl_Color labelTextColor = FL_NO_COLOR;
Fl_Color checkBoxColor = FL_NO_COLOR;
Fl_Color checkFlagColor = FL_NO_COLOR;
Fl_Color checkEdgeColor = FL_NO_COLOR;
int checkBoxRound = 0;

int scrollSliderRound = 0;
int scrollButtonWidth = 0;
int scrollWidth = 0;
int scrollTriangleWidth = 8;
int scrollLineCountScrolledByMouseWheel = 1;
Fl_Color scrollButtonColor = FL_NO_COLOR;
Fl_Color scrollSliderColor = FL_NO_COLOR;
int scrollAlwaysVisible = 0;
Fl_Color splitterColor = FL_NO_COLOR;
Fl_Color splitterHoverColor = FL_NO_COLOR;
Fl_Color splitterGrabColor = FL_NO_COLOR;
int splitterSize = 0;

Fl_Color navColor = FL_NO_COLOR;
Fl_Color navHoverColor = FL_NO_COLOR;
Fl_Color navHoverEdgeColor = FL_NO_COLOR;
Fl_Color navPushColor = FL_NO_COLOR;
Fl_Color navPushEdgeColor = FL_NO_COLOR;
Fl_Color navCheckColor = FL_NO_COLOR;
Fl_Color navCheckEdgeColor = FL_NO_COLOR;
Fl_Color navSeparatorColor = FL_NO_COLOR;
int navPaddingLeft = 0;
int navPaddingRight = 0;
int navPaddingTop = 0;
int navPaddingBottom = 0;
Fl_Color editColor = FL_NO_COLOR;
Fl_Color editDisabledColor = FL_NO_COLOR;
Fl_Color editReadOnlyColor = FL_NO_COLOR;
Fl_Color editEdgeColor = FL_NO_COLOR;
Fl_Color editHoverEdgeColor = FL_NO_COLOR;
Fl_Color editFocusEdgeColor = FL_NO_COLOR;
int editMarginLeft = 1;
int editMarginRight = 1;
int editMarginTop = 2;
int editMarginBottom = 2;
Fl_Color panelColor = FL_NO_COLOR;

int formCaptionFontSize = 0;
Fl_Color formEdgeColor = 0xC7CCD000;
int formMargin = 2;

Fl_Color gridColor = FL_NO_COLOR;
Fl_Color treeColor = FL_NO_COLOR;
Fl_Color& columnTitleColor = COLOR_HEADER_BACKGROUND;
Fl_Color& rowIndicatorColor = COLOR_INDICATOR_BACKGROUND;
Fl_Color& currentBorderColor = COLOR_ACTIVE_CELL_BORDER;
Fl_Color currentCellColor = 0xDCEBFC00;
// White averaged with a light blue, three quarters white.
Fl_Color currentRowColor = fl_color_average(0xFFFFFF00, 0xBCE1FF00, 0.75f);
int hilightCurrentCell = 1;
int hiligthCurrentRow = 1;
int gridSelectedGradient = 1;
const char* fastFilterText = "Введите текст для поиска и фильтра";
Fl_Color fastFilterColor = FL_NO_COLOR;
Fl_Color fastFilterTextColor = FL_NO_COLOR;
const char* fastFilterBooleanHint = "Введите 0/1/пробел или да/нет/пробел";
int cellMarginLeft = 2;
int cellMarginRight = 2;
int cellMarginTop = 2;
int cellMarginBottom = 2;
int cellMarginW = 4;
int cellMarginH = 4;
Fl_Color borderInCellColor = 0xDBEAFC00;

namespace {
adt::Array<void (*)()>& clearCallbacks() {
  static adt::Array<void (*)()> list;
  return list;
}
}  // namespace

void registerStyleClear(void (*clear)()) {
  adt::Array<void (*)()>& list = clearCallbacks();
  bool listed = false;
  for (void (*c)() : list) listed = listed || c == clear;
  ADT_ASSERT(!listed);
  list.pushBack(clear);
}

void clearGlobalStyles() {
  adt::Array<void (*)()>& list = clearCallbacks();
  for (size_t i = 0; i < list.count(); i++) list[i]();
}

}  // namespace theme
