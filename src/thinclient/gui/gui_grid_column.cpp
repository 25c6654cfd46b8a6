// Grid columns: the column tree, header measuring and drawing, header hit
// tests, borders, ordering and the per-column fast-filter value.
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "adt/adt_sort.h"
#include "global_image_list.h"
#include "gui_draw.h"
#include "gui_grid.h"
#include "gui_html_render.h"
#include "gui_painter.h"
#include "gui_utils.h"

namespace gui {

const Borders Borders::DEFAULT;
const Borders Borders::EMPTY(15);

// The column list

GridColumn& GridColumnList::at(size_t i) const {
  const adt::OwnedPtr<GridColumn>& p = (*this)[i];
  ADT_ASSERT(p.get() != nullptr && "_ptr");
  return *p;
}

GridColumn& GridColumnList::add(GridColumn* column) {
  ADT_ASSERT(column != nullptr && "_ptr");
  pushBack(adt::OwnedPtr<GridColumn>(column));
  return *column;
}

void GridColumnList::addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>& out) const {
  for (size_t i = 0; i < count(); i++) at(i).addToLeaf(out);
}

bool GridColumnList::updateIsSorted() {
  bool any = false;
  for (size_t i = 0; i < count(); i++) any = at(i).updateIsSorted() || any;
  return any;
}

void GridColumnList::markOrder() {
  for (size_t i = 0; i < count(); i++) {
    GridColumn& c = at(i);
    c._markedPos = (int)i;
    c._children.markOrder();
  }
}

namespace {

struct ColumnComparator {
  static int key(const GridColumn& c) { return c._newPos >= 0 ? c._newPos : c._markedPos; }
  bool operator()(const adt::OwnedPtr<GridColumn>& a, const adt::OwnedPtr<GridColumn>& b) const {
    return key(*a) < key(*b);
  }
};

struct ColumnNewOrderComparator {
  bool operator()(const adt::OwnedPtr<GridColumn>& a, const adt::OwnedPtr<GridColumn>& b) const {
    return a->_newPos < b->_newPos;
  }
};

}  // namespace

void GridColumnList::reorder() {
  for (size_t i = 0; i < count(); i++) at(i);
  adt::QuickSort(begin(), end(), ColumnComparator());
  for (size_t i = 0; i < count(); i++) at(i)._newPos = -1;
}

void GridColumnList::reorderRecursive() {
  bool requested = false;
  for (size_t i = 0; i < count(); i++) requested = requested || at(i)._newPos > 0;
  if (requested) {
    for (size_t i = 0; i < count(); i++)
      if (at(i)._newPos < 0) at(i)._newPos = (int)i;
    adt::QuickSort(begin(), end(), ColumnNewOrderComparator());
    for (size_t i = 0; i < count(); i++) at(i)._newPos = -1;
  }
  for (size_t i = 0; i < count(); i++) at(i)._children.reorderRecursive();
}

bool GridColumnList::hasReorderedColumns() const {
  for (size_t i = 0; i < count(); i++) {
    const GridColumn& c = at(i);
    if (c._markedPos != (int)i || c._children.hasReorderedColumns()) return true;
  }
  return false;
}

bool GridColumnList::hasResizedStorableColumns() const {
  for (size_t i = 0; i < count(); i++) {
    GridColumn& c = at(i);
    if (c._children.isEmpty()) {
      if (c.isResizedByUser()) return true;
      continue;
    }
    for (size_t j = 0; j < c._children.count(); j++) {
      const GridColumn& child = c._children.at(j);
      if (child._markedPos != (int)j || child._children.hasReorderedColumns()) return true;
    }
  }
  return false;
}

adt::SharedPtr<GridColumn> GridColumnList::findById(int id) const {
  for (size_t i = 0; i < count(); i++)
    if (at(i)._id == id) return (*this)[i].share();
  return adt::SharedPtr<GridColumn>();
}

adt::SharedPtr<GridColumn> GridColumnList::findById_r(int id) const {
  for (size_t i = 0; i < count(); i++) {
    if (at(i)._id == id) return (*this)[i].share();
    adt::SharedPtr<GridColumn> c = at(i)._children.findById_r(id);
    if (c) return c;
  }
  return adt::SharedPtr<GridColumn>();
}

