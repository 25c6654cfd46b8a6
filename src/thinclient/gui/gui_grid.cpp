// The grid widget's core: construction and destruction, style, row heights,
// cell margins, zoom, hints and the small answers of the base class.
#include "gui_grid.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <cmath>

#include "gui_button.h"
#include "gui_inplace_edit.h"
#include "gui_paint_offscreen.h"
#include "gui_window.h"

namespace gui {

int Grid::checkIndicatorWidth = 18;

// Forwarding of the fast-filter editor's notifications

void Grid::FastFilterInplaceEditHost::cancelEdit() { grid->notifyFastFilterInplace_CancelEdit(); }

void Grid::FastFilterInplaceEditHost::notifyInplaceEndEdit(bool ok, core::Rule rule) {
  grid->notifyFastFilterInplace_EndEdit(ok, rule);
}

void Grid::FastFilterInplaceEditHost::notifyInplaceEditEvent(int event) {
  grid->notifyFastFilterInplace_EditEvent(event);
}

void Grid::FastFilterInplaceEditHost::notifyInplaceEditModified() {
  grid->notifyFastFilterInplace_EditModified();
}

void Grid::FastFilterInplaceEditHost::notifyInplaceEditChanged() { grid->postPaint(); }

// Construction

Grid::Grid(Fl_Group* parent, bool treeStyle) : Widget<Fl_Group>(nullptr, wsPanel), _treeStyle(treeStyle) {
  if (parent) parent->add(this);
  box(FL_THIN_UP_BOX);
}

Grid::~Grid() {
  if (_editor) {
    _editor->host(nullptr);
    _editor.free();
  }
  _footer.free();
  // No deferred step may reach a destroyed grid.
  Fl::remove_timeout(nullptr, this);
  destroyFastFilterMenu();
  destroyFastFilterButton();
  _pressedHeaderColumn = nullptr;
  _resizedColumn = nullptr;
  _offscreen.free();
  _pickRequest.column = nullptr;
  _ffColumn = nullptr;
  _ffMirrorColumn = nullptr;
  if (_ffEditor) {
    _ffEditor->host(nullptr);
    _ffEditor.free();
  }
  _retiredColumns.clear();
  _terminalColumns.clear();
  _columns.clear();
  if (Fl_Tooltip::current() == this) Fl_Tooltip::exit(this);
}

// Style

const GridStyle& Grid::gridStyle() const {
  if (_style) return *_style;
  return _treeStyle ? GridStyle::defaultTreeStyleRef() : GridStyle::defaultGridStyleRef();
}

void Grid::style(adt::SharedPtr<GridStyle>&& s) {
  std::swap(_style, s);
  const GridStyle& st = gridStyle();
  labelfont(st.font);
  labelsize(st.fontSize);
  labelcolor(st.fontColor);
}

void Grid::setOption(unsigned o, bool on) {
  if (on)
    _options |= o;
  else
    _options &= ~o;
}

// Sizes

int Grid::zoomed(int v) const { return zoomable() ? (int)std::lround(v * _zoom) : v; }

int Grid::columnWidth(int col) const { return zoomed(terminalColumn(col)->_width); }

int Grid::rowHeight(int) { return _defaultRowHeight; }

int Grid::initDefaultRowHeight() {
  if (_defaultRowHeight) return _defaultRowHeight;
  fl_font(labelfont(), labelsize());
  int h = fl_height() + gridStyle().cellMarginH;
  const int least = minDefaultRowHeight();
  if (least > h) h = least;
  if (h < 0) {
    _defaultRowHeight = 0;
    return 0;
  }
  _defaultRowHeight = h;
  if (h >= 18) _cellButtonWidth = std::max(h, 20);
  return h;
}

void Grid::resizeDefaultRowHeight(int lines) { _defaultRowHeight = lines * fl_height(); }

void Grid::resizedRowHeight(int row) { _resizedRows.pushBack(row); }

int Grid::cellMarginLeft() const { return zoomed(gridStyle().cellMarginLeft); }
int Grid::cellMarginRight() const { return zoomed(gridStyle().cellMarginRight); }
int Grid::cellMarginTop() const { return zoomed(gridStyle().cellMarginTop); }
int Grid::cellMarginBottom() const { return zoomed(gridStyle().cellMarginBottom); }
int Grid::cellMarginW() const { return zoomed(gridStyle().cellMarginW); }
int Grid::cellMarginH() const { return zoomed(gridStyle().cellMarginH); }

// Zoom

bool Grid::changingZoom() {
  if (Fl::e_dy < 0) {
    const double z = _zoom + 0.1;
    if (z < 2.6) {
      _zoom = z;
      return true;
    }
  } else {
    const double z = _zoom - 0.1;
    if (z > 0.49) {
      _zoom = z;
      return true;
    }
  }
  return false;
}

void Grid::zoom(double z) {
  // Stored configurations may hold anything; the factor keeps its limits.
  if (!std::isfinite(z)) z = 1.0;
  _zoom = std::clamp(z, MIN_ZOOM, MAX_ZOOM);
}

void Grid::applyZoom(bool showPercentage) {
  if (fastFilterEditorShown()) endEditColumnFastFilter();
  if (editorShown()) endEdit(false);
  calcHeader();
  updateVertScroll(false);
  updateHorzScroll(false);
  postPaint();
  if (showPercentage) {
    _showZoom = 1;
    Fl::remove_timeout(cancelDisplayScale, this);
    Fl::add_timeout(2.0, cancelDisplayScale, this);
  }
}

void Grid::cancelDisplayScale(void* data) {
  Grid* grid = static_cast<Grid*>(data);
  if (!grid) return;
  grid->_showZoom = 0;
  grid->postPaint();
}

// Hints

void Grid::hideHint() {
  Fl_Tooltip::exit(this);
  tooltip(nullptr);
  _hintRect[0] = _hintRect[1] = _hintRect[2] = _hintRect[3] = 0;
}

void Grid::showCellHint(int, int, int, int, int, int, int, int) { hideHint(); }

void Grid::showGridHint() { hideHint(); }

void Grid::showHeaderHint(int px, int py, int, int, int, int) {
  if (px >= _hintRect[0] && px < _hintRect[2] && py >= _hintRect[1] && py < _hintRect[3]) return;
  int cx = 0, cy = 0, cw = 0, ch = 0;
  client_rect(cx, cy, cw, ch);
  int x = cx + zoomed(_indicatorWidth), y = cy, w = 0, h = 0;
  GridColumnList::TerminalInfo info;
  info.first = _fixedCols;
  info.end = _leftCol;
  adt::SharedPtr<GridColumn> hit;
  if (!_columns.columnAt(px, py, x, y, w, h, info, hit)) {
    hideHint();
    return;
  }
  _hintRect[0] = x;
  _hintRect[1] = y;
  _hintRect[2] = x + w;
  _hintRect[3] = y + h;
  if (!hit->_hint.IsEmpty())
    _hintText = hit->_hint;
  else if (hit->_titleTruncated)
    _hintText = hit->title();
  else
    _hintText.Clear();
  Fl_Tooltip::enter_area(this, x, y, w, h, _hintText.IsEmpty() ? nullptr : _hintText.c_str());
}

// Answers of the base class

int Grid::findInScope(adt::LongString, const adt::Array<int>&, FindScopeOption, FindScopeAction) { return 2; }

void Grid::print(const reports::PrintSettings&) {}

bool Grid::isColumnSelectable(int col, int) {
  if (col < 0 || col >= columnCount()) return false;
  return terminalColumn(col)->_selectable != 0;
}

Grid::SelectionState Grid::isRowSelected(int row) { return row == _row ? ssCurrent : ssNone; }

Grid::SelectionState Grid::isColumnSelected(int col) { return col == _col ? ssCurrent : ssNone; }

Grid::SelectionState Grid::isCellSelected(int, int) { return ssNone; }

void Grid::toogleCellSelection(int, int, bool, bool, bool) {}

bool Grid::hasOptionalColumns(GridColumnList& list) {
  for (size_t i = 0; i < list.count(); i++) {
    GridColumn& c = list.at(i);
    if (c.hideable() || hasOptionalColumns(c._children)) return true;
  }
  return false;
}

unsigned char Grid::editStyle(adt::SharedPtr<GridColumn> col) {
  ADT_ASSERT(col.get() != nullptr && "_ptr");
  return col->editStyle();
}

void Grid::bordersVisibility(bool left, bool top, bool right, bool bottom) {
  _borders = (unsigned char)((left ? 1 : 0) | (top ? 2 : 0) | (right ? 4 : 0) | (bottom ? 8 : 0));
}

bool Grid::wasPainted() const { return !(_options & goBuffered) || _offscreen.get() != nullptr; }

adt::SharedPtr<GridColumn> Grid::terminalColumn(int index) const {
  const adt::SharedPtr<GridColumn>& c = _terminalColumns[(size_t)index];
  ADT_ASSERT(c.get() != nullptr && "_ptr");
  return c;
}

int Grid::indexOfTerminalColumn(int id) const {
  for (size_t i = 0; i < _terminalColumns.count(); i++)
    if (_terminalColumns[i] && _terminalColumns[i]->_id == id) return (int)i;
  return -1;
}

}  // namespace gui
