// Event entry point, keyboard handling and the moves of the current cell:
// selectable search, scrolling into view, the deferred steps that finish a
// move once a running edit has ended, wheel scrolling and zoom.
#include <FL/Fl.H>

#include <algorithm>

#include "gui_grid.h"
#include "gui_helpers.h"
#include "gui_inplace_edit.h"
#include "gui_menu.h"
#include "fltk/sdl_input.h"
#include "gui_system.h"
#include "gui_window.h"

namespace gui {

namespace {

enum Key : int {
  kEscape = 0xff1b,
  kEnter = 0xff0d,
  kF2 = 0xffbf,
  kHome = 0xff50,
  kLeft = 0xff51,
  kUp = 0xff52,
  kRight = 0xff53,
  kDown = 0xff54,
  kPageUp = 0xff55,
  kPageDown = 0xff56,
  kEnd = 0xff57,
  kMenu = 0xff67,
};

template <void (Grid::*F)()>
void armStep(Grid* grid) {
  Fl::repeat_timeout(0.0, &Widget<Fl_Group>::widgetTimeout<Grid, F>, grid);
}

}  // namespace

// Events

int Grid::handle(int event) {
  Fl_Widget* focus = Fl::focus();
  _focusInside = focus && (focus == this || contains(focus));
  if (pressed) {
    postPaint();
    if (scroll_handle(*this, event)) return 1;
    return Fl_Group::handle(event);
  }
  switch (event) {
    case FL_PUSH: {
      _pushX = Fl::event_x();
      _pushY = Fl::event_y();
      if ((Fl::event_state() & FL_BUTTON3) || fingerEvent())
        _state |= gsRightPush;
      else
        _state &= ~gsRightPush;
      if ((fastFilterEditorShown() && Fl::event_inside(_ffEditor.get())) ||
          (editorShown() && Fl::event_inside(_editor.get())))
        return Fl_Group::handle(FL_PUSH);
      if (editorShown()) {
        if (hasOption(goPushInEditorCell) && (Fl::event_state() & FL_BUTTON1) &&
            _editor->eventInsideCellRect() && canShowInplaceOnPush()) {
          handle_mouse(FL_PUSH);
          return 1;
        }
        endEdit(false);
      }
      _hadFocus = Fl::focus() == this;
      int fx, fy, fw, fh;
      if (_ffColumn && fastFilterInplaceRect(_ffColumn, fx, fy, fw, fh) &&
          Fl::event_inside(fx, fy, fw, fh)) {
        _hadFocus = 1;
      } else {
        take_focus();
        if (Fl::focus() != this) Fl::focus(this);
      }
      if (scroll_handle(*this, event)) {
        _resizingColumn = -1;
        postPaint();
        return 1;
      }
      handle_mouse(FL_PUSH);
      return 1;
    }
    case FL_RELEASE:
      postPaint();
      if (!scroll_handle(*this, event)) {
        handle_mouse(FL_RELEASE);
        stopDrag(false);
      }
      _trackPressed = 0;
      return 1;
    case FL_DRAG:
      if (scroll_handle(*this, event)) {
        postPaint();
        _state &= ~gsRightPush;
      } else {
        handle_mouse(FL_DRAG);
      }
      return 1;
    case FL_MOVE: {
      _state &= ~gsRightPush;
      _trackPressed = 0;
      const unsigned char horz = horzBelowMouse(*this, y() + h()), vert = vertBelowMouse(*this, x() + w());
      if (horz != _horzBarHover || vert != _vertBarHover) {
        _horzBarHover = horz;
        _vertBarHover = vert;
        postPaint();
        damage_viewport();
      }
      if (scroll_handle(*this, event)) {
        _state |= gsHorzBarHover;
        postPaint();
        setCursor(FL_CURSOR_DEFAULT);
      } else {
        if (_state & gsHorzBarHover) {
          _state &= ~gsHorzBarHover;
          postPaint();
        }
        handle_mouse(FL_MOVE);
      }
      return 1;
    }
    case FL_ENTER:
      hideHint();
      postPaint();
      if (active_r()) setCursor(FL_CURSOR_DEFAULT);
      if (scroll_handle(*this, event)) postPaint();
      Fl_Group::handle(event);
      return 1;
    case FL_LEAVE:
      setCursor(FL_CURSOR_DEFAULT);
      _clickEditArmed = 0;
      postPaint();
      break;
    case FL_FOCUS:
      hideHint();
      postPaint();
      return 1;
    case FL_UNFOCUS:
      postPaint();
      _clickEditArmed = 0;
      break;
    case FL_KEYDOWN:
      if (handle_key(FL_KEYDOWN)) return 1;
      break;
    case FL_HIDE:
      if (_ffButton) _ffButton->hide();
      break;
    case FL_SHOW:
      if (_ffButton) _ffButton->show();
      break;
    case FL_MOUSEWHEEL:
      if (Fl::event_inside(this)) {
        const int r = handleWheel();
        if (r >= 0) return r;
      }
      break;
    default:
      break;
  }
  if (scroll_handle(*this, event)) {
    postPaint();
    return 1;
  }
  return Fl_Group::handle(event);
}

void Grid::setCursor(Fl_Cursor c) {
  for (Fl_Widget* p = parent(); p; p = p->parent()) {
    if (Window* w = dynamic_cast<Window*>(p)) {
      w->cursor(c);
      return;
    }
  }
}

void Grid::popupMenuAt(PopupMenu* menu, int x, int y) {
  if (menu) menu->popupAsync(x, y);
}

int Grid::handleWheel() {
  if (is_ctrl_key()) {
    if (!zoomable()) return 1;
    if (changingZoom()) applyZoom(true);
    return 1;
  }
  const int F = actualFixedRowCount();
  bool moved = false, tried = false;
  if (Fl::e_dy) {
    tried = true;
    const int top = std::max(F, std::min(_rowCount - _visibleRows, std::max(F, _topRow) + Fl::e_dy));
    if (top != _topRow) moved = scrollDoVertScroll(top - F);
  } else if (Fl::e_dx) {
    tried = true;
    const int left = std::max(_fixedCols, std::max(_fixedCols, _leftCol) + Fl::e_dx);
    if (left != _leftCol) moved = scrollDoHorzScroll(left - _fixedCols);
  }
  if (moved) {
    postPaint();
    return 1;
  }
  (void)tried;
  return hasOption(goWheelPassThrough) ? -1 : 1;
}

// Keys

int Grid::handle_key(int) {
  _clickEditArmed = 0;
  if (!is_state_key_event()) stopDrag(false);
  const int key = Fl::event_key();
  const bool none = is_modifier_key(false, false, false);
  const bool ctrlOnly = is_modifier_key(false, false, true);
  const bool shiftOnly = is_modifier_key(false, true, false);
  const bool alt = is_alt_key();
  if (key != kUp && key != kDown && !ctrlOnly) _shiftAnchorRow = -1;
  switch (key) {
    case kEscape:
      if (fastFilterEditorShown()) {
        hideFastFilterInplace();
        return 1;
      }
      if (editorShown())
        cancelEdit();
      else if (none)
        clearSelection();
      return 0;
    case kEnter:
      if (!none) return 0;
      _f2Edit = 0;
      tryClickOnCellWithKey(kEnter, false, true);
      return 1;
    case kF2: {
      if (!none) return 0;
      _f2Edit = 1;
      BeginEditParam p;
      p.source = 1;
      beginEdit(p);
      return 1;
    }
    case kHome:
      if (none) {
        _leftCol = 0;
        changeCol(0, +1);
        rebuildColumns();
        return 1;
      }
      if (ctrlOnly) {
        _topRow = 0;
        changeRow(std::max(0, std::min(_fixedRowCount, _rowCount - 1)), +1);
        return 1;
      }
      return 0;
    case kEnd:
      if (none) {
        _leftCol = endLeftColumn();
        changeCol(columnCount() - 1, -1);
        return 1;
      }
      if (ctrlOnly) {
        _topRow = std::max(0, _rowCount - _visibleRows);
        changeRow(_rowCount - 1, -1);
        return 1;
      }
      return 0;
    case kLeft:
    case kRight: {
      if (!none && !shiftOnly) return 0;
      if (shiftOnly) toggleColumnSelection(_col);
      const int d = key == kLeft ? -1 : +1;
      changeCol(_col + d, d);
      return 1;
    }
    case kUp:
    case kDown: {
      if (key == kDown && is_modifier_key(true, false, false)) {
        openCurrentCellButton();
        return 1;
      }
      if (!none && !shiftOnly) return 0;
      if (shiftOnly && _row != _shiftAnchorRow) {
        toggleRowSelection(_row);
        _shiftAnchorRow = _row;
      }
      const int d = key == kUp ? -1 : +1;
      changeRow(_row + d, d);
      return 1;
    }
    case kPageUp:
    case kPageDown: {
      if (alt) return 0;
      const bool up = key == kPageUp;
      const int old = _row;
      if (is_ctrl_key()) {
        if (up)
          changeRow(_topRow, -1);
        else
          changeRow(_row + _visibleRows, +1);
      } else {
        if (up) {
          _topRow = std::max(0, _topRow - _visibleRows);
          changeRow(_row - _visibleRows, -1);
        } else {
          _topRow = std::max(0, std::min(_topRow + _visibleRows, _rowCount - _visibleRows));
          changeRow(_row + _visibleRows, +1);
        }
      }
      if (is_shift_key() && old != _row && old >= 0 && _row >= 0)
        for (int r = std::min(old, _row); r <= std::max(old, _row); r++) toggleRowSelection(r);
      return 1;
    }
    case kMenu:
      if (PopupMenu* menu = gridPopupMenu()) {
        int cx, cy, cw, ch;
        if (cellRect(_col, _row, cx, cy, cw, ch))
          popupMenuAt(menu, cx + cw, cy);
        else
          popupMenuAt(menu, Fl::event_x(), Fl::event_y());
        return 1;
      }
      return 0;
    default:
      break;
  }
  if (ctrlOnly && key == '0') {
    if (!zoomable()) return 0;
    _zoom = 1.0;
    applyZoom(true);
    return 1;
  }
  if (ctrlOnly && (key == 'a' || key == 'A')) {
    selectAllRows();
    return 1;
  }
  if (Fl::event_length() > 0 && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) {
    _f2Edit = 0;
    BeginEditParam p;
    p.source = 1;
    p.key = key;
    p.text = Fl::event_text();
    p.length = Fl::event_length();
    beginEdit(p);
    return stopPropagationInputChar() ? 1 : 0;
  }
  return 0;
}

void Grid::openCurrentCellButton() {
  if (!validCol(_col)) return;
  adt::SharedPtr<GridColumn> column = terminalColumn(_col);
  const unsigned char style = editStyle(column);
  if (style != 2 && style != 3) return;
  BeginPickListParam request;
  if (!cellRect(_col, _row, request.x, request.y, request.w, request.h)) return;
  request.column = column;
  request.source = 1;
  if (style == 3)
    beginPickList(request);
  else
    editButtonClick(request);
}

bool Grid::tryClickOnCellWithKey(int key, bool evenWithText, bool beginEditFirst) {
  if (!is_modifier_key(false, false, false)) return false;
  if (Fl::event_length() > 0 && !evenWithText) return false;
  if (beginEditFirst) {
    BeginEditParam p;
    p.source = key == kEnter ? 2 : 1;
    p.key = key;
    beginEdit(p);
  }
  if (validCol(_col)) {
    adt::SharedPtr<GridColumn> column = terminalColumn(_col);
    BeginPickListParam request;
    request.column = column;
    cellRect(_col, _row, request.x, request.y, request.w, request.h);
    request.source = 2;
    if (editStyle(column) == 3)
      beginPickList(request);
    else
      editButtonClick(request);
  }
  return true;
}

// The selectable search

bool Grid::searchSelectable(bool rows, int index, int dir, int& out) {
  const int n = rows ? _rowCount : columnCount();
  int i = index, d = dir;
  if (rows) {
    if (i < 0) {
      i = n == 0 ? n - 1 : 0;
      d = n == 0 ? -1 : +1;
    } else if (i >= n) {
      i = n - 1;
      d = -1;
    }
  }
  if (i < 0 || i >= n) return false;
  auto selectable = [&](int k) { return rows ? isRowSelectable(_col, k) : isColumnSelectable(k, _row); };
  int chosen = i;
  if (d != 0 && !selectable(i)) {
    for (int k = i + d; k >= 1 && k < n; k += d) {
      if (selectable(k)) {
        chosen = k;
        break;
      }
    }
  }
  if (chosen == (rows ? _row : _col) || !selectable(chosen)) return false;
  out = chosen;
  return true;
}

void Grid::scrollRowIntoView(int r) {
  const int v = std::max(_visibleRows, 1);
  if (r < _topRow)
    _topRow = r;
  else if (r >= _topRow + v)
    _topRow = r - v + 1;
  _topRow = std::max(_topRow, 0);
}

// Rows

void Grid::changeRow(int row, int dir) {
  const int ended = endEdit(false);
  if (ended == 0) return;
  if (ended == 2) {
    _pendingRow = row;
    _pendingRowDir = dir;
    armStep<&Grid::postChangeRow>(this);
    return;
  }
  if (!moveRow(row, dir, false, false)) return;
  _clickEditArmed = 0;
  notifyCellSelected();
}

bool Grid::moveRow(int row, int dir, bool endEditFirst, bool force) {
  if (endEditFirst) endEdit(false);
  int index;
  const int saved = _row;
  if (force) _row = -1;
  const bool found = searchSelectable(true, row, dir, index);
  _row = saved;
  if (!found) return false;
  if (!endEditFirst) endEdit(false);
  if (index < 0 || index >= _rowCount) return false;
  _row = index;
  scrollRowIntoView(index);
  updateVertScroll(true);
  postPaint();
  return true;
}

bool Grid::changeRowIndex(int row, int dir, bool endEditFirst, bool force) {
  if (endEditFirst) endEdit(false);
  int index;
  const int saved = _row;
  if (force) _row = -1;
  const bool found = searchSelectable(true, row, dir, index);
  _row = saved;
  if (!found) return false;
  _row = index;
  scrollRowIntoView(index);
  updateVertScroll(true);
  postPaint();
  return true;
}

void Grid::changeRowSilent(int row, int dir) {
  const int ended = endEdit(false);
  if (ended == 0) return;
  if (ended == 2) {
    _pendingRow = row;
    _pendingRowDir = dir;
    armStep<&Grid::postChangeRow>(this);
    return;
  }
  moveRow(row, dir, false, false);
  _clickEditArmed = 0;
}

void Grid::postChangeRow() {
  if (_pendingRow == _row) return;
  const int ended = endEdit(false);
  if (ended == 2) {
    armStep<&Grid::postChangeRow>(this);
    return;
  }
  if (ended != 1) return;
  changeRow(_pendingRow, _pendingRowDir);
}

// Columns

void Grid::changeCol(int col, int dir) {
  endEdit(false);
  if (!validCol(col) || col == _col) return;
  if (changeColIndex(col, dir, false)) {
    _clickEditArmed = 0;
    notifyCellSelected();
  }
}

void Grid::changeCol(adt::SharedPtr<GridColumn> column) {
  if (!column) return;
  for (int i = 0; i < columnCount(); i++)
    if (_terminalColumns[(size_t)i].get() == column.get()) {
      changeCol(i, +1);
      return;
    }
}

bool Grid::changeColIndex(int col, int dir, bool endEditFirst) {
  if (endEditFirst) endEdit(false);
  if (!validCol(col) || col == _col) return false;
  int index;
  if (!searchSelectable(false, col, dir, index)) return false;
  _col = index;
  scrollColumnIntoView(index);
  updateHorzScroll(true);
  postPaint();
  return true;
}

void Grid::scrollColumnIntoView(int index) {
  if (index < _fixedCols) return;
  if (index < _leftCol) {
    _leftCol = index;
    return;
  }
  int space = gridW();
  for (int i = 0; i < _fixedCols; i++) space -= columnWidth(i) + 1;
  int used = 0;
  for (int i = _leftCol; i < columnCount(); i++) {
    used += columnWidth(i);
    if (used > space) break;
    if (i == index) return;
    used += 1;
  }
  int s = space, walked = 0;
  for (int i = index; i >= _fixedCols; i--) {
    if (s < columnWidth(i)) break;
    s -= columnWidth(i) + 1;
    walked++;
  }
  _leftCol = std::max(walked > 0 ? index - walked + 1 : index, _fixedCols);
}

int Grid::endLeftColumn() {
  const int n = columnCount();
  int left = std::max(n - 1, 0);
  if (n == 0) return 0;
  int avail = gridW() - columnWidth(left);
  while (left > 0 && avail >= columnWidth(left - 1)) {
    left--;
    avail -= columnWidth(left);
  }
  return left;
}

void Grid::centerColumnIndex(int index) {
  if (!validCol(index)) return;
  const int W = gridW(), n = columnCount();
  int tail = n - 1, sum = 0;
  for (int i = n - 1; i >= 0; i--) {
    sum += columnWidth(i) + 1;
    if (sum > W) break;
    tail = i;
  }
  int h = columnWidth(index) + 1, start = _fixedCols;
  for (int i = index - 1; i >= _fixedCols; i--) {
    h += columnWidth(i) + 1;
    if (h >= W / 2) {
      start = i + 1;
      break;
    }
  }
  _leftCol = std::max(_fixedCols, std::min(start, tail));
  updateHorzScroll(true);
  changeCol(index, 0);
}

void Grid::centerColumn(adt::SharedPtr<GridColumn> column) {
  GridColumn* c = column.get();
  while (c && !c->_children.isEmpty()) {
    GridColumn* next = nullptr;
    for (size_t i = 0; i < c->_children.count() && !next; i++)
      if (c->_children.at(i).visible()) next = &c->_children.at(i);
    if (!next) break;
    c = next;
  }
  if (!c) return;
  for (int i = 0; i < columnCount(); i++)
    if (_terminalColumns[(size_t)i].get() == c) {
      centerColumnIndex(i);
      return;
    }
}

// Scrolling

void Grid::doVertScroll(int pos) {
  const int F = actualFixedRowCount();
  _topRow = std::max(F, std::min(std::max(pos + F, 0), _rowCount - _visibleRows));
  updateVertScroll(true);
  if (editorShown()) layoutEditor();
  if (fastFilterEditorShown()) layoutFastFilterInplace();
}

void Grid::doHorzScroll(int pos) {
  _leftCol = std::min(std::max(pos, 0) + _fixedCols, columnCount() - 1);
  _leftCol = std::max(_leftCol, 0);
  updateHorzScroll(true);
  if (editorShown()) layoutEditor();
  if (fastFilterEditorShown()) layoutFastFilterInplace();
}

// Re-applying the current cell

bool Grid::reapplyCurrentCell(bool endEditFirst) {
  if (endEditFirst) endEdit(false);
  const int oldCol = _col, oldRow = _row;
  _col = -1;
  if (validCol(oldCol)) changeColIndex(oldCol, 0, false);
  _row = -1;
  int index;
  if (searchSelectable(true, oldRow, 0, index)) {
    _row = index;
    scrollRowIntoView(index);
    updateVertScroll(true);
    postPaint();
  }
  return _col != oldCol || _row != oldRow;
}

void Grid::makeCurrentCellVisible() { reapplyCurrentCell(true); }

bool Grid::internalMakeCurrentCellVisible() { return reapplyCurrentCell(true); }

void Grid::softMakeCurrentCellVisible() { reapplyCurrentCell(false); }

void Grid::clampInView() {
  reapplyCurrentCell(true);
  postPaint();
  damage_viewport();
}

void Grid::gotoNextCell() {
  if (!validCol(_col)) return;
  adt::SharedPtr<GridColumn> column = terminalColumn(_col);
  if (doNext(column)) return;
  int mode = column->_nextAction;
  if (mode == 0) mode = _gridNextMode == 0 ? 1 : _gridNextMode == 1 ? 2 : 3;
  if (mode == 2) {
    changeRow(_row + 1, +1);
    return;
  }
  if (mode != 1) return;
  for (int i = _col + 1; i < columnCount(); i++) {
    if (isColumnSelectable(i, _row) && !terminalColumn(i)->readonly()) {
      changeCol(i, +1);
      return;
    }
  }
}

void Grid::postPushEvent() {
  if (_pendingPushCol == _col && _pendingPushRow == _row) return;
  const int ended = endEdit(false);
  if (ended == 2) {
    armStep<&Grid::postPushEvent>(this);
    return;
  }
  if (ended != 1) return;
  _col = _pendingPushCol;
  _row = _pendingPushRow;
  notifyCellSelected();
}

bool Grid::mouseToCell(int& col, int& row) { return cellAtPoint(Fl::event_x(), Fl::event_y(), col, row); }

bool Grid::mouseToFooter(int& col, int& row) { return footerAtPoint(Fl::event_x(), Fl::event_y(), col, row); }

}  // namespace gui