bool GridColumnList::columnAt(int mx, int my, int& x, int& y, int& width, int& height, TerminalInfo& info,
                              adt::SharedPtr<GridColumn>& hit) const {
  for (size_t i = 0; i < count(); i++) {
    GridColumn& c = at(i);
    if (!c.visible()) continue;
    const int w = c.zoomedWidth(), hh = c._headerHeight;
    const bool group = c._visibleCount > 0;
    if (!group) {
      const int leaf = info.leaf++;
      if (leaf >= info.first && leaf < info.end) continue;
    }
    if (mx - x >= 0 && mx - x < w && my - y >= 0 && my - y < hh) {
      hit = (*this)[i].share();
      width = w;
      height = hh;
      return true;
    }
    if (!group) {
      x += w + 1;
      continue;
    }
    int childY = y + hh + 1;
    if (c._children.columnAt(mx, my, x, childY, width, height, info, hit)) {
      y = childY;
      return true;
    }
  }
  return false;
}

// The column

GridColumn::GridColumn(adt::SharedPtr<GridColumn> parent) : _parent(std::move(parent)) {}

GridColumn::~GridColumn() {
  _footerObj.free();
  _children.clear();
}

void GridColumn::dispose() {
  _footerObj.free();
  _parent = nullptr;
  _htmlTitle.free();
  _children.clear();
}

void GridColumn::visible(bool v) {
  if (v == visible()) return;
  if (v)
    _flags |= VISIBLE;
  else
    _flags &= ~VISIBLE;
  changed();
  notifyVisibleChanged();
}

void GridColumn::hideable(bool v) {
  if (v)
    _flags |= HIDEABLE;
  else
    _flags &= ~HIDEABLE;
}

bool GridColumn::updateIsSorted() {
  bool any = false;
  for (size_t i = 0; i < _children.count(); i++) any = _children.at(i).updateIsSorted() || any;
  return any;
}

bool GridColumn::canButtonClick(int, GridClick click) { return (click & 1) != 0 && editStyle() == 1; }

const Borders& GridColumn::borders() const { return fillCurrentBorders(false); }
const Borders& GridColumn::titleBorders() const { return fillCurrentBorders(true); }

const Borders& GridColumn::fillCurrentBorders(bool title) const {
  static Borders buffer;
  buffer = Borders();
  const GridColumnStyle& s = columnStyle();
  const Fl_Color colours[4] = {
      title ? s.headerCellLeftBorderColor : s.cellLeftBorderColor,
      title ? s.headerCellTopBorderColor : s.cellTopBorderColor,
      title ? s.headerCellRightBorderColor : s.cellRightBorderColor,
      title ? s.headerCellBottomBorderColor : s.cellBottomBorderColor,
  };
  Border* sides[4] = {&buffer.left, &buffer.top, &buffer.right, &buffer.bottom};
  const unsigned char bits[4] = {bsLeft, bsTop, bsRight, bsBottom};
  for (int i = 0; i < 4; i++) {
    if (!isColor(colours[i])) continue;
    sides[i]->colour = colours[i];
    sides[i]->style = 2;
    buffer.flags |= bits[i];
  }
  return buffer;
}

bool GridColumn::getDrawCellBorder(BorderSide side, Border& border) {
  border = Border();
  const Borders& b = borders();
  const Border* found = nullptr;
  switch (side) {
    case bsLeft: found = &b.left; break;
    case bsTop: found = &b.top; break;
    case bsRight: found = &b.right; break;
    case bsBottom: found = &b.bottom; break;
    default: return false;
  }
  if (!(b.flags & side)) return false;
  border = *found;
  return true;
}

