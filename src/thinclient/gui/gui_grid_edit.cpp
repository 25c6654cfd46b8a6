// In-place editing of the current cell: starting an edit from keys, clicks
// and program calls, placing and filling the cell editor, ending or
// cancelling it, and pick lists whose data may arrive over several
// main-loop turns.
#include <FL/Fl.H>

#include <algorithm>

#include "gui_grid.h"
#include "gui_inplace_edit.h"
#include "gui_window.h"
#include "font_manager.h"

namespace gui {

namespace {

template <void (Grid::*F)()>
void arm(Grid* grid, double delay = 0.0) {
  Fl::repeat_timeout(delay, &Widget<Fl_Group>::widgetTimeout<Grid, F>, grid);
}

}  // namespace

bool Grid::editorShown() const { return _editor && _editor->visible(); }

bool Grid::getPasteInputRect(int& x, int& y, int& w, int& h, int& dx, int& dy) {
  if (!cellRect(_col, _row, x, y, w, h)) {
    x = this->x();
    y = this->y();
    w = this->w();
    h = this->h();
  }
  dx = dy = 0;
  return true;
}

bool Grid::inplaceRect(int col, int row, int& x, int& y, int& w, int& h) { return cellRect(col, row, x, y, w, h); }

void Grid::executeEditDialog(adt::UniquePtr<Window>&&) { _pendingOp = poNone; }

bool Grid::mayClickBeginEdit(int col, int row) {
  if (col != _col || row != _row) return true;
  return _pendingOp == poNone;
}

void Grid::createEditor() {
  if (_editor) {
    _editor->reset();
    return;
  }
  _editor = new InplaceEdit();
  add(_editor.get());
  _editor->host(this);
}

void Grid::setupEditor(const char* text, int length) {
  InplaceEdit& e = *_editor;
  e.textfont(labelfont());
  e.textsize(labelsize());
  adt::LongString cellText;
  getEditText(cellText);
  e.initialValue = cellText;
  if (text && length > 0) {
    adt::LongString typed(text, length);
    e.value(typed.c_str());
  } else {
    e.value(cellText.c_str());
  }
}

bool Grid::beginEdit(const BeginEditParam& param) {
  if (param.moved || _pendingOp != poNone) return false;
  if (editorShown()) return true;
  if (canShowEditor()) beginEditComplete(param.text, param.length);
  return true;
}

void Grid::beginEditComplete(const char* text, int length) {
  _pendingOp = poNone;
  if (editorShown()) return;
  // F2 opens the editor even where the owner refuses editing; it is then
  // read-only and nothing typed there reaches the cell.
  const bool allowed = canShowEditor();
  if (!allowed && !_f2Edit) return;
  createEditor();
  _editRefused = !allowed;
  _editor->show();
  layoutEditor();
  setupEditor(allowed ? text : nullptr, allowed ? length : 0);
  if (!allowed) _editor->readonly(true);
  InplaceEdit& e = *_editor;
  if (!text || length <= 0 || !allowed)
    e.position(e.size(), 0);
  else if (e.readonly())
    e.mark(length);
  else
    e.position(length, length);
  if (allowed && text && length > 0) {
    adt::SharedPtr<InplaceListData> data = getPickListData();
    if (data && data->searchEnabled) {
      e.position(e.size(), e.size());
      currentCellBeginPickList(validCol(_col) ? terminalColumn(_col) : adt::SharedPtr<GridColumn>(),
                               adt::LongString(text, length));
      return;
    }
  }
  e.take_focus();
  e.showVirtualKeyboard();
}

void Grid::layoutEditor() {
  if (!editorShown()) return;
  InplaceEdit& e = *_editor;
  int x, y, w, h;
  const int top = y0Data(), bottom = top + gridH();
  if (inplaceRect(_col, _row, x, y, w, h) && y >= top && y <= bottom) {
    if (y + h > bottom) h = bottom - y + 1;
    e.cellRect[0] = x;
    e.cellRect[1] = y;
    e.cellRect[2] = w;
    e.cellRect[3] = h;
    if (validCol(_col) && editStyle(terminalColumn(_col))) w -= _cellButtonWidth;
    if (w < 3 || h < 5)
      e.resize(-1, -1, 0, 0);
    else
      e.resize(x, y + 1, w, h - 2);
    return;
  }
  e.resize(-1, -1, 0, 0);
}

int Grid::y0Data() const {
  const int top = y() + client_dy();
  return top + (_headerHeight ? _headerHeight : 1);
}

int Grid::endEdit(bool next) {
  if (_pendingOp != poNone) {
    postPaint();
    _pendingOp = poNone;
    return 0;
  }
  if (!editorShown()) return 1;
  InplaceEdit& e = *_editor;
  e.hide();
  postPaint();
  if (e.isModified()) {
    if (e.readonly() && e.listData() && e.listValuesOnly())
      endEditPickList();
    else if (!_editRefused && canShowEditor())
      setEditText(adt::LongString(e.value()));
  }
  _editRefused = false;
  if (next) gotoNextCell();
  return 1;
}

void Grid::cancelEdit() {
  if (_pendingOp != poNone) {
    _pendingOp = poNone;
    return;
  }
  if (editorShown()) {
    _editor->hide();
    _editRefused = false;
    postPaint();
  }
}

void Grid::notifyInplaceEndEdit(bool next, core::Rule) { endEdit(next); }

// Click to edit

void Grid::postClickEdit() {
  _clickEditScheduled = 1;
  _clickEditCol = _col;
  _clickEditRow = _row;
  if (hasOption(goClickEdits)) {
    if (_pushedCol == _col && _pushedRow == _row && mayClickBeginEdit(_col, _row)) {
      _f2Edit = 0;
      beginEdit(_clickStart);
    }
    return;
  }
  if ((hasOption(goConsultDoubleClick) && !can_double_click()) || needImmediateClick())
    waitClickEdit();
  else
    arm<&Grid::waitClickEdit>(this, 0.517);
}

void Grid::waitClickEdit() {
  if (!_clickEditScheduled || _col != _clickEditCol || _row != _clickEditRow) return;
  if (_pushedCol != _col || _pushedRow != _row) return;
  if (!mayClickBeginEdit(_col, _row)) return;
  _f2Edit = 0;
  beginEdit(_clickStart);
}

void Grid::postMouseEdit() {
  if (!_clickEditArmed) return;
  if (!_clickEditScheduled) {
    _clickEditArmed = 0;
    return;
  }
  if (_pushedCol == _col && _pushedRow == _row) {
    _clickEditArmed = 0;
    if (!mayClickBeginEdit(_col, _row)) return;
    _clickStart.moved = 1;
    _clickStart.x = _pushX;
    _clickStart.y = _pushY;
    postClickEdit();
    return;
  }
  arm<&Grid::postMouseEdit>(this);
}

// Pick lists

void Grid::beginPickList(const BeginPickListParam& request) {
  if (_pendingOp != poNone) return;
  _pickRequest = request;
  _pendingOp = poWaitPickList;
  pollPickList();
}

void Grid::pollPickList() {
  switch (waitPickListData(ptExplicit)) {
    case wsStop:
      _pendingOp = poNone;
      break;
    case wsWait:
      arm<&Grid::waitPickList>(this);
      break;
    case wsReady:
      _pendingOp = poNone;
      beginPickListComplete();
      break;
    default:
      break;
  }
}

void Grid::waitPickList() {
  if (_pendingOp != poWaitPickList) return;
  pollPickList();
}

void Grid::currentCellBeginPickList(adt::SharedPtr<GridColumn> column, const adt::LongString& text) {
  BeginPickListParam request;
  if (!cellRect(_col, _row, request.x, request.y, request.w, request.h)) return;
  request.column = column;
  request.source = 0;
  request.upperHalf = 1;
  request.text = text;
  beginPickList(request);
}

void Grid::beginPickListComplete() {
  adt::SharedPtr<InplaceListData> data = getPickListData();
  if (!data) {
    _pendingOp = poNone;
    return;
  }
  if (!_pickRequest.text.IsEmpty()) {
    ADT_ASSERT(_editor.get() != nullptr && "_ptr");
    _editor->setListData(data, _pickRequest.text.c_str(), _pickRequest.text.Length());
  }
  InplaceListHost* host = nullptr;
  if (editorShown()) {
    if (data->searchEnabled) host = _editor->listHost();
    data->font = get_font(_editor->textfont(), _editor->textsize(), (uint8_t)0);
    data->fontSize = _editor->textsize();
  }
  adt::UniquePtr<Window> popup(new InplacePopupList(data, host, 0));
  Window& w = *popup;
  w.openerRect[0] = _pickRequest.x;
  w.openerRect[1] = _pickRequest.y;
  w.openerRect[2] = _pickRequest.x + _pickRequest.w;
  w.openerRect[3] = _pickRequest.y + _pickRequest.h;
  w.showPopup(this, pickListClosed, nullptr);
  _pendingOp = poPickList;
  executeEditDialog(std::move(popup));
  if (host && _editor) {
    if (!_editor->visible()) _editor->show();
    _editor->take_focus();
  }
}

void Grid::pickListClosed(core::Signal&) {}

}  // namespace gui
