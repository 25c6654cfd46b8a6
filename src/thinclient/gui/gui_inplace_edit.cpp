#include "gui_inplace_edit.h"

#include <FL/Fl.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "adt/adt_exception.h"
#include "core/AsyncErrorQueue.h"
#include "core/Strings.h"
#include "global_image_list.h"
#include "gui_draw.h"
#include "gui_helpers.h"
#include "gui_system.h"
#include "gui_utils.h"
#include "theme_vars.h"

namespace gui {

// The in-place editor

InplaceEdit::InplaceEdit() : Widget<Fl_Group>(nullptr, wsNone) {
  resize(0, 0, WidgetDeafultSizes::_w[wsNone], WidgetDeafultSizes::_h[wsNone]);
  box(FL_FLAT_BOX);
  clear_flags(waMask);
  hide();
}

InplaceEdit::~InplaceEdit() { Fl::remove_timeout(nullptr, this); }

void InplaceEdit::host(InplaceEditHost* h) { _host = h; }

void InplaceEdit::initSpell(bool checkSpelling, bool digitHighlight, spell::LetterHighlight letters) {
  _checkSpelling = checkSpelling;
  _digitHighlight = digitHighlight;
  _letterHighlight = letters;
}

void InplaceEdit::initInput(bool multiLine, bool wrap, bool listInputFirst, bool fastFilter) {
  _mode &= (unsigned char)~(ModeListInputFirst | ModeMemo | ModeWrap | ModeFastFilter);
  if (listInputFirst)
    _mode |= ModeListInputFirst;
  else if (multiLine)
    _mode |= ModeMemo;
  if (wrap) _mode |= ModeWrap;
  if (fastFilter) _mode |= ModeFastFilter;
  initCurrentInput();
}

void InplaceEdit::type(unsigned char t) {
  if (t & FL_MULTILINE_INPUT) {
    if (!(_mode & ModeListInputFirst)) _mode |= ModeMemo;
    _mode &= (unsigned char)~ModeFastFilter;
  } else if (t & 7) {
    _mode &= (unsigned char)~(ModeMemo | ModeFastFilter);
  }
  initCurrentInput();
}

void InplaceEdit::keepUpDown(bool on) {
  if (on)
    _mode |= ModeKeepUpDown;
  else
    _mode &= (unsigned char)~ModeKeepUpDown;
}

void InplaceEdit::maximumLength(int n) { _maxLength = n == 0 ? 32767 : n; }

void InplaceEdit::listValuesOnly(bool v) { _listValuesOnly = v; }

void InplaceEdit::reset() {
  _listData = nullptr;
  _maxLength = 32767;
}

bool InplaceEdit::eventInsideCellRect() const {
  return Fl::event_inside(cellRect[0], cellRect[1], cellRect[2], cellRect[3]);
}

bool InplaceEdit::filter() const {
  if (!(_mode & ModeFastFilter)) return false;
  for (Fl_Widget* p = parent(); p; p = p->parent())
    if (Grid* g = dynamic_cast<Grid*>(p)) return g->fastFilterVisible();
  return false;
}

void InplaceEdit::layout() {
  if (layout_flags()) {
    for (int i = 0; i < children(); i++)
      if (child(i)->visible()) child(i)->resize(x(), y(), w(), h());
  }
  Fl_Group::layout();
}

void InplaceEdit::draw() { Fl_Group::draw(); }

// The inner editors come with the text inputs of the input layer.
void InplaceEdit::initCurrentInput() {}
int InplaceEdit::handle(int event) { return Fl_Group::handle(event); }
bool InplaceEdit::handleKey() { return false; }
void InplaceEdit::addSymbol() {}
adt::LongString InplaceEdit::fontName() { return adt::LongString(); }
void InplaceEdit::textAlign(int) {}
void InplaceEdit::textfont(int f) { _textFont = f; }
void InplaceEdit::textsize(int s) { _textSize = s; }
int InplaceEdit::textfont() const { return _textFont; }
int InplaceEdit::textsize() const { return _textSize; }
void InplaceEdit::smartArrows(bool) {}
void InplaceEdit::readonly(bool on) { _readonly = on; }
bool InplaceEdit::readonly() const { return _readonly; }
void InplaceEdit::setListData(adt::SharedPtr<InplaceListData> data, const char*, int) { _listData = data; }
InplaceListHost* InplaceEdit::listHost() const { return nullptr; }
int InplaceEdit::value(const char* v) {
  _value = v ? v : "";
  return _value.Length();
}
const char* InplaceEdit::value() const { return _value.c_str(); }
void InplaceEdit::notifyModify() {}
void InplaceEdit::notifyFirstModify() {}
void InplaceEdit::notifyFirstModifyAndChanged() {}
int InplaceEdit::take_focus() { return Fl_Widget::take_focus(); }
void InplaceEdit::inputTooltip(const char*) {}
int InplaceEdit::mark() { return _mark; }
void InplaceEdit::mark(int m) { _mark = m; }
int InplaceEdit::position() { return _position; }
void InplaceEdit::position(int p, int m) {
  _position = p;
  _mark = m;
}
int InplaceEdit::size() { return _value.Length(); }
bool InplaceEdit::canCopyText() { return _position != _mark; }
void InplaceEdit::cut(int) {}
SpellInputEdit* InplaceEdit::getInputEdit() const { return nullptr; }
SpellMemo* InplaceEdit::getMemo() const { return nullptr; }
void InplaceEdit::showVirtualKeyboard() {}
void InplaceEdit::doPopup(int x, int y) {
  _popupX = x;
  _popupY = y;
}
bool InplaceEdit::isModified() { return adt::StringCompare(_value.c_str(), initialValue.c_str()) != 0; }

// The list grid

InplaceGrid::InplaceGrid(adt::SharedPtr<InplaceListData> data, InplaceListHost* host)
    : Grid(nullptr, false), _data(std::move(data)), _host(host) {
  InplaceListData& d = *_data;
  adt::LongString text;
  for (int i = 0, n = d.getRowCount(); i < n; i++) {
    d.getRowText(i, text);
    if (strchr(text.c_str(), '\n'))
      d.setRowText(i, core::replaceString(adt::StringView(text.c_str(), text.Length()), "\n", " ", false));
  }
  GridColumn* c = new GridColumn();
  _columns.add(c);
  _column = _columns[0].share();
  c->_flags |= GridColumn::STRETCH;
  c->_minWidth = 1;
  box(FL_FLAT_BOX);
  _options |= goVertLinesHidden | goHorzLinesHidden | goHeaderHidden | goCellHints;
  barHoverOnly = true;
  if (d.font || d.fontSize) {
    labelfont(d.font);
    labelsize(d.fontSize);
  }
  if (_host) attachInput();
}

InplaceGrid::~InplaceGrid() {
  Fl::remove_timeout(nullptr, this);
  detachInput();
}

Window* InplaceGrid::window() const {
  for (Fl_Group* p = parent(); p; p = p->parent())
    if (Window* w = dynamic_cast<Window*>(p)) return w;
  return nullptr;
}

void InplaceGrid::init() {
  InplaceListData& d = *_data;
  if (d.keepChosen) {
    d.savedChosenRow = d.chosenRow;
    if (d.chosenRow < 0) d.chosenRow = d.currentRow >= 0 ? d.currentRow : d.defaultRow;
  } else {
    d.chosenRow = d.currentRow >= 0 ? d.currentRow : d.defaultRow;
  }
  fl_font(labelfont(), labelsize());
  _col = 0;
  _row = -1;
  _defaultRowHeight = d.calcRowHeight();
  _rowCount = d.getRowCount();
  rebuildColumns();
  relayout();
  Fl::repeat_timeout(0.0, selectRowTimeout, this);
}

void InplaceGrid::selectRowTimeout(void* data) {
  InplaceGrid* g = static_cast<InplaceGrid*>(data);
  if (!g) return;
  InplaceListData& d = *g->_data;
  int row = -1;
  if (d.currentRow >= 0 && d.currentRow < g->_rowCount)
    row = d.currentRow;
  else if (d.defaultRow >= 0 && d.defaultRow < g->_rowCount)
    row = d.defaultRow;
  if (row >= 0) g->changeRow(row, 0);
  damage_viewport();
}

void InplaceGrid::selectPendingTimeout(void* data) {
  InplaceGrid* g = static_cast<InplaceGrid*>(data);
  if (!g) return;
  const int p = g->_data->pendingRow;
  if (p < 0 || p >= g->_rowCount) return;
  if (g->_topRow < p) g->_topRow = std::max(0, g->_rowCount - g->_visibleRows);
  g->_row = -1;
  g->changeRow(p, 0);
  damage_viewport();
}

void InplaceGrid::attachInput() {
  if (!_host) return;
  _host->inplaceListHostAttachInputCallback(inputCallback, this);
  notifyInputChanged();
}

void InplaceGrid::detachInput() {
  if (!_host) return;
  InplaceListHost* h = _host;
  _host = nullptr;
  h->inplaceListHostDetachInputCallback();
}

void InplaceGrid::inputCallback(Fl_Widget*, void* data) {
  if (data) static_cast<InplaceGrid*>(data)->notifyInputChanged();
}

void InplaceGrid::notifyInputChanged() {
  if (!_host) return;
  adt::LongString value;
  _host->inplaceListHostGetValue(value);
  _data->filter(value);
  if (Window* w = dynamic_cast<Window*>(parent())) w->recalcSizes();
}

adt::LongString InplaceGrid::currentText() {
  adt::LongString text;
  if (_row >= 0 && _row < _data->getRowCount()) _data->getRowText(_row, text);
  return text;
}

void InplaceGrid::notifyCellSelected() {
  Grid::notifyCellSelected();
  cellSelectedSignal.call(this);
}

void InplaceGrid::ok() {
  InplaceListData& d = *_data;
  if (!d.isReady()) return;
  d.chosenRow = _rowCount > 0 ? _row : -1;
  d.currentIndex(d.chosenRow);
  d.notifyChosen();
  postPaint();
  detachInput();
  if (Window* w = window()) w->modalResult(1);
}

void InplaceGrid::cancel() {
  _data->chosenRow = -1;
  detachInput();
  if (Window* w = window()) w->modalResult(2);
}

int InplaceGrid::handle(int event) {
  if (pressed) {
    if (scroll_handle(*this, event)) return 1;
    return Grid::handle(event);
  }
  const bool left = Fl::event_state() & FL_BUTTON1;
  int col, row;
  switch (event) {
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE:
      if (scroll_handle(*this, event)) {
        postPaint();
        return 1;
      }
      if (left && cellAtPoint(Fl::event_x(), Fl::event_y(), col, row)) {
        _col = col;
        _row = row;
        postPaint();
        notifyCellSelected();
        if (event == FL_RELEASE) {
          stopDrag(false);
          ok();
        }
        return 1;
      }
      return Grid::handle(event);
    case FL_MOUSEWHEEL:
      if (Fl::event_inside(this)) {
        changeRow(_row + Fl::e_dy, Fl::e_dy < 0 ? -1 : 1);
        return 1;
      }
      return Grid::handle(event);
    case FL_KEYDOWN:
      break;
    default:
      return Grid::handle(event);
  }
  const int key = Fl::event_key();
  const bool none = is_modifier_key(false, false, false);
  switch (key) {
    case 0xff1b:
      if (none) cancel();
      return 1;
    case 0xff0d:
    case 0xff09:
      if (none) {
        notifyCellSelected();
        ok();
      }
      return 1;
    case 0xff50:
    case 0xff57:
      if ((_host && none) || is_shift_key()) break;
      if (is_alt_key()) return 1;
      if (key == 0xff50) {
        _topRow = 0;
        changeRow(0, 0);
      } else {
        _topRow = std::max(0, _rowCount - _visibleRows);
        changeRow(_rowCount - 1, 0);
      }
      return 1;
    default:
      break;
  }
  if (!_host) return Grid::handle(event);
  if (key == 0xff50 || key == 0xff51 || key == 0xff53 || key == 0xff57) return _host->inplaceListHostHandle(event);
  if (Grid::handle(event)) return 1;
  return _host ? _host->inplaceListHostHandle(event) : 0;
}

void InplaceGrid::drawGrid(int x, int y, int w, int h) {
  InplaceListData& d = *_data;
  _rowCount = d.getRowCount();
  const char* message = nullptr;
  if (d.searchWaiting())
    message = "Применение фильтра ...";
  else if (_rowCount == 0)
    message = _emptyText.IsEmpty() ? "Данные не найдены" : _emptyText.c_str();
  if (message) {
    fl_font(labelfont(), labelsize());
    fl_color(0x80808000);
    draw_text(message, x, y, w, h, FL_ALIGN_CENTER, false);
    return;
  }
  Grid::drawGrid(x, y, w, h - 2);
}

void InplaceGrid::drawDataCell(adt::SharedPtr<GridColumn>&, unsigned char state, int, int row, int x, int y, int w,
                               int h) {
  if ((uint64_t)row < _highlightedRows) fl_rectf(x, y, w, h, 0xF0FFF000);
  const GridStyle& st = gridStyle();
  if (Fl::event_inside(x, y, w, h)) {
    if (!(state & 0x1))
      fl_rectf(x, y, w, h, fl_color_average(st.color, theme::currentRowColor, (float)Colors::selectionBlandFactor));
    fl_color(fl_color_average(st.color, COLOR_ACTIVE_CELL_BORDER, (float)Colors::selectionBlandFactor));
    draw_frame_rect(x, y, w + 1, h + 1);
  }
  InplaceListItem item;
  _data->getItem(row, item);
  if (item.separator) {
    fl_color(FL_BLACK);
    fl_xyline(x, y, x + w - 1);
  }
  int cx = x + theme::cellMarginLeft + item.indent, cy = y + theme::cellMarginTop - 1;
  int cw = w - theme::cellMarginW - item.indent, ch = h - theme::cellMarginH;
  const int imageIndex = _data->imageSize();
  const int box = (inplaceImageSize(imageIndex) ? inplaceImageSize(imageIndex) : 0) + 2;
  auto image = [&](int id) {
    if (id <= 0) return;
    const int iy = ch > 16 ? cy + (ch - inplaceImageSize(imageIndex)) / 2 : cy;
    draw_image(id, (ImageSize)imageIndex, cx + 2, iy, false, nullptr);
    cx += box + 2;
    cw -= box + 2;
  };
  image(_rowImage);
  image(item.image);
  if (cw <= 0) return;
  if (item.font >= 0)
    fl_font(item.font, fl_size());
  else
    fl_font(labelfont(), labelsize());
  fl_color(item.colour != Colors::clNone ? item.colour : labelcolor());
  draw_text(item.text.c_str(), cx, cy, cw, ch, 84, true);
}

void InplaceGrid::showCellHint(int, int row, int, int, int x, int y, int w, int h) {
  InplaceListItem item;
  try {
    _data->getItem(row, item);
  } catch (const adt::Exception& e) {
    core::globalAsyncErrors.add(adt::LongString(e.what()), adt::LongString());
    item.text.Clear();
  }
  const int room = w - theme::cellMarginW - item.indent;
  if (!item.text.IsEmpty() && room >= 0 && room <= fl_width(item.text.c_str()) &&
      !(_hintCell[0] == row && _hintCell[1] == 0)) {
    _hintRect[0] = x + 5;
    _hintRect[1] = y + h + 5;
    _hintRect[2] = x + 5 + room;
    _hintRect[3] = y + h + 5 + h;
    _hintCell[0] = row;
    _hintCell[1] = 0;
    _hintText = item.text;
    Fl_Tooltip::enter_area(this, x + 5, y + h + 5, room, h, _hintText.c_str());
    return;
  }
  if (!(_hintCell[0] == row && _hintCell[1] == 0)) hideHint();
}

void InplaceGrid::hideHint() {
  Grid::hideHint();
  _hintCell[0] = _hintCell[1] = -1;
}

// The popup window

InplacePopupList::InplacePopupList(adt::SharedPtr<InplaceListData> data, InplaceListHost* host,
                                   unsigned long highlightedRows)
    : Window(adt::LongString(), 1546), _grid(std::move(data), host) {
  _grid._highlightedRows = highlightedRows;
  _grid.clear_flags(0x40000000u);
  _grid.set_flags(0x80000000u | 0x20000000u);
  size(50, h());
  add(_grid);
}

InplacePopupList::~InplacePopupList() {
  Fl::remove_timeout(nullptr, this);
  remove(_grid);
}

void InplacePopupList::show() {
  _grid.init();
  seenGeneration = _grid.data().generation - 1;
  Window::show();
  _grid.take_focus();
}

void InplacePopupList::draw() {
  updateGrid();
  Window::draw();
}

void InplacePopupList::changeCurrentIndex(int i) {
  if (i < 0 || i >= _grid.rowCount()) return;
  _grid._row = i;
  InplaceListData& d = _grid.data();
  d.currentRow = i;
  d.chosenRow = i;
  d.currentIndex(i);
  _grid.postPaint();
  _grid.detachInput();
}

void InplacePopupList::updateGrid() {
  if (updateTick == frameTick) return;
  InplaceListData& d = _grid.data();
  if (d.generation == seenGeneration) return;
  updateTick = frameTick;
  if (d.searchWaiting()) {
    if (lastShownRows != 0) recalcSizes();
    Fl::repeat_timeout(0.0, &Widget<Fl_Group>::widgetTimeout<InplacePopupList, &InplacePopupList::updateGrid>,
                       this);
    return;
  }
  damage_viewport();
  if (d.getRowCount() != _grid.rowCount()) {
    _grid.rowCount(d.getRowCount());
    _grid.updateVertScroll(true);
  }
  recalcSizes();
  seenGeneration = d.generation;
  if (d.searchActive()) {
    adt::LongString found;
    d.pendingRow = d.indexOfTextStart(d.filterValue(), found, false);
    if (d.pendingRow != _grid.row() && d.pendingRow >= 0 && d.pendingRow < _grid.rowCount())
      Fl::repeat_timeout(0.0, InplaceGrid::selectPendingTimeout, &_grid);
  }
  _grid.take_focus();
}

void InplacePopupList::calc_size(int& w, int& h) {
  const int A = client_dh() + Fl::box_dh(_grid.box()) + 2 * _grid.vMargin() + 3;
  const int W = viewport_w() * 2 / 3;
  updateGrid();
  InplaceListData& d = _grid.data();
  const bool waiting = d.searchWaiting();
  const int rows = waiting ? 0 : _grid.rowCount();
  int limit = d.maxRows;
  if (std::max(rows, 0) < limit) limit = rows;
  if (rows == lastShownRows) return;
  const int previous = lastShownRows;
  lastShownRows = rows;
  fl_font(_grid.labelfont(), _grid.labelsize());
  const int rowH = _grid._defaultRowHeight + 1;
  const int vh = viewport_h();
  const bool attached = _grid.listHost() != nullptr;
  int S;
  if (attached) {
    S = vh / 2;
    const int room = vh - openerRect[3] - 11;
    if (room > (vh - 11) / 3) S = std::min(S, room);
    stateFlags |= 0x40000;
  } else {
    S = vh * 2 / 5;
    stateFlags &= ~0x40000u;
  }
  S -= A;
  const int fit = std::max(rowH > 0 ? S / rowH : 0, 3);
  int shown;
  if (limit > 0 && limit < fit) {
    shown = limit;
  } else if (fit > rows && rows != 0) {
    shown = rows;
  } else if (rows == 0) {
    shown = 3;
    if (waiting && previous >= 2 && previous <= 4) {
      shown = previous;
      lastShownRows = previous;
    }
  } else {
    shown = fit;
  }
  const int wanted = w;
  h = A + shown * rowH;
  w = openerRect[2] - openerRect[0];
  if (!waiting) w = std::max(w, d.calcColWidth(shown));
  w = std::min(w, W);
  w += client_dw() - 2 - 2 * hMargin();
  if (attached) w = std::max(w, std::min(wanted, W));
}

}  // namespace gui