void GridColumn::style(adt::SharedPtr<GridColumnStyle>&& s) {
  _style = std::move(s);
  const GridColumnStyle& st = columnStyle();
  _dataFont.font = st.font;
  _dataFont.size = st.fontSize;
  _dataFont.colour = st.fontColor;
  _dataFont.inherits = false;
  _headerFont.font = st.headerFont;
  _headerFont.size = st.headerFontSize;
  _headerFont.colour = st.headerFontColor;
  _headerFont.inherits = false;
  if (isColor(st.color) && !isColor(_cellColor)) _cellColor = st.color;
  if (isColor(st.headerColor)) _headerColor = st.headerColor;
}

const GridColumnStyle& GridColumn::columnStyle() const {
  return _style ? *_style : GridColumnStyle::defaultStyleRef();
}

void GridColumn::width(int w) { _width = std::clamp(w, 0, MAX_WIDTH); }

void GridColumn::minWidth(int w) { _minWidth = std::clamp(w, -1, MAX_WIDTH); }

adt::LongString GridColumn::title() const { return _htmlTitle ? _htmlTitle->str : _title; }

void GridColumn::title(const adt::LongString& t) {
  if (_htmlTitle) {
    _htmlTitle->clear();
    _htmlTitle->str = t;
    _htmlTitle->parse(false);
  } else {
    _title = t;
  }
}

int GridColumn::getLevel() const {
  int n = 0;
  for (const GridColumn* p = _parent.get(); p; p = p->_parent.get()) n++;
  return n;
}

bool GridColumn::visible_r() const {
  for (const GridColumn* c = this; c; c = c->_parent.get())
    if (!c->visible()) return false;
  return true;
}

int GridColumn::zoomed(int v) const { return usesZoom() ? (int)std::lround(v * zoom()) : v; }

void GridColumn::updateVisibleCount() {
  int n = 0;
  for (size_t i = 0; i < _children.count(); i++) {
    GridColumn& c = _children.at(i);
    if (c.visible()) n++;
    c.updateVisibleCount();
  }
  _visibleCount = n;
}

void GridColumn::addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>& out) {
  if (_children.isEmpty()) {
    out.pushBack(adt::RcObject::makeSharedFromThis(this));
    return;
  }
  _children.addToLeaf(out);
}

void GridColumn::addToClosed(adt::Array<adt::SharedPtr<GridColumn>>& out) {
  if (_visibleCount < 0) {
    int n = 0;
    for (size_t i = 0; i < _children.count(); i++) n += _children.at(i).visible() ? 1 : 0;
    _visibleCount = n;
  }
  if (_visibleCount == 0) {
    out.pushBack(adt::RcObject::makeSharedFromThis(this));
    return;
  }
  for (size_t i = 0; i < _children.count(); i++) {
    GridColumn& c = _children.at(i);
    if (!c.visible()) continue;
    c._parent = adt::RcObject::makeSharedFromThis(this);
    c.addToClosed(out);
  }
}

void GridColumn::calcSize(int fontHeight, int level, int& maxLevel) {
  if (_visibleCount < 0) updateVisibleCount();
  _titleAlign = getTitleAlign();
  _headerHeight = fontHeight + headerPaddingH();
  if (_visibleCount > 0) {
    maxLevel = std::max(maxLevel, level + 1);
    int w = 0;
    for (size_t i = 0; i < _children.count(); i++) {
      GridColumn& c = _children.at(i);
      c.calcSize(fontHeight, level + 1, maxLevel);
      if (c.visible()) w += c._width + 1;
    }
    _width = w - 1;
  }
  fl_font(_headerFont.font, zoomed(_headerFont.size));
  const int wrap = std::max(zoomedWidth() - cellMarginW(), 1);
  int tw = wrap, th = 0;
  if (_htmlTitle) {
    _htmlTitle->setFont(_headerFont.font, zoomed(_headerFont.size), _headerFont.colour);
    _htmlTitle->measure(tw, th, (unsigned)_titleAlign | FL_ALIGN_WRAP);
  } else {
    fl_measure(_title.c_str(), tw, th);
  }
  _titleWidth = tw;
  if (headerPaddingH() + th > _headerHeight) _headerHeight = headerPaddingH() + th;
  const int need = cellMarginW() + _titleWidth;
  _titleTruncated = need < 0 || need > zoomedWidth();
}

