// The grid's geometry: its areas, header and footer heights, the shown
// columns and fixed columns, column fitting, scroll ranges counted in rows
// and columns, and the hit tests.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_grid.h"
#include "gui_inplace_edit.h"

namespace gui {

// Areas

int Grid::gridX() const { return x() + client_dx() + zoomed(_indicatorWidth); }

int Grid::gridY() const { return y() + client_dy() + std::max(_headerHeight, 1); }

int Grid::gridW() const {
  return w() - client_dw() - zoomed(_indicatorWidth) - (_indicatorWidth != 0 ? 1 : 0) -
         (vertNeeded() ? thickness() : 0);
}

int Grid::gridH() const {
  return h() - client_dh() - std::max(_headerHeight, 1) - zoomed(_footerHeight) - zoomed(_footerLabelHeight) -
         (horzNeeded() ? thickness() : 0);
}

void Grid::gridRect(int& x, int& y, int& w, int& h) const {
  x = gridX();
  y = gridY();
  w = gridW();
  h = gridH();
}

void Grid::headerRect(int& x, int& y, int& w, int& h) const {
  x = this->x() + client_dx() + zoomed(_indicatorWidth);
  y = this->y() + client_dy();
  w = gridW() + (client_dw() != 0 ? 1 : 0);
  h = _headerHeight;
}

void Grid::footerRect(int& x, int& y, int& w, int& h) const {
  x = this->x() + client_dx() + zoomed(_indicatorWidth);
  y = this->y() + client_dy() + std::max(_headerHeight, 1) + gridH();
  w = gridW() + (client_dw() != 0 ? 1 : 0);
  h = zoomed(_footerHeight);
}

int Grid::headerBottom() const {
  const int cy = y() + client_dy();
  return hasOption(goHeaderHidden) ? cy : cy + _headerHeight;
}

void Grid::indicatorHeaderRect(int& x, int& y, int& w, int& h) const {
  x = this->x() + client_dx();
  y = this->y() + client_dy();
  w = zoomed(_indicatorWidth);
  h = _headerHeight;
}

bool Grid::insideIndicatorHeader(int px, int py) const {
  const int dx = px - (x() + client_dx()), dy = py - (y() + client_dy());
  return dy >= 0 && dy < _headerHeight && dx >= 0 && dx < zoomed(_indicatorWidth);
}

bool Grid::cellPopupRect(int col, int row, int& x, int& y, int& w, int& h) {
  if (cellRect(col, row, x, y, w, h)) return true;
  x = Fl::event_x();
  y = Fl::event_y();
  w = h = 0;
  return false;
}

int Grid::actualFixedRowCount() const { return std::max(0, std::min(_fixedRowCount, _rowCount - 1)); }

// Layout

void Grid::layout() {
  unsigned char reasons = layout_flags();
  Fl_Group::layout();
  initDefaultRowHeight();
  if (reasons) {
    if (reasons & LAYOUT_COLUMNS) {
      rebuildColumns();
      reasons |= LAYOUT_ALL;
    }
    const bool vertBefore = vertNeeded();
    if (reasons & (LAYOUT_ROWS | LAYOUT_H)) updateVertScroll(true);
    if (vertBefore != vertNeeded() && _fitColumns && (reasons & LAYOUT_H)) reasons |= LAYOUT_W;
    if (reasons & (LAYOUT_ALL | LAYOUT_W)) {
      if (_fitColumns && !onRangingWidths()) fitColumns();
      calcHeader();
      if (_footer) calcFooter();
      updateHorzScroll(true);
    }
    if ((reasons & (LAYOUT_W | LAYOUT_H)) && _currentCellPainted) {
      Fl::repeat_timeout(0.0, &Widget<Fl_Group>::widgetTimeout<Grid, &Grid::clampInView>, this);
      postPaint();
    }
    if (editorShown()) layoutEditor();
    if (fastFilterEditorShown()) layoutFastFilterInplace();
    placeFastFilterButton();
  }
  // Requests made while laying out are kept for the next pass.
  const unsigned char again = layout_flags();
  layout_flags(reasons & 0x0f);
  Fl_Widget::layout();
  if (again) relayout(again);
}

void Grid::placeFastFilterButton() {
  if (!_ffButton) return;
  _ffButton->resize(x(), y() + client_dy() + std::max(_headerHeight, 1) - _fastFilterHeight - 1,
                    zoomed(_indicatorWidth) + 1, (int)(_fastFilterHeight * _zoom + 1.0));
}

void Grid::fitColumns() {
  const int W = gridW();
  int S = 0, n = 0;
  for (const adt::SharedPtr<GridColumn>& c : _terminalColumns) {
    S += c->_minWidth + 1;
    if (c->_flags & GridColumn::STRETCH) n++;
  }
  if (n == 0 || _terminalColumns.isEmpty()) return;
  const int extra = (W - 1 - S) / n;
  int remaining = W;
  GridColumn* last = _terminalColumns[0].get();
  for (const adt::SharedPtr<GridColumn>& c : _terminalColumns) {
    if (c->_flags & GridColumn::STRETCH) {
      if (c->_minWidth + extra > c->_minWidth) c->_width = c->_minWidth + extra;
      last = c.get();
    }
    remaining -= c->_width + 1;
  }
  last->_width = std::max(last->_minWidth, last->_width + remaining);
}

void Grid::calcHeader() {
  if (hasOption(goHeaderHidden)) {
    _headerHeight = 0;
    if (fastFilterVisible()) {
      _titleHeight = 0;
      fl_font(0, labelsize());
      const int h = zoomed(fl_height());
      _fastFilterHeight = std::max(h + 4, minDefaultRowHeight());
      _headerHeight += _fastFilterHeight;
    }
    return;
  }
  fl_font(labelfont(), labelsize());
  const int th = zoomed(fl_height());
  int levels = 0;
  for (size_t i = 0; i < _columns.count(); i++) {
    GridColumn& c = _columns.at(i);
    if (c._headerFont.inherits) {
      c._headerFont.font = labelfont();
      c._headerFont.size = labelsize();
      c._headerFont.colour = labelcolor();
    } else if (!isColor(c._headerFont.colour)) {
      c._headerFont.colour = labelcolor();
    }
    if (c._dataFont.inherits) {
      c._dataFont.font = labelfont();
      c._dataFont.size = labelsize();
      c._dataFont.colour = labelcolor();
    }
    c.updateFonts(c._headerFont, c._dataFont);
    c.calcSize(th, 0, levels);
  }
  const size_t n = (size_t)levels + 1;
  adt::Array<int> heights(n), minimums(n);
  for (size_t i = 0; i < _columns.count(); i++) {
    GridColumn& c = _columns.at(i);
    if (!c.visible()) continue;
    if (c._visibleCount > 0 || n == 1)
      c.calcHeight(0, levels, heights, minimums);
    else
      minimums[0] = std::max(minimums[0], c._headerHeight);
  }
  adt::Array<int> totals(heights);
  if (n > 1) {
    int acc = 0;
    for (size_t k = n; k-- > 0;) {
      acc += heights[k] + 1;
      if (acc < minimums[k] + 1) {
        heights[k] += minimums[k] + 1 - acc;
        acc = minimums[k] + 1;
      }
      totals[k] = acc;
    }
  }
  for (size_t i = 0; i < _columns.count(); i++) {
    GridColumn& c = _columns.at(i);
    if (c._visibleCount > 0)
      c.assignHeight(0, heights, totals);
    else
      c._headerHeight = totals[0];
  }
  _headerHeight = totals[0] + 1;
  _titleHeight = _headerHeight;
  if (fastFilterVisible()) {
    fl_font(0, (int)(labelsize() * _zoom));
    _fastFilterHeight = fl_height() + 4;
    _headerHeight += _fastFilterHeight;
  }
  if (_fixedCols != 0) {
    int w = 0;
    const int k = std::min(_fixedCols, columnCount());
    for (int i = 0; i < k; i++) w += terminalColumn(i)->_width + 1;
    _fixedColsWidth = w;
  }
}

void Grid::calcFooter() {
  if (!_footer) return;
  GridFooter& f = *_footer;
  f.height = 0;
  f.rowLabels = 0;
  for (adt::UniquePtr<GridFooterRow>& r : f.rows) r->height = 0;
  const size_t rows = f.rows.count();
  for (const adt::SharedPtr<GridColumn>& c : _terminalColumns) {
    if (!c->_footerObj || c->_footerObj->cells.count() < rows) continue;
    for (size_t i = 0; i < rows; i++) {
      GridFooterRow& r = *f.rows[i];
      if (!r.visible) continue;
      const FooterCell& cell = c->_footerObj->cells[i];
      if (cell.customFont)
        fl_font(cell.customFontFace, cell.customFontSize);
      else
        fl_font(cell.font, cell.size);
      int tw = 0, th = 0;
      fl_measure_with_special_symbols("Wg", tw, th);
      r.height = std::max(r.height, th + cellMarginH());
      if (!r.label.IsEmpty()) f.rowLabels = 1;
    }
  }
  int total = 0;
  for (adt::UniquePtr<GridFooterRow>& r : f.rows) total += r->height + 1;
  f.height = total;
  _footerHeight = total > 0 ? total - 1 : 0;
}

void Grid::rebuildColumns() {
  _terminalColumns.clear();
  bool dropped = false;
  for (size_t i = 0; i < _columns.count(); i++) {
    GridColumn& c = _columns.at(i);
    if (c.visible()) {
      c.updateVisibleCount();
      if (hasOption(goHideEmptyGroups) && !c._children.isEmpty() && c._visibleCount == 0) continue;
      if (c._minWidth < 0) c._minWidth = zoomed(c._width);
      const size_t from = _terminalColumns.count();
      c.addToClosed(_terminalColumns);
      // Leaves inside groups need a minimum too before fitting.
      for (size_t k = from; k < _terminalColumns.count(); k++)
        if (_terminalColumns[k]->_minWidth < 0) _terminalColumns[k]->_minWidth = zoomed(_terminalColumns[k]->_width);
      for (size_t k = 0; k < c._children.count(); k++) dropped = c._children.at(k).updateFastFilter(true) || dropped;
    } else {
      if (!c._fastFilterText.IsEmpty()) {
        c._fastFilterText.Clear();
        c._flags &= ~(GridColumn::FF_APPLIED | GridColumn::FF_KEY_FILTER);
        dropped = true;
      }
      for (size_t k = 0; k < c._children.count(); k++) dropped = c._children.at(k).updateFastFilter(false) || dropped;
    }
  }
  if (dropped) dropFastFilter();

  const int shown = columnCount();
  const int previous = _fixedCols;
  int fixed = 0;
  if (hasOption(goAutoFixedColumns)) {
    int avail = gridW() - zoomed(_indicatorWidth);
    const int limit = _autoFixedColLimit;
    const int end = limit < 0 ? shown : shown - 1;
    for (int i = 0; i < end; i++) {
      GridColumn& c = *terminalColumn(i);
      avail -= zoomed(c._width) - 1;
      if (avail <= 1) break;
      if (limit < 0 ? (c._flags & GridColumn::FIXED) != 0 : i < limit) fixed = i + 1;
    }
  } else {
    fixed = _fixedColCount;
  }
  const int maximum = std::max(0, hasOption(goAllColumnsFixable) ? shown : shown - 1);
  fixed = std::min(std::max(fixed, 0), maximum);
  _fixedCols = fixed;
  _leftCol += fixed - previous;
  _leftCol = std::max(_leftCol, fixed);
  _leftCol = std::max(std::min(_leftCol, shown - 1), 0);
  _retiredColumns.clear();
  relayout();
}

// Scroll ranges

void Grid::updateVertScroll(bool alsoHorizontal) {
  int avail = gridH();
  const int F = actualFixedRowCount();
  for (int i = 0; i < F; i++) avail -= zoomedRowHeight(i) + 1;
  int visible = 0;
  bool walk = true;
  if (_topRow >= _rowCount) {
    if (F < _rowCount) {
      _topRow = _rowCount - 1;
    } else {
      _topRow = F;
      walk = false;
    }
  }
  bool spaceLeft = true;
  if (walk) {
    for (int r = std::max(_topRow, F); r < _rowCount; r++) {
      avail -= zoomedRowHeight(r) + 1;
      if (avail < 0) {
        if (visible == 0) visible = 1;
        spaceLeft = false;
        break;
      }
      visible++;
    }
  }
  if (spaceLeft && avail >= 0) {
    while (_topRow > F) {
      const int next = avail - (zoomedRowHeight(_topRow - 1) + 1);
      if (next < 0) break;
      avail = next;
      _topRow--;
      visible++;
    }
  }
  const bool neededBefore = vertNeeded();
  const int before = vertValue;
  bool changed = setValueChecked(_topRow - F, vertValue);
  if (vertValue != before) hideHint();
  changed = setValueChecked(_rowCount - F, vertTotal) || changed;
  changed = setValueChecked(visible, vertVisible) || changed;
  _visibleRows = visible;
  if (changed) {
    _state |= gsVertScrollChanged;
    postPaint();
  }
  if (neededBefore != vertNeeded()) {
    if (alsoHorizontal) updateHorzScroll(false);
    relayout();
  }
  if (editorShown()) layoutEditor();
  if (fastFilterEditorShown()) layoutFastFilterInplace();
}

void Grid::updateHorzScroll(bool alsoVertical) {
  const int W = gridW();
  int avail = W, total = 0, visible = 0;
  bool stretchSeen = false;
  const int shown = columnCount();
  for (int i = 0; i < shown; i++) {
    GridColumn& c = *terminalColumn(i);
    const int w = zoomed(c._width) + 1;
    total += w;
    if (!stretchSeen && (c._flags & GridColumn::STRETCH)) {
      avail += 1;
      stretchSeen = true;
    }
    if (i < _fixedCols) {
      avail -= w;
    } else if (i >= _leftCol) {
      avail -= w;
      if (avail < 0) {
        visible = std::max(visible, 1);
        break;
      }
      visible++;
    }
  }
  _columnsWidth = total;
  int position = 0;
  if (W < total) {
    position = _leftCol - _fixedCols;
  } else {
    _leftCol = _fixedCols;
  }
  const bool neededBefore = horzNeeded();
  const int before = horzValue;
  bool changed = setValueChecked(position, horzValue);
  if (horzValue != before) hideHint();
  changed = setValueChecked(shown - _fixedCols, horzTotal) || changed;
  changed = setValueChecked(visible, horzVisible) || changed;
  if (changed) postPaint();
  if (neededBefore != horzNeeded()) {
    if (alsoVertical) updateVertScroll(false);
    relayout();
  }
}

void Grid::swapColumns(adt::SharedPtr<GridColumn> a, adt::SharedPtr<GridColumn> b) {
  if (!a || !b) return;
  GridColumn* parent = a->_parent.get();
  GridColumn* climbed = b.get();
  while (climbed && climbed->_parent.get() != parent) climbed = climbed->_parent.get();
  if (!climbed) return;
  GridColumnList& list = parent ? parent->_children : _columns;
  int from = -1, to = -1;
  for (size_t i = 0; i < list.count(); i++) {
    if (list[i].get() == climbed) from = (int)i;
    if (list[i].get() == a.get()) to = (int)i;
  }
  if (from < 0 || to < 0) return;
  list.moveItem((size_t)to, (size_t)from);
  relayout(LAYOUT_COLUMNS);
  postPaint();
}

// Hit tests

bool Grid::cellRect(int col, int row, int& x, int& y, int& w, int& h) {
  if (col < 0 || col >= columnCount() || row < 0 || (row >= _rowCount && !isFakeRow())) {
    x = y = w = h = 0;
    return false;
  }
  int gx, gy, gw, gh;
  gridRect(gx, gy, gw, gh);
  if (col < _fixedCols) {
    x = gx;
    for (int i = 0; i < col; i++) x += columnWidth(i) + 1;
  } else if (col < _leftCol) {
    x = gx;
    for (int i = col; i < _leftCol; i++) x -= columnWidth(i) + 1;
  } else {
    x = gx;
    for (int i = 0; i < _fixedCols; i++) x += columnWidth(i) + 1;
    for (int i = _leftCol; i < col; i++) x += columnWidth(i) + 1;
  }
  w = columnWidth(col);
  if (isFakeRow() && _rowCount == 0) {
    h = zoomed(_defaultRowHeight) + 1;
    y = gy;
    return true;
  }
  const int F = actualFixedRowCount();
  const int top = std::max(_topRow, F);
  if (row < F) {
    y = gy;
    for (int i = 0; i < row; i++) y += zoomedRowHeight(i) + 1;
  } else if (row >= top) {
    y = gy;
    for (int i = 0; i < F; i++) y += zoomedRowHeight(i) + 1;
    for (int i = top; i < row; i++) y += zoomedRowHeight(i) + 1;
  } else {
    y = gy;
    for (int i = row; i < top; i++) y -= zoomedRowHeight(i) + 1;
  }
  h = zoomedRowHeight(row);
  return true;
}

bool Grid::columnAtX(int px, int& col, int& cx, int& cw) {
  const int gx = gridX(), gw = gridW();
  int x = gx;
  const int shown = columnCount();
  for (int i = 0; i < shown; i++) {
    if (i >= _fixedCols && i < _leftCol) continue;
    const int w = columnWidth(i);
    if (x - gx > gw) return false;
    if (px >= x && px < x + w + 1) {
      col = i;
      cx = x;
      cw = w;
      return true;
    }
    x += w + 1;
  }
  return false;
}

bool Grid::rowAtY(int py, bool limited, int& row, int& ry, int& rh) {
  const int gy = gridY(), gh = gridH();
  if (py < gy) return false;
  const int F = actualFixedRowCount();
  int y = gy;
  for (int r = 0; r < _rowCount; r++) {
    if (r >= F && r < _topRow) r = _topRow;
    if (r >= _rowCount) break;
    if (limited && y - gy >= gh) return false;
    const int h = zoomedRowHeight(r);
    if (py >= y && py < y + h + 1) {
      row = r;
      ry = y;
      rh = h;
      return true;
    }
    y += h + 1;
    // Rows below the point need not be measured.
    if (y > py) return false;
  }
  return false;
}

bool Grid::cellRectAtPoint(int px, int py, int& col, int& row, int& cx, int& cy, int& cw, int& ch) {
  if (py < gridY()) return false;
  int c, x, w;
  if (!columnAtX(px, c, x, w)) return false;
  int r, y, h;
  if (rowAtY(py, true, r, y, h)) {
    col = c;
    row = r;
    cx = x;
    cy = y;
    cw = w;
    ch = h;
    return true;
  }
  if (isFakeRow()) {
    col = c;
    row = 0;
    cx = x;
    cy = gridY();
    cw = w;
    ch = zoomed(_defaultRowHeight);
    return true;
  }
  return false;
}

bool Grid::cellAtPoint(int px, int py, int& col, int& row) {
  int cx, cy, cw, ch;
  return cellRectAtPoint(px, py, col, row, cx, cy, cw, ch);
}

bool Grid::rowAtPoint(int py, int& row) {
  int y, h;
  return rowAtY(py, false, row, y, h);
}

bool Grid::headerCellAt(int px, int& col) {
  int hx, hy, hw, hh;
  headerRect(hx, hy, hw, hh);
  if (Fl::pushed() == this) hh = h() - client_dh();
  const int ey = Fl::event_y();
  if (px < hx || px >= hx + hw || ey < hy || ey >= hy + hh) return false;
  int x = hx;
  const int shown = columnCount();
  for (int i = 0; i < shown; i++) {
    if (i >= _fixedCols && i < _leftCol) continue;
    if (x - hx >= hw) return false;
    const int w = columnWidth(i);
    if (x - 4 <= px && px <= x + w + 8) {
      col = i;
      return true;
    }
    x += w + 1;
  }
  return false;
}

bool Grid::headerColumnAt(int px, int py, adt::SharedPtr<GridColumn>& col, int& visibleLeft, int& visibleWidth,
                          int& cx, int& cy, int& cw, int& ch) {
  if (hasOption(goHeaderHidden)) return false;
  int x0, y0, w0, h0;
  client_rect(x0, y0, w0, h0);
  if (py < y0 || py >= y0 + _headerHeight) return false;
  GridColumn::DrawInfo info;
  info.x = info.clipLeft = x0 + zoomed(_indicatorWidth);
  info.first = _fixedCols;
  info.end = _leftCol;
  for (size_t i = 0; i < _columns.count(); i++) {
    GridColumn& c = _columns.at(i);
    if (!c.visible()) continue;
    if (hasOption(goHideEmptyGroups) && !c._children.isEmpty() && c._visibleCount == 0) continue;
    if (info.x > x0 + w0) return false;
    adt::SharedPtr<GridColumn> hit = c.columnAt(px, py, y0, info, visibleLeft, visibleWidth, cx, cy, cw, ch);
    if (hit) {
      col = hit;
      return true;
    }
  }
  return false;
}

bool Grid::footerAtPoint(int px, int py, int& col, int& footerRow) {
  if (!_footer) return false;
  int fx, fy, fw, fh;
  footerRect(fx, fy, fw, fh);
  if (py < fy) return false;
  int c, cx, cw;
  if (!columnAtX(px, c, cx, cw)) return false;
  int y = fy;
  for (size_t i = 0; i < _footer->rows.count(); i++) {
    if (y - fy >= fh) return false;
    const int h = zoomed(_footer->rows[i]->height);
    if (py >= y && py < y + h + 1) {
      col = c;
      footerRow = (int)i;
      return true;
    }
    y += h + 1;
  }
  return false;
}

}  // namespace gui
