// The fast-filter row: a filter cell per shown column at the bottom of the
// header, its editor, apply and clear buttons, the filter button with its
// menu over the indicator column, and the hints. The grid keeps the typed
// values on the columns; its owner decides what they match.
#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_button.h"
#include "gui_draw.h"
#include "gui_grid.h"
#include "gui_inplace_edit.h"
#include "gui_menu.h"
#include "gui_utils.h"

namespace gui {

namespace {

constexpr int IMAGE_FILTER_ON = 2155;
constexpr int IMAGE_FILTER_OFF = 2159;

// The filter menu's items: apply, cancel, cancel and hide.
MenuItem fastFilterMenuItems[] = {
    {0, "Применить", 0, 0, 2155, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, false, 0},
    {1, "Отменить", 0, 0, 2156, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, false, 0},
    {2, "Отменить и скрыть", 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, false, 0},
    {0, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, false, 0},
};

bool hasKeyFilter(const GridColumn& c) {
  return (c._flags & GridColumn::FF_KEY_FILTER) && c.canFastFilterKeys();
}

bool editorModified(InplaceEdit* e) { return e && e->visible() && e->isModified(); }

}  // namespace

// Which squares a filter cell shows.
Grid::FilterCellButtons Grid::filterCellButtons(GridColumn& c, bool editing) const {
  FilterCellButtons b;
  b.drawn = !c._fastFilterText.IsEmpty() || editing || hasKeyFilter(c);
  const bool modified = editing && editorModified(_ffEditor.get());
  b.rightDropDown = editing && !modified && c.canFastFilterKeys() && c._fastFilterText.IsEmpty() &&
                    !(c._flags & GridColumn::FF_KEY_FILTER);
  b.second = c.needApplyFastFilter() || modified || hasKeyFilter(c);
  b.secondDropDown = hasKeyFilter(c);
  return b;
}

void GridColumn::drawFastFilter(const FastFilterDrawInfo& info, unsigned colour) {
  const bool editing = info.editing == this;
  if (_fastFilterText.IsEmpty() && !editing && !((_flags & FF_KEY_FILTER) && canFastFilterKeys())) return;
  if (!(_flags & FF_ABILITY)) updateFastFilterAbility();
  const bool modified = editing && info.editor && info.editor->visible() && info.editor->isModified();
  const bool keyFilter = (_flags & FF_KEY_FILTER) && canFastFilterKeys();
  const bool rightDropDown =
      editing && !modified && canFastFilterKeys() && _fastFilterText.IsEmpty() && !(_flags & FF_KEY_FILTER);
  const bool second = needApplyFastFilter() || modified || keyFilter;
  const int s = info.h;
  int squareX = info.x + info.w - s;
  auto hover = [&](int sx) {
    if (Fl::event_inside(sx, info.y, s, s)) fl_rectf(sx, info.y, s, s, 0xC1DCFC00);
  };
  hover(squareX);
  fl_color(0x60606000);
  if (rightDropDown) {
    draw_expanded_icon(squareX + (s - 11) / 2, info.y + (s - 11) / 2, true, 0x60606000);
  } else {
    const int cx = squareX + s / 2, cy = info.y + s / 2;
    for (int d = 0; d < 2; d++) {
      fl_line(cx - 3 + d, cy - 3, cx + 3 + d, cy + 3);
      fl_line(cx - 3 + d, cy + 3, cx + 3 + d, cy - 3);
    }
  }
  int textW = info.w - s - 4;
  if (second) {
    squareX -= s;
    textW -= s;
    hover(squareX);
    if (keyFilter)
      draw_expanded_icon(squareX + (s - 11) / 2, info.y + (s - 11) / 2, true, 0x60606000);
    else
      draw_horz_tick(squareX, info.y, s, s, 4);
  }
  if (!editing && textW > 0) drawFastFilterText(_fastFilterText.c_str(), info.x + 2, info.y, textW, info.h, 0x44, colour);
}

// Showing and hiding

void Grid::showFastFilter() {
  if (fastFilterVisible()) return;
  for (size_t i = 0; i < _columns.count(); i++) _columns.at(i).initFastFilter();
  _state |= gsFastFilterShown;
  if (_indicatorWidth) initFastFilterButton();
  updateIndicatorInterior();
  relayout(LAYOUT_ALL | LAYOUT_W);
}

void Grid::hideFastFilter() {
  destroyFastFilterButton();
  if (fastFilterVisible()) dropFastFilter();
  _state &= ~gsFastFilterShown;
  updateIndicatorInterior();
  relayout();
}

void Grid::hasFastFilter(bool on) {
  if (on)
    _state |= gsFastFilterOn;
  else
    _state &= ~gsFastFilterOn;
  if (_ffButton) {
    _ffButton->imageId = on ? IMAGE_FILTER_ON : IMAGE_FILTER_OFF;
    _ffButton->redraw();
  }
}

void Grid::initFastFilterButton() {
  if (!_ffButton) {
    Button* b = new Button("", hasFastFilter() ? IMAGE_FILTER_ON : IMAGE_FILTER_OFF);
    if (!visible()) b->hide();
    b->tooltip("Быстрый фильтр");
    GridStyle& st = const_cast<GridStyle&>(gridStyle());
    if (!st.filterButtonStyle) st.filterButtonStyle = adt::makeShared<GridStyle::FilterButtonStyle>(st);
    b->style = adt::SharedPtr<ButtonStyle>(st.filterButtonStyle);
    b->color(st.filterButtonStyle->color);
    b->labelcolor(st.filterButtonStyle->fontColor);
    b->callback(fastFilterButtonCallback, this);
    if (parent()) parent()->add(b);
    _ffButton = b;
  }
  relayout(LAYOUT_ALL | LAYOUT_W);
}

void Grid::fastFilterButtonCallback(Fl_Widget*, void* data) {
  if (data) static_cast<Grid*>(data)->fastFilterButtonClick();
}

void Grid::destroyFastFilterButton() {
  Button* b = _ffButton;
  _ffButton = nullptr;
  delete b;
}

void Grid::destroyFastFilterMenu() {
  PopupMenu* m = _ffMenu;
  _ffMenu = nullptr;
  delete m;
}

void Grid::fastFilterButtonClick() {
  if (!_ffMenu) {
    _ffMenu = new PopupMenu(fastFilterMenuItems);
    _ffMenu->afterPopupSignal.attach(this, fastFilterMenuSelected);
  }
  bool unapplied = false, anyValue = !_ffMirrorText.IsEmpty();
  for (const adt::SharedPtr<GridColumn>& c : _terminalColumns) {
    unapplied = unapplied || c->needApplyFastFilter();
    anyValue = anyValue || !c->_fastFilterText.IsEmpty();
  }
  auto enable = [](MenuItem& item, bool on) {
    if (on)
      item.flags &= (uint8_t)~MenuItemFlag::Disabled;
    else
      item.flags |= MenuItemFlag::Disabled;
  };
  enable(fastFilterMenuItems[0], unapplied);
  enable(fastFilterMenuItems[1], anyValue);
  enable(fastFilterMenuItems[2], true);
  int bx = x(), by = y(), bw = 0, bh = 0;
  if (_ffButton) {
    bx = _ffButton->x();
    by = _ffButton->y();
    bw = _ffButton->w();
    bh = _ffButton->h();
  }
  _ffMenu->popupAt(bx, by, bw, bh, fastFilterMenuItems);
}

void Grid::fastFilterMenuSelected(core::Signal& signal) {
  Grid* grid = dynamic_cast<Grid*>(signal.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(signal.data());
  if (!grid || !item) return;
  switch (item->id) {
    case 0:
      grid->applyFastFilter();
      break;
    case 1:
      grid->dropFastFilter();
      break;
    case 2:
      grid->hideFastFilter();
      break;
    default:
      break;
  }
}

// Geometry

int Grid::fastFilterTop() const {
  return y() + client_dy() + (_headerHeight ? _headerHeight : 1) - _fastFilterHeight;
}

bool Grid::fastFilterHeaderRect(int& x, int& y, int& w, int& h) {
  x = this->x() + client_dx() + zoomed(_indicatorWidth);
  y = fastFilterTop();
  w = gridW();
  h = _fastFilterHeight;
  return fastFilterVisible() && _fastFilterHeight != 0;
}

adt::SharedPtr<GridColumn> Grid::filterCellWalk(GridColumn* wanted, int px, int py, int& x, int& y, int& w, int& h) {
  int hx, hy, hw, hh;
  fastFilterHeaderRect(hx, hy, hw, hh);
  const int right = hx + hw;
  int cx = hx;
  const int shown = columnCount();
  for (int i = 0; i < shown && cx < right; i++) {
    if (i >= _fixedCols && i < _leftCol) continue;
    adt::SharedPtr<GridColumn> c = terminalColumn(i);
    const int cw = columnWidth(i);
    const bool match = wanted ? c.get() == wanted : (px >= cx && px < cx + cw + 1 && py >= hy && py < hy + hh);
    if (match) {
      x = cx;
      y = hy;
      w = cw;
      h = hh;
      return c;
    }
    cx += cw + 1;
  }
  return adt::SharedPtr<GridColumn>();
}

bool Grid::fastFilterInplaceRect(adt::SharedPtr<GridColumn> column, int& x, int& y, int& w, int& h) {
  if (!column) return false;
  return (bool)filterCellWalk(column.get(), 0, 0, x, y, w, h);
}

adt::SharedPtr<GridColumn> Grid::mouseToFastFilterColumn(int x, int y, int& cx, int& cy, int& cw, int& ch) {
  return filterCellWalk(nullptr, x, y, cx, cy, cw, ch);
}

// Drawing

void Grid::drawHeaderFastFilter(int x, int y, int right, int bottom) {
  if (_ffButton) _ffButton->resize(_ffButton->x(), y - 1, zoomed(_indicatorWidth) + 1, _fastFilterHeight + 1);
  if (!fastFilterVisible()) return;
  int cellX = x + zoomed(_indicatorWidth);
  bool full = (bool)_ffColumn;
  for (const adt::SharedPtr<GridColumn>& c : _terminalColumns) full = full || !c->_fastFilterText.IsEmpty();
  const int start = cellX;
  if (_fixedCols > 0) drawHeaderFastFilterCells(0, _fixedCols - 1, cellX, y, right, bottom, full);
  drawHeaderFastFilterCells(_leftCol, columnCount() - 1, cellX, y, right, bottom, full);
  if (!full) {
    fl_font(0, zoomed(labelsize()));
    fl_color(0x80808000);
    const adt::LongString& text = gridStyle().fastFilterText;
    draw_text(text.c_str(), start + 2, y, std::min(cellX, right) - start - 4, _fastFilterHeight, 0x40, false);
  }
}

void Grid::drawHeaderFastFilterCells(int from, int to, int& x, int y, int right, int, bool full) {
  const GridStyle& st = gridStyle();
  const int h = _fastFilterHeight;
  const int shown = columnCount();
  int lastRight = -1;
  for (int i = from; i <= to && i < shown && x < right; i++) {
    adt::SharedPtr<GridColumn> c = terminalColumn(i);
    const int w = columnWidth(i);
    if (isColor(st.fastFilterColor)) fl_rectf(x - 1, y - 1, w + 2, h + 1, st.fastFilterColor);
    if (full) {
      if (c == _ffColumn)
        _lines.addRect(_currentLayer, x - 1, y - 1, w + 2, h + 1);
      else
        _lines.addLine(_headerLayer, x + w, y, x + w, y + h - 1);
    } else {
      _lines.addLine(_headerLayer, x, y + h - 1, x + w, y + h - 1);
      lastRight = x + w;
    }
    fl_font(0, zoomed(labelsize()));
    GridColumn::FastFilterDrawInfo info{x, y, w, h, _ffColumn.get(), _ffEditor.get()};
    c->drawFastFilter(info, st.fastFilterTextColor);
    x += w + 1;
  }
  if (lastRight >= 0) _lines.addLine(_headerLayer, lastRight, y, lastRight, y + h - 1);
}

// Clicks in the row

bool Grid::handleFastFilterMouse(int event) {
  if (event != FL_PUSH) return false;
  if (!fastFilterVisible() || _fastFilterHeight == 0 || editorShown()) return false;
  int x, y, w, h;
  adt::SharedPtr<GridColumn> c = mouseToFastFilterColumn(Fl::event_x(), Fl::event_y(), x, y, w, h);
  if (!c) return false;
  const bool editing = c == _ffColumn;
  const FilterCellButtons b = filterCellButtons(*c, editing);
  const int mx = Fl::event_x();
  const int rightSquare = x + w - h, secondSquare = rightSquare - h;
  if (mx >= rightSquare && b.drawn) {
    if (b.rightDropDown) {
      beginFastFilterKeyPickList(c);
    } else {
      c->_flags &= ~(GridColumn::FF_KEY_FILTER | GridColumn::FF_APPLIED);
      c->_fastFilterText.Clear();
      if (c == _ffMirrorColumn) {
        _ffMirrorColumn = nullptr;
        _ffMirrorText.Clear();
      }
      if (editing) hideFastFilterInplace();
      applyFastFilter();
      postPaint();
    }
    return true;
  }
  if (b.drawn && b.second && mx >= secondSquare) {
    if (b.secondDropDown) {
      beginFastFilterKeyPickList(c);
    } else {
      if (editing)
        endEditColumnFastFilter();
      else if (!c->_fastFilterText.IsEmpty())
        c->_flags |= GridColumn::FF_APPLIED;
      else
        c->_flags &= ~GridColumn::FF_APPLIED;
      applyFastFilter();
      postPaint();
    }
    return true;
  }
  if (!editing) {
    beginEditColumnFastFilter(c);
    postPaint();
    return true;
  }
  return false;
}

// Editing a value

bool Grid::fastFilterEditorShown() const { return _ffEditor && _ffEditor->visible(); }

void Grid::beginEditColumnFastFilter() {
  if (validCol(_col)) beginEditColumnFastFilter(terminalColumn(_col));
}

void Grid::beginEditColumnFastFilter(adt::SharedPtr<GridColumn> column) {
  if (!column) return;
  if (column == _ffColumn && fastFilterEditorShown()) {
    relayout();
    return;
  }
  if (!fastFilterVisible()) showFastFilter();
  endEditColumnFastFilter();
  _ffColumn = column;
  if (!_ffEditor) {
    _ffEditor = new InplaceEdit();
    add(_ffEditor.get());
    _ffEditor->host(&_ffHost);
    _ffEditor->textfont(0);
    _ffEditor->initInput(false, false, false, true);
    _ffEditor->textAlign(1);
    _ffEditor->type(0);
    _ffEditor->keepUpDown(true);
  }
  InplaceEdit& e = *_ffEditor;
  e.show();
  e.textsize(zoomed(labelsize()));
  if (column == _ffMirrorColumn) column->_fastFilterText = _ffMirrorText;
  e.initialValue = column->_fastFilterText;
  e.value(column->_fastFilterText.c_str());
  e.readonly((column->_flags & GridColumn::FF_KEY_FILTER) != 0);
  e.mark(0);
  e.notifyFirstModifyAndChanged();
  e.take_focus();
  adt::LongString hint;
  e.inputTooltip(column->fastFilterHint(hint) ? hint.c_str() : nullptr);
  relayout();
}

void Grid::storeFastFilterEdit() {
  if (_ffColumn && fastFilterEditorShown() && _ffEditor->isModified()) {
    _ffColumn->_fastFilterText = _ffEditor->value();
    _ffColumn->_flags &= ~GridColumn::FF_APPLIED;
    if (_ffColumn == _ffMirrorColumn) _ffMirrorText = _ffColumn->_fastFilterText;
  }
  endFastFilterInplace();
}

void Grid::endFastFilterInplace() {
  _ffColumn = nullptr;
  if (_ffEditor) _ffEditor->hide();
  postPaint();
}

void Grid::endEditColumnFastFilter() { storeFastFilterEdit(); }

void Grid::notifyFastFilterInplace_CancelEdit() { storeFastFilterEdit(); }

void Grid::notifyFastFilterInplace_EndEdit(bool apply, core::Rule) {
  storeFastFilterEdit();
  if (apply) applyFastFilter();
}

void Grid::notifyFastFilterInplace_EditEvent(int event) {
  if (event == FL_ENTER) postPaint();
}

void Grid::notifyFastFilterInplace_EditModified() {
  layoutFastFilterInplace();
  postPaint();
}

void Grid::hideFastFilterInplace() { endFastFilterInplace(); }

void Grid::layoutFastFilterInplace() {
  if (!_ffEditor) return;
  if (fastFilterEditorShown() && !_ffColumn) {
    hideFastFilterInplace();
    return;
  }
  int x, y, w, h;
  if (!fastFilterInplaceRect(_ffColumn, x, y, w, h)) {
    _ffEditor->resize(-1, -1, 0, 0);
    return;
  }
  GridColumn& c = *_ffColumn;
  int room = w - h;
  if (editorModified(_ffEditor.get()) || c.needApplyFastFilter() || hasKeyFilter(c)) room -= h;
  if (room > 0) {
    _ffEditor->resize(x + 1, y + 1, room - 1, h - 2);
    _ffEditor->layout();
  } else {
    _ffEditor->resize(-1, -1, 0, 0);
  }
}

// Hints

void Grid::showFastFilterHint(int x, int y, int, int, int, int) {
  if (x >= _hintRect[0] && x < _hintRect[2] && y >= _hintRect[1] && y < _hintRect[3]) return;
  int cx, cy, cw, ch;
  adt::SharedPtr<GridColumn> c = mouseToFastFilterColumn(x, y, cx, cy, cw, ch);
  if (!c) {
    hideHint();
    return;
  }
  _hintRect[0] = cx;
  _hintRect[1] = cy;
  _hintRect[2] = cx + cw;
  _hintRect[3] = cy + ch;
  adt::LongString text;
  if (c->fastFilterHint(text))
    _hintText = text;
  else
    _hintText.Clear();
  Fl_Tooltip::enter_area(this, cx, cy, cw, ch, _hintText.IsEmpty() ? nullptr : _hintText.c_str());
}

}  // namespace gui