void GridColumn::calcHeight(int level, int maxLevel, adt::Array<int>& levelHeights, adt::Array<int>& leafHeights) {
  if (!visible()) return;
  if (_visibleCount > 0 || level == maxLevel) {
    int& h = levelHeights[(size_t)level];
    h = std::max(h, _headerHeight);
    for (size_t i = 0; i < _children.count(); i++) {
      GridColumn& c = _children.at(i);
      if (c.visible()) c.calcHeight(level + 1, maxLevel, levelHeights, leafHeights);
    }
  } else {
    int& h = leafHeights[(size_t)level];
    h = std::max(h, _headerHeight);
  }
}

void GridColumn::assignHeight(int level, const adt::Array<int>& levelHeights, const adt::Array<int>& totals) {
  if (_visibleCount > 0) {
    _headerHeight = levelHeights[(size_t)level];
    for (size_t i = 0; i < _children.count(); i++) {
      GridColumn& c = _children.at(i);
      if (c.visible()) c.assignHeight(level + 1, levelHeights, totals);
    }
  } else {
    _headerHeight = totals[(size_t)level];
  }
}

void GridColumn::updateFonts(const GridFont& header, const GridFont& data) {
  for (size_t i = 0; i < _children.count(); i++) {
    GridColumn& c = _children.at(i);
    if (c._headerFont.inherits) {
      c._headerFont.font = header.font;
      c._headerFont.size = header.size;
      c._headerFont.colour = header.colour;
    } else if (!isColor(c._headerFont.colour)) {
      c._headerFont.colour = header.colour;
    }
    if (c._dataFont.inherits) {
      c._dataFont.font = data.font;
      c._dataFont.size = data.size;
      c._dataFont.colour = data.colour;
    }
    c.updateFonts(c._headerFont, c._dataFont);
  }
}

void GridColumn::draw(int y, DrawInfo& info) {
  const int bottom = y + _headerHeight;
  const int x0 = info.x;
  if (_visibleCount > 0) {
    for (size_t i = 0; i < _children.count(); i++) {
      GridColumn& c = _children.at(i);
      if (c.visible()) c.draw(bottom + 1, info);
    }
  } else {
    const int leaf = info.leaf++;
    if (leaf >= info.first && leaf < info.end) return;
    info.x += zoomedWidth() + 1;
  }
  const int left = std::max(info.clipLeft, x0);
  if (left < info.x) drawSelf(left, x0, y, info.x, bottom);
}

adt::SharedPtr<GridColumn> GridColumn::columnAt(int mx, int my, int y, DrawInfo& info, int& visibleLeft,
                                                int& visibleWidth, int& x, int& yOut, int& width, int& height) {
  const int x0 = info.x;
  if (_visibleCount > 0) {
    for (size_t i = 0; i < _children.count(); i++) {
      GridColumn& c = _children.at(i);
      if (!c.visible()) continue;
      adt::SharedPtr<GridColumn> hit =
          c.columnAt(mx, my, y + _headerHeight + 1, info, visibleLeft, visibleWidth, x, yOut, width, height);
      if (hit) return hit;
    }
  } else {
    const int leaf = info.leaf++;
    if (leaf >= info.first && leaf < info.end) return adt::SharedPtr<GridColumn>();
    info.x += zoomedWidth() + 1;
  }
  const int left = std::max(info.clipLeft, x0);
  if (mx >= left && mx < info.x && my >= y && my < y + _headerHeight) {
    visibleLeft = left;
    visibleWidth = info.x - x0;
    x = x0;
    yOut = y;
    width = zoomedWidth();
    height = _headerHeight;
    return adt::RcObject::makeSharedFromThis(this);
  }
  return adt::SharedPtr<GridColumn>();
}

bool GridColumn::columnAt(int mx, int my, int y, DrawInfo& info, int& width, int& height,
                          adt::SharedPtr<GridColumn>& hit) {
  int left = 0, vw = 0, x = 0, top = 0;
  hit = columnAt(mx, my, y, info, left, vw, x, top, width, height);
  return (bool)hit;
}

