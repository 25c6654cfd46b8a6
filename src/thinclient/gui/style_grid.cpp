#include "style_grid.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui_painter.h"
#include "gui_utils.h"
#include "theme_vars.h"

namespace gui {

namespace {

Fl_Color orWhite(Fl_Color c) { return isColor(c) ? c : 0xFFFFFF00; }

// The default tree style: a grid style with the tree background.
class TreeStyle : public GridStyle {
 public:
  TreeStyle() : GridStyle(true) {}
};

using GridDefault = GenericStyle::DefaultStyle<GridStyle, true>;
using TreeDefault = GenericStyle::DefaultStyle<TreeStyle, true>;
using ColumnDefault = GenericStyle::DefaultStyle<GridColumnStyle, true>;

// Set while the default column style is being built: it has no default of
// its own to take missing colours from, so they stay unset.
bool buildingDefaultColumnStyle = false;

}  // namespace

GridStyle::GridStyle(bool tree)
    : GenericStyle(orWhite(tree ? theme::treeColor : theme::gridColor), 0),
      color2(Colors::clNone),
      headerColor(theme::columnTitleColor),
      indicatorColor(theme::rowIndicatorColor),
      currentBorderColor(theme::currentBorderColor),
      currentCellColor(theme::currentCellColor),
      currentRowColor(theme::currentRowColor),
      currentCellTextColor(Colors::clNone),
      currentRowTextColor(Colors::clNone),
      fastFilterColor(theme::fastFilterColor),
      fastFilterTextColor(theme::fastFilterTextColor),
      selectedRowColor(Colors::clNone),
      selectedRowTextColor(Colors::clNone),
      borderInCellColor(theme::borderInCellColor),
      gridBorderColor(0xC7CCD000),
      headerCellLeftBorderColor(Colors::clNone),
      headerCellTopBorderColor(Colors::clNone),
      headerCellRightBorderColor(Colors::clNone),
      headerCellBottomBorderColor(Colors::clNone),
      cellLeftBorderColor(Colors::clNone),
      cellTopBorderColor(Colors::clNone),
      cellRightBorderColor(Colors::clNone),
      cellBottomBorderColor(Colors::clNone),
      cellMarginLeft(std::max(theme::cellMarginLeft, 0)),
      cellMarginRight(std::max(theme::cellMarginRight, 0)),
      cellMarginTop(std::max(theme::cellMarginTop, 0)),
      cellMarginBottom(std::max(theme::cellMarginBottom, 0)),
      cellMarginW(cellMarginLeft + cellMarginRight),
      cellMarginH(cellMarginTop + cellMarginBottom),
      headerPaddingLeft(cellMarginLeft),
      headerPaddingRight(cellMarginRight),
      headerPaddingTop(cellMarginTop),
      headerPaddingBottom(cellMarginBottom),
      headerPaddingW(cellMarginW),
      headerPaddingH(cellMarginH),
      flags((theme::hilightCurrentCell ? HILIGHT_CURRENT_CELL : 0) |
            (theme::hiligthCurrentRow ? HILIGHT_CURRENT_ROW : 0) |
            (theme::gridSelectedGradient ? SELECTED_GRADIENT : 0)),
      fastFilterText(theme::fastFilterText ? theme::fastFilterText : ""),
      borderRadius(0),
      headerFont(font),
      headerFontSize(fontSize),
      headerFontColor(fontColor),
      footerColor(COLOR_INDICATOR_BACKGROUND),
      footerAlign(TextAlign_Default),
      footerFont(font),
      footerFontSize(FL_NORMAL_SIZE),
      footerFontColor(0) {}

GridStyle& GridStyle::defaultGridStyleRef() { return GridDefault::defaultStyleRef(); }
GridStyle& GridStyle::defaultTreeStyleRef() { return TreeDefault::defaultStyleRef(); }
adt::SharedPtr<GridStyle> GridStyle::defaultGridStyle() { return GridDefault::defaultStyle(); }
adt::SharedPtr<GridStyle> GridStyle::defaultTreeStyle() { return TreeDefault::defaultStyle(); }

const GenericStyle& GridStyle::getDefaultStyleRef() const {
  if (isTree()) return defaultTreeStyleRef();
  return defaultGridStyleRef();
}

void GridStyle::setColor2(Fl_Color c) {
  color2 = c;
  if (isColor(c))
    flags |= COLOR2_SET;
  else
    flags &= (unsigned char)~COLOR2_SET;
}

#define VELT_GRID_SETTER(name, field) \
  void GridStyle::name(Fl_Color c) { field = isColor(c) ? c : defaults().field; }
VELT_GRID_SETTER(setHeaderColor, headerColor)
VELT_GRID_SETTER(setIndicatorColor, indicatorColor)
VELT_GRID_SETTER(setCurrentBorderColor, currentBorderColor)
VELT_GRID_SETTER(setCurrentCellColor, currentCellColor)
VELT_GRID_SETTER(setCurrentRowColor, currentRowColor)
VELT_GRID_SETTER(setCurrentCellTextColor, currentCellTextColor)
VELT_GRID_SETTER(setCurrentRowTextColor, currentRowTextColor)
VELT_GRID_SETTER(setFastFilterColor, fastFilterColor)
VELT_GRID_SETTER(setFastFilterTextColor, fastFilterTextColor)
VELT_GRID_SETTER(setSelectedRowColor, selectedRowColor)
VELT_GRID_SETTER(setSelectedRowTextColor, selectedRowTextColor)
VELT_GRID_SETTER(setBorderInCellColor, borderInCellColor)
VELT_GRID_SETTER(setGridBorderColor, gridBorderColor)
VELT_GRID_SETTER(setHeaderCellLeftBorderColor, headerCellLeftBorderColor)
VELT_GRID_SETTER(setHeaderCellTopBorderColor, headerCellTopBorderColor)
VELT_GRID_SETTER(setHeaderCellRightBorderColor, headerCellRightBorderColor)
VELT_GRID_SETTER(setHeaderCellBottomBorderColor, headerCellBottomBorderColor)
VELT_GRID_SETTER(setCellLeftBorderColor, cellLeftBorderColor)
VELT_GRID_SETTER(setCellTopBorderColor, cellTopBorderColor)
VELT_GRID_SETTER(setCellRightBorderColor, cellRightBorderColor)
VELT_GRID_SETTER(setCellBottomBorderColor, cellBottomBorderColor)
VELT_GRID_SETTER(setFooterColor, footerColor)
#undef VELT_GRID_SETTER

void GridStyle::setFooterFontSize(int s) { footerFontSize = s < 0 ? FL_NORMAL_SIZE : s; }

void GridStyle::setFooterFontColor(Fl_Color c) {
  footerFontColor = isColor(c) ? c : getDefaultStyleRef().fontColor;
}

void GridStyle::drawGridBox(const SDL_Rect& r) const {
  if (!isColor(color) || !paint::draw) return;
  fl_color(color);
  paint::draw->fillRect(r);
}

void GridStyle::drawGridBorders(const SDL_Rect& rect, unsigned outside, unsigned char sides) const {
  if (!paint::draw) return;
  const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  const bool left = sides & 1, right = sides & 2, top = sides & 4, bottom = sides & 8;
  const int r = std::min(borderRadius, std::min(w, h) / 2);
  if (isColor(gridBorderColor)) {
    fl_color(gridBorderColor);
    if (left && right && top && bottom) {
      fl_rect(x, y, w, h);
    } else {
      SDL_Point pts[8];
      int n = 0;
      auto seg = [&](int x1, int y1, int x2, int y2) {
        pts[n++] = SDL_Point{x1, y1};
        pts[n++] = SDL_Point{x2, y2};
      };
      if (left) seg(x, y, x, y + h);
      if (top) seg(x, y, x + w - 1, y);
      if (right) seg(x + w - 1, y, x + w - 1, y + h - 1);
      if (bottom) seg(x, y + h - 1, x + w, y + h - 1);
      if (n) paint::draw->lines(pts, n);
    }
  }
  if (r > 0) {
    const Fl_Color out = orWhite(outside);
    if (top && left) draw_inverted_round_box_corners(x, y, r, cornerTopLeft, out, gridBorderColor, 255);
    if (top && right)
      draw_inverted_round_box_corners(x + w - r - 1, y, r, cornerTopRight, out, gridBorderColor, 255);
    if (bottom && left)
      draw_inverted_round_box_corners(x, y + h - r - 1, r, cornerBottomLeft, out, gridBorderColor, 255);
    if (bottom && right)
      draw_inverted_round_box_corners(x + w - r - 1, y + h - r - 1, r, cornerBottomRight, out, gridBorderColor,
                                      255);
  }
}

GridStyle::FilterButtonStyle::FilterButtonStyle() : FilterButtonStyle(GridStyle::defaultGridStyleRef()) {}

GridStyle::FilterButtonStyle::FilterButtonStyle(const GridStyle& grid) {
  color = grid.indicatorColor;
  font = grid.font;
  fontSize = grid.fontSize;
  fontColor = grid.fontColor;
}

adt::SharedPtr<GridStyle::FilterButtonStyle> GridStyle::FilterButtonStyle::defaultStyle() {
  static adt::SharedPtr<FilterButtonStyle> style(new FilterButtonStyle());
  return style;
}

GridStyle::PageFetchButtonStyle::PageFetchButtonStyle() { color = COLOR_INDICATOR_BACKGROUND; }

adt::SharedPtr<GridStyle::PageFetchButtonStyle> GridStyle::PageFetchButtonStyle::defaultStyle() {
  static adt::SharedPtr<PageFetchButtonStyle> style(new PageFetchButtonStyle());
  return style;
}

// Column styles

GridColumnStyle::GridColumnStyle(adt::SharedPtr<GridStyle>&& g) : GenericStyle(Colors::clNone, 0) {
  ADT_ASSERT(g.get() != nullptr && "_ptr");
  gridStyle = std::move(g);
  init(*gridStyle);
}

GridColumnStyle::GridColumnStyle() : GenericStyle(Colors::clNone, 0) {
  gridStyle = GridStyle::defaultGridStyle();
  init(*gridStyle);
}

void GridColumnStyle::init(const GridStyle& g) {
  const bool isDefault = buildingDefaultColumnStyle;
  color = g.color;
  font = g.font;
  fontSize = g.fontSize < 0 ? FL_NORMAL_SIZE : g.fontSize;
  fontColor = isColor(g.fontColor) || isDefault ? g.fontColor : defaultStyleRef().fontColor;
  headerColor = g.headerColor;
  footerColor = isColor(g.footerColor) || isDefault ? g.footerColor : defaultStyleRef().footerColor;
  headerCellLeftBorderColor = g.headerCellLeftBorderColor;
  headerCellTopBorderColor = g.headerCellTopBorderColor;
  headerCellRightBorderColor = g.headerCellRightBorderColor;
  headerCellBottomBorderColor = g.headerCellBottomBorderColor;
  cellLeftBorderColor = g.cellLeftBorderColor;
  cellTopBorderColor = g.cellTopBorderColor;
  cellRightBorderColor = g.cellRightBorderColor;
  cellBottomBorderColor = g.cellBottomBorderColor;
  headerFont = g.headerFont;
  headerFontSize = g.headerFontSize;
  headerFontColor = g.headerFontColor;
  footerFont = g.footerFont;
  footerFontSize = g.footerFontSize < 0 ? FL_NORMAL_SIZE : g.footerFontSize;
  footerFontColor = isColor(g.footerFontColor) || isDefault ? g.footerFontColor : defaultStyleRef().fontColor;
}

GridColumnStyle& GridColumnStyle::defaultStyleRef() {
  if (!ColumnDefault::Style && !buildingDefaultColumnStyle) {
    buildingDefaultColumnStyle = true;
    try {
      ColumnDefault::defaultStyleRef();
    } catch (...) {
      buildingDefaultColumnStyle = false;
      throw;
    }
    buildingDefaultColumnStyle = false;
  }
  return ColumnDefault::defaultStyleRef();
}

adt::SharedPtr<GridColumnStyle> GridColumnStyle::defaultStyle() {
  defaultStyleRef();
  return ColumnDefault::Style;
}
const GenericStyle& GridColumnStyle::getDefaultStyleRef() const { return defaultStyleRef(); }

const GridStyle& GridColumnStyle::grid() const {
  ADT_ASSERT(gridStyle.get() != nullptr && "_ptr");
  return *gridStyle;
}

#define VELT_COLUMN_SETTER(name, field) \
  void GridColumnStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
VELT_COLUMN_SETTER(setHeaderColor, headerColor)
VELT_COLUMN_SETTER(setFooterColor, footerColor)
VELT_COLUMN_SETTER(setHeaderCellLeftBorderColor, headerCellLeftBorderColor)
VELT_COLUMN_SETTER(setHeaderCellTopBorderColor, headerCellTopBorderColor)
VELT_COLUMN_SETTER(setHeaderCellRightBorderColor, headerCellRightBorderColor)
VELT_COLUMN_SETTER(setHeaderCellBottomBorderColor, headerCellBottomBorderColor)
VELT_COLUMN_SETTER(setCellLeftBorderColor, cellLeftBorderColor)
VELT_COLUMN_SETTER(setCellTopBorderColor, cellTopBorderColor)
VELT_COLUMN_SETTER(setCellRightBorderColor, cellRightBorderColor)
VELT_COLUMN_SETTER(setCellBottomBorderColor, cellBottomBorderColor)
#undef VELT_COLUMN_SETTER

void GridColumnStyle::setHeaderFontSize(int s) { headerFontSize = s < 0 ? FL_NORMAL_SIZE : s; }
void GridColumnStyle::setFooterFontSize(int s) { footerFontSize = s < 0 ? FL_NORMAL_SIZE : s; }

void GridColumnStyle::setHeaderFontColor(Fl_Color c) {
  headerFontColor = isColor(c) ? c : getDefaultStyleRef().fontColor;
}

void GridColumnStyle::setFooterFontColor(Fl_Color c) {
  footerFontColor = isColor(c) ? c : getDefaultStyleRef().fontColor;
}

}  // namespace gui
