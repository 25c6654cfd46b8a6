// The look of the pivot table: colours, borders, paddings and fonts of its
// header, data and row areas.
#pragma once

#include "style_generic.h"

namespace gui {

class PivotStyle : public GenericStyle {
 public:
  PivotStyle();
  PivotStyle(const PivotStyle& other) = default;

  static PivotStyle& defaultStyleRef();
  static adt::SharedPtr<PivotStyle> defaultStyle();
  const GenericStyle& getDefaultStyleRef() const override;

  // Colour setters take the default pivot style's value for clNone,
  // padding setters for a negative value; font setters store as given.
  void setDescriptorGap(int v);
  void setCurrentBorderColor(Fl_Color c);
  void setCurrentCellColor(Fl_Color c);
  void setCurrentCellTextColor(Fl_Color c);
  void setCurrentRowColor(Fl_Color c);
  void setCurrentRowTextColor(Fl_Color c);
  void setSelectedRowColor(Fl_Color c);
  void setSelectedRowTextColor(Fl_Color c);
  void setDataCellColor(Fl_Color c);
  void setRowCellColor(Fl_Color c);
  void setHeaderCellColor(Fl_Color c);
  void setHeaderLeftBorderColor(Fl_Color c);
  void setHeaderTopBorderColor(Fl_Color c);
  void setHeaderRightBorderColor(Fl_Color c);
  void setHeaderBottomBorderColor(Fl_Color c);
  void setDataLeftBorderColor(Fl_Color c);
  void setDataTopBorderColor(Fl_Color c);
  void setDataRightBorderColor(Fl_Color c);
  void setDataBottomBorderColor(Fl_Color c);
  void setRowLeftBorderColor(Fl_Color c);
  void setRowTopBorderColor(Fl_Color c);
  void setRowRightBorderColor(Fl_Color c);
  void setRowBottomBorderColor(Fl_Color c);
  void setHeaderPaddingLeft(int v);
  void setHeaderPaddingTop(int v);
  void setHeaderPaddingRight(int v);
  void setHeaderPaddingBottom(int v);
  void setDataPaddingLeft(int v);
  void setDataPaddingTop(int v);
  void setDataPaddingRight(int v);
  void setDataPaddingBottom(int v);
  void setRowPaddingLeft(int v);
  void setRowPaddingTop(int v);
  void setRowPaddingRight(int v);
  void setRowPaddingBottom(int v);
  void setHeaderFont(int f) { headerFont = f; }
  void setHeaderFontSize(int s) { headerFontSize = s; }
  void setHeaderFontColor(Fl_Color c) { headerFontColor = c; }
  void setDataFont(int f) { dataFont = f; }
  void setDataFontSize(int s) { dataFontSize = s; }
  void setDataFontColor(Fl_Color c) { dataFontColor = c; }
  void setRowFont(int f) { rowFont = f; }
  void setRowFontSize(int s) { rowFontSize = s; }
  void setRowFontColor(Fl_Color c) { rowFontColor = c; }
  void setRegionsColor(Fl_Color c);

  int descriptorGap = 0;
  Fl_Color currentBorderColor = Colors::clNone;
  Fl_Color currentCellColor = Colors::clNone, currentCellTextColor = Colors::clNone;
  Fl_Color currentRowColor = Colors::clNone, currentRowTextColor = Colors::clNone;
  Fl_Color selectedRowColor = Colors::clNone, selectedRowTextColor = Colors::clNone;
  Fl_Color dataCellColor = Colors::clNone, rowCellColor = Colors::clNone, headerCellColor = Colors::clNone;
  Fl_Color headerLeftBorderColor = Colors::clNone, headerTopBorderColor = Colors::clNone,
           headerRightBorderColor = Colors::clNone, headerBottomBorderColor = Colors::clNone;
  Fl_Color dataLeftBorderColor = Colors::clNone, dataTopBorderColor = Colors::clNone,
           dataRightBorderColor = Colors::clNone, dataBottomBorderColor = Colors::clNone;
  Fl_Color rowLeftBorderColor = Colors::clNone, rowTopBorderColor = Colors::clNone,
           rowRightBorderColor = Colors::clNone, rowBottomBorderColor = Colors::clNone;
  int headerPaddingLeft = 0, headerPaddingTop = 0, headerPaddingRight = 0, headerPaddingBottom = 0;
  int dataPaddingLeft = 0, dataPaddingTop = 0, dataPaddingRight = 0, dataPaddingBottom = 0;
  int rowPaddingLeft = 0, rowPaddingTop = 0, rowPaddingRight = 0, rowPaddingBottom = 0;
  // The three fonts start as the base font: face 0, the toolkit's normal
  // size, black.
  int headerFont = 0, headerFontSize;
  Fl_Color headerFontColor = 0;
  int dataFont = 0, dataFontSize;
  Fl_Color dataFontColor = 0;
  int rowFont = 0, rowFontSize;
  Fl_Color rowFontColor = 0;
  Fl_Color regionsColor = Colors::clNone;
};

}  // namespace gui