void GridColumn::drawSelf(int clipLeft, int x, int y, int right, int bottom) {
  drawData(clipLeft, x, y, right, bottom);
  drawLines(x, y, right - 1, bottom);
  if (_visibleCount <= 0) drawSortedLines(x, y);
}

void GridColumn::drawSortedLines(int x, int y) {
  const int w = zoomedWidth();
  if (!(_flags & SORTED) || w <= 9) return;
  draw_image((_flags & SORT_DESC) ? 2102 : 2103, IMAGE_16, x + std::max(w - 18, -3), y + 2, false, nullptr);
}

void GridColumn::drawLines(int x, int y, int right, int bottom) {
  fl_color(0xD4D4D400);
  fl_line(right, y, right, bottom, x, bottom);
}

void GridColumn::drawData(int clipLeft, int x, int y, int right, int) {
  fl_rectf(clipLeft, y, zoomedWidth() + 1, _headerHeight + 1,
           isColor(_headerColor) ? _headerColor : (Fl_Color)COLOR_HEADER_BACKGROUND);
  fl_font(_headerFont.font, zoomed(_headerFont.size));
  fl_color(_headerFont.colour);
  const int tx = x + headerPaddingLeft(), ty = y + headerPaddingTop();
  const int tw = right - 1 - x - headerPaddingW(), th = _headerHeight - headerPaddingH();
  const unsigned align = (unsigned)_titleAlign | FL_ALIGN_CLIP | FL_ALIGN_WRAP;
  if (_htmlTitle) {
    _htmlTitle->draw(tx, ty, tw, th, align, false);
  } else if (_visibleCount > 0 && _titleWidth > tw) {
    // A group's title shows its end when cut.
    draw_text(_title.c_str(), tx + tw - _titleWidth, ty, _titleWidth, th, align, false, tx, ty, tw, th);
  } else {
    draw_text(_title.c_str(), tx, ty, tw, th, align, false);
  }
  if (!_hint.IsEmpty()) draw_hint_mark(x, y, zoomedWidth() - 1, _headerHeight - 1, 0x80000000);
}

void GridColumn::drawFastFilterText(const char* text, int x, int y, int w, int h, unsigned align,
                                    unsigned colour) {
  fl_color(colour == 0xFFFFFF1F ? 0 : colour);
  draw_text(text, x, y, w, h, align, false);
}

// Margins and paddings come from the grid style behind the column style.

#define VELT_COLUMN_METRIC(name) \
  int GridColumn::name() const { return zoomed(columnStyle().grid().name); }
VELT_COLUMN_METRIC(cellMarginLeft)
VELT_COLUMN_METRIC(cellMarginRight)
VELT_COLUMN_METRIC(cellMarginTop)
VELT_COLUMN_METRIC(cellMarginBottom)
VELT_COLUMN_METRIC(cellMarginW)
VELT_COLUMN_METRIC(cellMarginH)
VELT_COLUMN_METRIC(headerPaddingLeft)
VELT_COLUMN_METRIC(headerPaddingRight)
VELT_COLUMN_METRIC(headerPaddingTop)
VELT_COLUMN_METRIC(headerPaddingBottom)
VELT_COLUMN_METRIC(headerPaddingW)
VELT_COLUMN_METRIC(headerPaddingH)
#undef VELT_COLUMN_METRIC

// Fast filter values

void GridColumn::initFastFilter() {
  _fastFilterText.Clear();
  _flags &= ~FF_APPLIED;
  for (size_t i = 0; i < _children.count(); i++) _children.at(i).initFastFilter();
}

bool GridColumn::updateFastFilter(bool parentVisible) {
  const bool shown = parentVisible && visible();
  bool dropped = false;
  if (!shown && !_fastFilterText.IsEmpty()) {
    _fastFilterText.Clear();
    _flags &= ~(FF_APPLIED | FF_KEY_FILTER);
    dropped = true;
  }
  for (size_t i = 0; i < _children.count(); i++) dropped = _children.at(i).updateFastFilter(shown) || dropped;
  return dropped;
}

bool GridColumn::needApplyFastFilter() const { return !_fastFilterText.IsEmpty() && !(_flags & FF_APPLIED); }

}  // namespace gui
