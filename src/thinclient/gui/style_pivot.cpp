#include "style_pivot.h"

namespace gui {

namespace {
using PivotDefault = GenericStyle::DefaultStyle<PivotStyle, true>;
}

PivotStyle::PivotStyle()
    : GenericStyle(Colors::clNone, 0),
      headerFontSize(FL_NORMAL_SIZE),
      dataFontSize(FL_NORMAL_SIZE),
      rowFontSize(FL_NORMAL_SIZE) {}

PivotStyle& PivotStyle::defaultStyleRef() { return PivotDefault::defaultStyleRef(); }
adt::SharedPtr<PivotStyle> PivotStyle::defaultStyle() { return PivotDefault::defaultStyle(); }
const GenericStyle& PivotStyle::getDefaultStyleRef() const { return defaultStyleRef(); }

#define VELT_PIVOT_COLOR(name, field) \
  void PivotStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
#define VELT_PIVOT_SIZE(name, field) \
  void PivotStyle::name(int v) { field = v >= 0 ? v : defaultStyleRef().field; }
VELT_PIVOT_SIZE(setDescriptorGap, descriptorGap)
VELT_PIVOT_COLOR(setCurrentBorderColor, currentBorderColor)
VELT_PIVOT_COLOR(setCurrentCellColor, currentCellColor)
VELT_PIVOT_COLOR(setCurrentCellTextColor, currentCellTextColor)
VELT_PIVOT_COLOR(setCurrentRowColor, currentRowColor)
VELT_PIVOT_COLOR(setCurrentRowTextColor, currentRowTextColor)
VELT_PIVOT_COLOR(setSelectedRowColor, selectedRowColor)
VELT_PIVOT_COLOR(setSelectedRowTextColor, selectedRowTextColor)
VELT_PIVOT_COLOR(setDataCellColor, dataCellColor)
VELT_PIVOT_COLOR(setRowCellColor, rowCellColor)
VELT_PIVOT_COLOR(setHeaderCellColor, headerCellColor)
VELT_PIVOT_COLOR(setHeaderLeftBorderColor, headerLeftBorderColor)
VELT_PIVOT_COLOR(setHeaderTopBorderColor, headerTopBorderColor)
VELT_PIVOT_COLOR(setHeaderRightBorderColor, headerRightBorderColor)
VELT_PIVOT_COLOR(setHeaderBottomBorderColor, headerBottomBorderColor)
VELT_PIVOT_COLOR(setDataLeftBorderColor, dataLeftBorderColor)
VELT_PIVOT_COLOR(setDataTopBorderColor, dataTopBorderColor)
VELT_PIVOT_COLOR(setDataRightBorderColor, dataRightBorderColor)
VELT_PIVOT_COLOR(setDataBottomBorderColor, dataBottomBorderColor)
VELT_PIVOT_COLOR(setRowLeftBorderColor, rowLeftBorderColor)
VELT_PIVOT_COLOR(setRowTopBorderColor, rowTopBorderColor)
VELT_PIVOT_COLOR(setRowRightBorderColor, rowRightBorderColor)
VELT_PIVOT_COLOR(setRowBottomBorderColor, rowBottomBorderColor)
VELT_PIVOT_SIZE(setHeaderPaddingLeft, headerPaddingLeft)
VELT_PIVOT_SIZE(setHeaderPaddingTop, headerPaddingTop)
VELT_PIVOT_SIZE(setHeaderPaddingRight, headerPaddingRight)
VELT_PIVOT_SIZE(setHeaderPaddingBottom, headerPaddingBottom)
VELT_PIVOT_SIZE(setDataPaddingLeft, dataPaddingLeft)
VELT_PIVOT_SIZE(setDataPaddingTop, dataPaddingTop)
VELT_PIVOT_SIZE(setDataPaddingRight, dataPaddingRight)
VELT_PIVOT_SIZE(setDataPaddingBottom, dataPaddingBottom)
VELT_PIVOT_SIZE(setRowPaddingLeft, rowPaddingLeft)
VELT_PIVOT_SIZE(setRowPaddingTop, rowPaddingTop)
VELT_PIVOT_SIZE(setRowPaddingRight, rowPaddingRight)
VELT_PIVOT_SIZE(setRowPaddingBottom, rowPaddingBottom)
VELT_PIVOT_COLOR(setRegionsColor, regionsColor)
#undef VELT_PIVOT_COLOR
#undef VELT_PIVOT_SIZE

}  // namespace gui
