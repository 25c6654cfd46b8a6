// The look of grids and trees (colours, margins, paddings, fonts, borders)
// and of one grid column, with the two button styles of the grid.
#pragma once

#include <SDL2/SDL_rect.h>

#include "adt/adt_strings.h"
#include "style_button.h"
#include "style_generic.h"

namespace gui {

// Alignment of footer captions and row captions.
enum TextAlign : unsigned char { TextAlign_Default = 0, TextAlign_Left = 1, TextAlign_Right = 2, TextAlign_Center = 3 };

class GridStyle : public GenericStyle {
 public:
  // Bits of flags.
  enum Flag : unsigned char {
    HILIGHT_CURRENT_CELL = 0x1,
    HILIGHT_CURRENT_ROW = 0x2,
    SELECTED_GRADIENT = 0x4,
    COLOR2_SET = 0x8,
    TREE = 0x10,
  };

  class FilterButtonStyle : public ButtonStyle {
   public:
    FilterButtonStyle();
    explicit FilterButtonStyle(const GridStyle& grid);
    // Built from the default grid style on first use, kept until exit.
    static adt::SharedPtr<FilterButtonStyle> defaultStyle();
  };

  class PageFetchButtonStyle : public ButtonStyle {
   public:
    PageFetchButtonStyle();
    static adt::SharedPtr<PageFetchButtonStyle> defaultStyle();
  };

  explicit GridStyle(bool tree = false);
  GridStyle(const GridStyle& other) = default;

  static GridStyle& defaultGridStyleRef();
  static GridStyle& defaultTreeStyleRef();
  static adt::SharedPtr<GridStyle> defaultGridStyle();
  static adt::SharedPtr<GridStyle> defaultTreeStyle();
  const GenericStyle& getDefaultStyleRef() const override;

  // clNone stores the value of the default grid (or, for a tree's style,
  // tree) style.
  void setColor2(Fl_Color c);
  void setHeaderColor(Fl_Color c);
  void setIndicatorColor(Fl_Color c);
  void setCurrentBorderColor(Fl_Color c);
  void setCurrentCellColor(Fl_Color c);
  void setCurrentRowColor(Fl_Color c);
  void setCurrentCellTextColor(Fl_Color c);
  void setCurrentRowTextColor(Fl_Color c);
  void setFastFilterColor(Fl_Color c);
  void setFastFilterTextColor(Fl_Color c);
  void setSelectedRowColor(Fl_Color c);
  void setSelectedRowTextColor(Fl_Color c);
  void setBorderInCellColor(Fl_Color c);
  void setGridBorderColor(Fl_Color c);
  void setHeaderCellLeftBorderColor(Fl_Color c);
  void setHeaderCellTopBorderColor(Fl_Color c);
  void setHeaderCellRightBorderColor(Fl_Color c);
  void setHeaderCellBottomBorderColor(Fl_Color c);
  void setCellLeftBorderColor(Fl_Color c);
  void setCellTopBorderColor(Fl_Color c);
  void setCellRightBorderColor(Fl_Color c);
  void setCellBottomBorderColor(Fl_Color c);
  void setFooterColor(Fl_Color c);
  void setFooterAlign(TextAlign a) { footerAlign = a; }
  // A negative size stores the toolkit's normal size.
  void setFooterFontSize(int s);
  void setFooterFontColor(Fl_Color c);

  // Fills the rectangle with the background colour, when there is one.
  void drawGridBox(const SDL_Rect& r) const;
  // The outer border; sides: 1 left, 2 right, 4 top, 8 bottom.
  void drawGridBorders(const SDL_Rect& r, unsigned outside, unsigned char sides) const;

  bool isTree() const { return (flags & TREE) != 0; }
  const GridStyle& defaults() const { return isTree() ? defaultTreeStyleRef() : defaultGridStyleRef(); }

  adt::SharedPtr<GenericStyle> sharedStyle;
  adt::SharedPtr<FilterButtonStyle> filterButtonStyle;
  Fl_Color color2;
  Fl_Color headerColor;
  Fl_Color indicatorColor;
  Fl_Color currentBorderColor;
  Fl_Color currentCellColor;
  Fl_Color currentRowColor;
  Fl_Color currentCellTextColor;
  Fl_Color currentRowTextColor;
  Fl_Color fastFilterColor;
  Fl_Color fastFilterTextColor;
  Fl_Color selectedRowColor;
  Fl_Color selectedRowTextColor;
  Fl_Color borderInCellColor;
  Fl_Color gridBorderColor;
  Fl_Color headerCellLeftBorderColor, headerCellTopBorderColor, headerCellRightBorderColor,
      headerCellBottomBorderColor;
  Fl_Color cellLeftBorderColor, cellTopBorderColor, cellRightBorderColor, cellBottomBorderColor;
  int cellMarginLeft, cellMarginRight, cellMarginTop, cellMarginBottom;
  int cellMarginW, cellMarginH;
  int headerPaddingLeft, headerPaddingRight, headerPaddingTop, headerPaddingBottom;
  int headerPaddingW, headerPaddingH;
  unsigned char flags;
  adt::LongString fastFilterText;
  adt::LongString fastFilterBooleanHint;
  int borderRadius;
  int headerFont, headerFontSize;
  Fl_Color headerFontColor;
  Fl_Color footerColor;
  TextAlign footerAlign;
  int footerFont, footerFontSize;
  Fl_Color footerFontColor;
};

class GridColumnStyle : public GenericStyle {
 public:
  // A null grid style is an assertion failure.
  explicit GridColumnStyle(adt::SharedPtr<GridStyle>&& grid);
  GridColumnStyle();
  GridColumnStyle(const GridColumnStyle& other) = default;

  static adt::SharedPtr<GridColumnStyle> defaultStyle();
  static GridColumnStyle& defaultStyleRef();
  const GenericStyle& getDefaultStyleRef() const override;

  // clNone stores the value of the default column style.
  void setHeaderColor(Fl_Color c);
  void setFooterColor(Fl_Color c);
  void setHeaderCellLeftBorderColor(Fl_Color c);
  void setHeaderCellTopBorderColor(Fl_Color c);
  void setHeaderCellRightBorderColor(Fl_Color c);
  void setHeaderCellBottomBorderColor(Fl_Color c);
  void setCellLeftBorderColor(Fl_Color c);
  void setCellTopBorderColor(Fl_Color c);
  void setCellRightBorderColor(Fl_Color c);
  void setCellBottomBorderColor(Fl_Color c);
  void setHeaderFontSize(int s);
  void setHeaderFontColor(Fl_Color c);
  void setFooterFontSize(int s);
  void setFooterFontColor(Fl_Color c);

  // The grid style the margins and paddings are read from.
  const GridStyle& grid() const;

  adt::SharedPtr<GridStyle> gridStyle;
  Fl_Color headerColor;
  Fl_Color footerColor;
  Fl_Color headerCellLeftBorderColor, headerCellTopBorderColor, headerCellRightBorderColor,
      headerCellBottomBorderColor;
  Fl_Color cellLeftBorderColor, cellTopBorderColor, cellRightBorderColor, cellBottomBorderColor;
  int headerFont, headerFontSize;
  Fl_Color headerFontColor;
  int footerFont, footerFontSize;
  Fl_Color footerFontColor;

 private:
  void init(const GridStyle& g);
};

}  // namespace gui
