// Mouse handling: clicks on cells, headers, the indicator and the message
// line; column resizing and moving with automatic scrolling at the edges;
// cell buttons; hints, hyperlinks and cursors; the context menu.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fltk/sdl_input.h"
#include "gui_grid.h"
#include "gui_helpers.h"
#include "gui_inplace_edit.h"
#include "gui_menu.h"

namespace gui {

namespace {

constexpr Fl_Cursor CURSOR_NOT_ALLOWED = (Fl_Cursor)254;

bool onlyVisibleChild(const GridColumn& c) {
  const GridColumn* p = c._parent.get();
  return p && p->_visibleCount == 1;
}

}  // namespace

void Grid::pushExit() {
  if (can_double_click()) waitDoubleClick();
}

int Grid::handle_mouse(int event) {
  switch (event) {
    case FL_PUSH:
      mousePush();
      return 1;
    case FL_DRAG:
      return mouseDrag();
    case FL_RELEASE:
      mouseRelease();
      return 1;
    case FL_MOVE:
      return mouseMove();
    default:
      return 0;
  }
}

void Grid::mousePush() {
  if (handleFastFilterMouse(FL_PUSH)) return;
  postPaint();
  _clickEditArmed = 0;
  _trackPressed = 0;
  const int mx = Fl::event_x(), my = Fl::event_y();
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  if (hasOption(goHeaderHidden)) {
    if (_resizingColumn >= 0) {
      _resizeLastX = mx;
      pushExit();
      return;
    }
    if (Fl::event_clicks()) {
      _clickEditScheduled = 0;
      if (handle_doubleClick()) return;
    }
  } else if (Fl::event_clicks()) {
    _clickEditScheduled = 0;
    if (my >= cy + _headerHeight && handle_doubleClick()) return;
  }
  const int state = Fl::event_state();
  const bool left = state & FL_BUTTON1, right = state & FL_BUTTON3;
  if (!left && !right) {
    stopDrag(false);
    pushExit();
    return;
  }
  const int labelH = zoomed(_footerLabelHeight);
  if (_footerLabelY > 0 && labelH != 0 && my >= _footerLabelY && my < _footerLabelY + labelH && mx >= x() &&
      mx < x() + w()) {
    _clickEditScheduled = 0;
    footerLabelClick();
    pushExit();
    return;
  }
  int col, row;
  if (cellAtPoint(mx, my, col, row)) {
    if (!isColumnSelectable(col, row)) {
      pushExit();
      return;
    }
    const bool changed = col != _col || row != _row;
    const bool shift = is_shift_key(), ctrl = is_ctrl_key();
    if (shift) {
      for (int r = std::min(row, _row); r <= std::max(row, _row); r++)
        if (r >= 0) toggleRowSelection(r);
    } else if (ctrl) {
      toggleRowSelection(row);
    }
    toogleCellSelection(row, col, ctrl, shift, right);
    if (changed) {
      const int ended = endEdit(false);
      if (ended == 0) return;
      if (ended == 2) {
        _pendingPushCol = col;
        _pendingPushRow = row;
        Fl::repeat_timeout(0.0, &Widget<Fl_Group>::widgetTimeout<Grid, &Grid::postPushEvent>, this);
        return;
      }
    }
    const int prevCol = _col, prevRow = _row;
    _pushOnCurrent = !changed;
    _clickEditArmed = hasOption(goClickEdits) ? 1 : _hadFocus;
    _pushedCol = col;
    _pushedRow = row;
    _pushX = mx;
    _pushY = my;
    _col = col;
    _row = row;
    postPaint();
    if (changed) {
      _clickEditScheduled = 0;
      notifyCellSelected();
    }
    stopDrag(false);
    int x, y, w, h;
    if (validCol(_col) && cellRect(_col, _row, x, y, w, h))
      beginTrackButton(prevCol, prevRow, terminalColumn(_col), x, y, w, h);
    pushExit();
    return;
  }
  toogleCellSelection(-1, -1, false, false, false);
  if (Fl::event_clicks()) return;
  if (_resizingColumn >= 0) {
    _resizeLastX = mx;
    pushExit();
    return;
  }
  _resizeLastX = -1;
  _dragSource = -1;
  const bool header = !hasOption(goHeaderHidden);
  if (header && insideIndicatorHeader(mx, my)) {
    indicatorHeaderClick();
    stopDrag(false);
    pushExit();
    return;
  }
  const int Iw = zoomed(_indicatorWidth);
  if (mx - cx >= 0 && mx - cx < Iw && rowAtPoint(my, row)) {
    if (is_shift_key()) {
      const int step = row < _row ? 1 : -1;
      for (int r = row; r != _row && r >= 0; r += step) toggleRowSelection(r);
    } else {
      rowIndicatorClick(row);
    }
    stopDrag(false);
    pushExit();
    return;
  }
  if (header && headerCellAt(mx, col)) {
    if (left) {
      if (is_shift_key()) {
        if (is_ctrl_key())
          toggleColumnSelection(col);
        else
          selectColumn(col);
      } else {
        int hx = cx + Iw, hy = cy, hw = 0, hh = 0;
        GridColumnList::TerminalInfo info;
        info.first = _fixedCols;
        info.end = _leftCol;
        adt::SharedPtr<GridColumn> hit;
        if (_columns.columnAt(mx, my, hx, hy, hw, hh, info, hit)) {
          _pressedHeaderColumn = hit;
          _headerPressY = hy;
          _headerPressH = hh;
          if (!onlyVisibleChild(*hit) && !(hit->_flags & GridColumn::FIXED_POSITION))
            _dragSource = _dragTarget = col;
        }
      }
    } else if (right && col != _col) {
      _pendingPushCol = col;
      _pendingPushRow = _row;
      postPushEvent();
    }
  }
  pushExit();
}

int Grid::mouseDrag() {
  const int mx = Fl::event_x(), my = Fl::event_y();
  if ((_state & gsRightPush) && (Fl::event_state() & FL_BUTTON3) &&
      (std::abs(mx - _pushX) > 4 || std::abs(my - _pushY) > 4))
    _state &= ~gsRightPush;
  if (_resizingColumn >= 0) {
    if (mx > _resizeLeftX + 3 && validCol(_resizingColumn)) {
      _resizedColumn = terminalColumn(_resizingColumn);
      const double factor = zoomable() ? _zoom : 1.0;
      const int width = (int)std::lround((_resizeRightX - _resizeLeftX + mx - _resizeLastX) / factor);
      _resizedColumn->width(width);
      _resizeRightX = _resizeLeftX + zoomed(_resizedColumn->_width);
      _fitColumns = hasOption(goStretchAfterResize) ? 1 : 0;
      _resizeLastX = mx;
      relayout();
      postPaint();
    }
    return 1;
  }
  if (hasOption(goNoColumnDrag) || _dragSource < 0) return 0;
  postPaint();
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const int Iw = zoomed(_indicatorWidth);
  const bool leftZone = Iw != 0 && _leftCol != 0;
  const bool rightZone = vertNeeded();
  const int clientRight = cx + cw;
  if ((mx < cx + Iw && leftZone) || (rightZone && mx >= clientRight - thickness() && clientRight != 0 &&
                                     _leftCol < horzTotal - horzVisible)) {
    _dragTarget = -1;
    addMoveTimeout(false);
    return 1;
  }
  int col;
  if (headerCellAt(mx, col)) {
    _dragTarget = col;
    setCursor(FL_CURSOR_MOVE);
  } else {
    setCursor(CURSOR_NOT_ALLOWED);
  }
  return 1;
}

void Grid::mouseRelease() {
  const unsigned char armed = _clickEditArmed;
  _clickEditArmed = 0;
  if (_resizingColumn >= 0) {
    _resizingColumn = -1;
    postPaint();
  }
  if (_resizedColumn) {
    adt::SharedPtr<GridColumn> c = _resizedColumn;
    _resizedColumn = nullptr;
    columnWidthChanged(c);
    postPaint();
  }
  if ((fastFilterEditorShown() && Fl::event_inside(_ffEditor.get())) ||
      (editorShown() && Fl::event_inside(_editor.get()))) {
    Fl_Group::handle(FL_RELEASE);
    return;
  }
  const int state = Fl::event_state();
  const bool left = state & FL_BUTTON1;
  if (editorShown() && !(hasOption(goPushInEditorCell) && left && _editor->eventInsideCellRect() &&
                         canShowInplaceOnPush()))
    endEdit(false);
  const int mx = Fl::event_x(), my = Fl::event_y();
  if (left) {
    bool done = false;
    if (_trackPressed) {
      if (handleFastFilterMouse(FL_RELEASE)) {
        done = true;
      } else {
        int col, row, x, y, w, h;
        if (cellAtPoint(mx, my, col, row) && validCol(col) && cellRect(_col, _row, x, y, w, h))
          done = endTrackButton(col, row, terminalColumn(col), x, y, w, h);
      }
    }
    if (!done && armed) {
      int col, row;
      if (cellAtPoint(mx, my, col, row) && col == _pushedCol && row == _pushedRow) {
        if (col == _col && row == _row) {
          if (mayClickBeginEdit(col, row)) {
            _clickStart.source = 0;
            _clickStart.x = _pushX;
            _clickStart.y = _pushY;
            _clickStart.moved = !_pushOnCurrent;
            postClickEdit();
          }
        } else {
          _clickEditArmed = 1;
          postMouseEdit();
        }
      }
    }
    if (done) {
      stopDrag(true);
      _pressedHeaderColumn = nullptr;
      return;
    }
  }
  if (_pressedHeaderColumn) {
    adt::SharedPtr<GridColumn> pressed = _pressedHeaderColumn;
    int col;
    if (validCol(_dragSource) && validCol(_dragTarget) && _dragSource != _dragTarget) {
      postPaint();
      GridColumn* target = terminalColumn(_dragTarget).get();
      if (!(target->_flags & GridColumn::FIXED_POSITION)) {
        GridColumn* parent = pressed->_parent.get();
        GridColumn* climbed = target;
        while (climbed && climbed->_parent.get() != parent) climbed = climbed->_parent.get();
        if (climbed) {
          GridColumnList& list = parent ? parent->_children : _columns;
          int from = -1, to = -1;
          for (size_t i = 0; i < list.count(); i++) {
            if (list[i].get() == pressed.get()) from = (int)i;
            if (list[i].get() == climbed) to = (int)i;
          }
          if (from >= 0 && to >= 0) {
            list.moveItem((size_t)to, (size_t)from);
            relayout(LAYOUT_COLUMNS);
            stopDrag(true);
            _pressedHeaderColumn = nullptr;
            return;
          }
        }
      }
    } else if (validCol(_dragSource) && _dragSource == _dragTarget) {
      if (headerCellAt(mx, col) && col == _dragSource) headerClick(pressed);
    } else if (!validCol(_dragSource)) {
      if (onlyVisibleChild(*pressed) && headerCellAt(mx, col)) headerClick(pressed);
    }
  }
  stopDrag(true);
  _pressedHeaderColumn = nullptr;
  if ((state & FL_BUTTON3) && (_state & gsRightPush)) {
    if (PopupMenu* menu = gridPopupMenu()) {
      int col, row;
      if (cellAtPoint(mx, my, col, row)) {
        _col = col;
        _row = row;
        postPaint();
      }
      notifyCellSelected();
      popupMenuAt(menu, mx, my);
    }
  }
}

int Grid::mouseMove() {
  _trackPressed = 0;
  if ((fastFilterEditorShown() && Fl::event_inside(_ffEditor.get())) ||
      (editorShown() && Fl::event_inside(_editor.get())))
    return Fl_Group::handle(FL_MOVE);
  stopDrag(false);
  int x, y, w, h;
  if (cellRect(_col, _row, x, y, w, h) && Fl::event_inside(x, y, w, h)) {
    _mouseOverCurrent = 1;
    postPaint();
  } else if (_mouseOverCurrent) {
    _mouseOverCurrent = 0;
    postPaint();
  }
  if (Fl::event_state() & FL_BUTTONS) {
    setCursor(FL_CURSOR_DEFAULT);
    return 0;
  }
  const int mx = Fl::event_x(), my = Fl::event_y();
  bool inHeader = false;
  if (!hasOption(goHeaderHidden)) {
    int hx, hy, hw, hh;
    headerRect(hx, hy, hw, hh);
    inHeader = mx >= hx && mx < hx + hw && my >= hy && my < hy + hh;
    if (inHeader) {
      if (fastFilterVisible() && my - hy > _titleHeight) {
        showFastFilterHint(mx, my, hx, hy, hw, hh);
        postPaint();
      } else {
        showHeaderHint(mx, my, hx, hy, hw, hh);
      }
    }
  }
  if (!inHeader) {
    const bool hints = hasOption(goCellHints), links = hasOption(goHyperlinks);
    if (hints || links) {
      int col, row, cx, cy, cw, ch;
      if (_rowCount > 0 && cellRectAtPoint(mx, my, col, row, cx, cy, cw, ch)) {
        if (hints && !(cx == _hintRect[0] && cy == _hintRect[1] && cx + cw == _hintRect[2] &&
                       cy + ch == _hintRect[3]))
          showCellHint(col, row, mx, my, cx, cy, cw, ch);
        if (links && showCellHyperlink(col, row)) {
          setCursor(FL_CURSOR_HAND);
          return 1;
        }
      } else {
        showGridHint();
      }
    } else {
      showGridHint();
    }
  }
  if (begin_resize_column(mx, my)) return 1;
  setCursor(FL_CURSOR_DEFAULT);
  return 0;
}

bool Grid::begin_resize_column(int mx, int my) {
  int hx, hy, hw, hh;
  headerRect(hx, hy, hw, hh);
  if (hasOption(goHeaderHidden)) {
    hy = gridY();
    hh = gridH();
  }
  if (mx < hx || mx >= hx + hw || my < hy || my >= hy + hh) return false;
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const int edge = cx + cw - (vertNeeded() ? thickness() : 0);
  const int shown = columnCount();
  if (shown == 1) {
    const GridColumn& only = *terminalColumn(0);
    if (only._widthMode == 2 && (only._flags & GridColumn::STRETCH)) return false;
  }
  int left = hx;
  for (int i = 0; i < shown; i++) {
    if (i >= _fixedCols && i < _leftCol) continue;
    const int right = left + columnWidth(i);
    _resizeLeftX = left;
    _resizeRightX = right;
    bool hit = false;
    if (right >= edge && std::abs(mx - edge) <= 3) {
      _resizeRightX = mx;
      hit = true;
    } else if (mx >= right - 3 && mx <= right + 4) {
      hit = true;
    }
    if (hit) {
      if (!(terminalColumn(i)->_flags & GridColumn::RESIZABLE)) return false;
      setCursor(FL_CURSOR_WE);
      _resizingColumn = i;
      return true;
    }
    left = right + 1;
  }
  return false;
}

void Grid::stopDrag(bool force) {
  _resizingColumn = -1;
  _dragSource = -1;
  if (force || Fl::pushed() == this) {
    Fl::remove_timeout(move_timeout, this);
    if (Fl::pushed() == this) Fl::pushed(nullptr);
    setCursor(FL_CURSOR_DEFAULT);
  }
}

void Grid::addMoveTimeout(bool keepRunning) {
  if (!keepRunning) Fl::remove_timeout(move_timeout, this);
  if (!Fl::has_timeout(move_timeout, this)) Fl::repeat_timeout(scrollTime / 3, move_timeout, this);
}

void Grid::move_timeout(void* data) {
  Grid* g = static_cast<Grid*>(data);
  if (!g) return;
  int cx, cy, cw, ch;
  g->client_rect(cx, cy, cw, ch);
  const int mx = Fl::event_x(), p = g->_leftCol - g->_fixedCols;
  const int Iw = g->zoomed(g->_indicatorWidth);
  if ((Iw != 0 || g->_fixedCols != 0) && g->_leftCol != g->_fixedCols && mx < cx + Iw) {
    g->doHorzScroll(p - 1);
    g->addMoveTimeout(true);
  } else if (g->vertNeeded() && mx >= cx + cw - g->thickness() && cx + cw != 0 &&
             p < g->horzTotal - g->horzVisible) {
    g->doHorzScroll(p + 1);
    g->updateHorzScroll(true);
    g->addMoveTimeout(true);
  }
}

// Cell buttons

bool Grid::beginTrackButton(int prevCol, int prevRow, adt::SharedPtr<GridColumn> column, int x, int y, int w,
                            int h) {
  (void)x, (void)y;
  const bool validCell = (validCol(_col) && _row >= 0 && _row < _rowCount) || isFakeRow();
  const bool inSquare = Fl::event_inside(x + w - h, y, h, h);
  if (editStyle(column)) {
    if (!(Fl::event_state() & FL_BUTTON1)) return false;
    if ((prevCol != _col || prevRow != _row) && !column->alwaysVisibleButton(_row)) return false;
    if (!inSquare) return false;
    trackButton(_col, _row, w - h, 0, h, h);
    _trackPressed = validCell;
    return true;
  }
  if (!column->alwaysVisibleButton(_row)) {
    if (!column->canButtonClick(_row, gcCell)) return false;
    trackButton(_col, _row, 0, 0, w, h);
    _trackPressed = validCell;
    return true;
  }
  if (!inSquare) return false;
  trackButton(_col, _row, w - h, 0, h, h);
  _trackPressed = validCell;
  return true;
}

bool Grid::endTrackButton(int col, int row, adt::SharedPtr<GridColumn> column, int x, int y, int w, int h) {
  const bool pressed = _trackPressed != 0;
  if (!pressed || col != _trackCol || row != _trackRow) return pressed;
  const unsigned char style = editStyle(column);
  const bool wholeCell = !style && !column->alwaysVisibleButton(_row);
  const int expect[4] = {wholeCell ? 0 : w - h, 0, wholeCell ? w : h, h};
  if (!std::equal(expect, expect + 4, _trackRect)) return pressed;
  if (!Fl::event_inside(x + _trackRect[0], y + _trackRect[1], _trackRect[2], _trackRect[3])) return pressed;
  BeginPickListParam request;
  request.column = column;
  request.x = x;
  request.y = y;
  request.w = w;
  request.h = h;
  request.source = wholeCell ? 2 : 1;
  request.upperHalf = Fl::event_y() - y < h / 2;
  if (style == 3)
    beginPickList(request);
  else
    editButtonClick(request);
  return pressed;
}

void Grid::trackButton(int col, int row, int dx, int dy, int w, int h) {
  _trackCol = col;
  _trackRow = row;
  _trackRect[0] = dx;
  _trackRect[1] = dy;
  _trackRect[2] = w;
  _trackRect[3] = h;
  _trackPressed = (validCol(col) && row >= 0 && row < _rowCount) || isFakeRow();
}

bool Grid::isButtonTracked(int col, int row, int dx, int dy, int w, int h) const {
  return _trackPressed && col == _trackCol && row == _trackRow && dx == _trackRect[0] && dy == _trackRect[1] &&
         w == _trackRect[2] && h == _trackRect[3];
}

}  // namespace gui
