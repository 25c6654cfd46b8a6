#include "gui_grid.h"

#include <FL/Fl.H>

#include "gui_button.h"
#include "gui_html_render.h"
#include "gui_inplace_edit.h"
#include "gui_paint_offscreen.h"
#include "gui_window.h"

namespace gui {

const Borders Borders::DEFAULT;
const Borders Borders::EMPTY(15);
int Grid::checkIndicatorWidth = 18;

// Columns

GridColumn& GridColumnList::at(size_t i) const {
  const adt::OwnedPtr<GridColumn>& p = (*this)[i];
  ADT_ASSERT(p.get() != nullptr && "_ptr");
  return *p;
}

GridColumn& GridColumnList::add(GridColumn* column) {
  pushBack(adt::OwnedPtr<GridColumn>(column));
  return *column;
}

void GridColumnList::addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>&) const {}
bool GridColumnList::updateIsSorted() { return false; }
void GridColumnList::markOrder() {}
void GridColumnList::reorder() {}
void GridColumnList::reorderRecursive() {}
bool GridColumnList::hasReorderedColumns() const { return false; }
bool GridColumnList::hasResizedStorableColumns() const { return false; }
adt::SharedPtr<GridColumn> GridColumnList::findById(int) const { return adt::SharedPtr<GridColumn>(); }
adt::SharedPtr<GridColumn> GridColumnList::findById_r(int) const { return adt::SharedPtr<GridColumn>(); }
bool GridColumnList::columnAt(int, int, int&, int&, int&, int&, TerminalInfo&, adt::SharedPtr<GridColumn>&) const {
  return false;
}

GridColumn::GridColumn(adt::SharedPtr<GridColumn> parent) : _parent(std::move(parent)) {}
GridColumn::~GridColumn() {}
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
bool GridColumn::updateIsSorted() { return false; }
bool GridColumn::canButtonClick(int, GridClick click) { return (click & 1) && _editStyle == 1; }
const Borders& GridColumn::borders() const { return fillCurrentBorders(false); }
const Borders& GridColumn::titleBorders() const { return fillCurrentBorders(true); }
void GridColumn::style(adt::SharedPtr<GridColumnStyle>&& s) { _style = std::move(s); }
void GridColumn::calcSize(int, int, int&) {}
void GridColumn::drawSelf(int, int, int, int, int) {}
void GridColumn::drawData(int, int, int, int, int) {}
void GridColumn::drawFastFilter(const FastFilterDrawInfo&, unsigned) {}
void GridColumn::drawFastFilterText(const char*, int, int, int, int, unsigned, unsigned) {}
void GridColumn::drawLines(int, int, int, int) {}
bool GridColumn::getDrawCellBorder(BorderSide, Border& border) {
  border = Border();
  return false;
}
adt::LongString GridColumn::title() const { return _title; }
void GridColumn::title(const adt::LongString& t) { _title = t; }
int GridColumn::getLevel() const { return 0; }
bool GridColumn::visible_r() const { return visible(); }
int GridColumn::zoomed(int v) const { return v; }
void GridColumn::updateVisibleCount() {}
void GridColumn::addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>&) {}
void GridColumn::addToClosed(adt::Array<adt::SharedPtr<GridColumn>>&) {}
void GridColumn::calcHeight(int, int, adt::Array<int>&, adt::Array<int>&) {}
void GridColumn::assignHeight(int, const adt::Array<int>&, const adt::Array<int>&) {}
void GridColumn::updateFonts(const GridFont&, const GridFont&) {}
void GridColumn::draw(int, DrawInfo&) {}
adt::SharedPtr<GridColumn> GridColumn::columnAt(int, int, int, DrawInfo&, int&, int&, int&, int&, int&, int&) {
  return adt::SharedPtr<GridColumn>();
}
bool GridColumn::columnAt(int, int, int, DrawInfo&, int&, int&, adt::SharedPtr<GridColumn>&) { return false; }
void GridColumn::drawSortedLines(int, int) {}
const Borders& GridColumn::fillCurrentBorders(bool) const {
  static Borders buffer;
  buffer = Borders();
  return buffer;
}
int GridColumn::cellMarginLeft() const { return 0; }
int GridColumn::cellMarginRight() const { return 0; }
int GridColumn::cellMarginTop() const { return 0; }
int GridColumn::cellMarginBottom() const { return 0; }
int GridColumn::cellMarginW() const { return 0; }
int GridColumn::cellMarginH() const { return 0; }
int GridColumn::headerPaddingLeft() const { return 0; }
int GridColumn::headerPaddingRight() const { return 0; }
int GridColumn::headerPaddingTop() const { return 0; }
int GridColumn::headerPaddingBottom() const { return 0; }
int GridColumn::headerPaddingW() const { return 0; }
int GridColumn::headerPaddingH() const { return 0; }
const GridColumnStyle& GridColumn::columnStyle() const {
  return _style ? *_style : GridColumnStyle::defaultStyleRef();
}
void GridColumn::initFastFilter() {}
bool GridColumn::updateFastFilter(bool) { return false; }
bool GridColumn::needApplyFastFilter() const { return false; }

// The grid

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

Grid::Grid(Fl_Group* parent, bool treeStyle) : Widget<Fl_Group>(nullptr, wsPanel), _treeStyle(treeStyle) {
  if (parent) parent->add(this);
  box(FL_THIN_UP_BOX);
}

Grid::~Grid() {
  Fl::remove_timeout(nullptr, this);
  delete _ffButton;
  _footer.free();
  _retiredColumns.clear();
  _terminalColumns.clear();
  _columns.clear();
}

void Grid::layout() { Fl_Group::layout(); }
void Grid::draw() {}
int Grid::handle(int event) { return Fl_Group::handle(event); }
int Grid::rowHeight(int) { return _defaultRowHeight; }
void Grid::changeCol(int, int) {}
void Grid::changeRow(int, int) {}
int Grid::findInScope(adt::LongString, const adt::Array<int>&, FindScopeOption, FindScopeAction) { return 2; }
void Grid::print(const reports::PrintSettings&) {}
void Grid::postPaint() {}
bool Grid::getPasteInputRect(int& x, int& y, int& w, int& h, int& dx, int& dy) {
  x = this->x(), y = this->y(), w = this->w(), h = this->h();
  dx = dy = 0;
  return true;
}
void Grid::resizedRowHeight(int row) { _resizedRows.pushBack(row); }
void Grid::style(adt::SharedPtr<GridStyle>&& s) { std::swap(_style, s); }
bool Grid::isColumnSelectable(int col, int) {
  if (col < 0 || col >= columnCount()) return false;
  return terminalColumn(col)->_selectable != 0;
}
unsigned Grid::getDrawCellColor(adt::SharedPtr<GridColumn>& col, int, int) { return col->_cellColor; }
void Grid::drawDataCell(adt::SharedPtr<GridColumn>&, unsigned char, int, int, int, int, int, int) {}
void Grid::beforeDrawCell(int, int) {}
bool Grid::containCell(int col, int row, int currentCol, int currentRow) {
  return col == currentCol && row == currentRow;
}
bool Grid::updateCellRect(adt::SharedPtr<GridColumn>, int, int, int&, int&, int&, int&) { return true; }
void Grid::drawRowCells(DrawInfo&, int, int) {}
int Grid::drawInMultipleCells(DrawInfo&, int colIndex, int, bool) { return colIndex; }
void Grid::drawRow(DrawInfo&) {}
void Grid::drawFakeRow(DrawInfo&) {}
bool Grid::isFakeRow() { return false; }
void Grid::drawFooterCell(adt::SharedPtr<GridColumn>&, int, int, int, int, bool&, bool) {}
void Grid::drawHeader(int, int, int, int) {}
void Grid::drawGrid(int, int, int, int) {}
void Grid::drawIndicator(int, unsigned char, int, int, int, int) {}
void Grid::drawIndicatorHeader(int, int, int, int) {}
int Grid::handle_key(int) { return 0; }
int Grid::handle_mouse(int) { return 0; }
void Grid::rebuildColumns() {}
Grid::SelectionState Grid::isRowSelected(int row) { return row == _row ? ssCurrent : ssNone; }
void Grid::toogleCellSelection(int, int, bool, bool, bool) {}
Grid::SelectionState Grid::isColumnSelected(int col) { return col == _col ? ssCurrent : ssNone; }
Grid::SelectionState Grid::isCellSelected(int, int) { return ssNone; }
bool Grid::hasOptionalColumns(GridColumnList&) { return false; }
unsigned char Grid::editStyle(adt::SharedPtr<GridColumn> col) { return col->editStyle(); }
void Grid::showFastFilterHint(int, int, int, int, int, int) {}
void Grid::showHeaderHint(int, int, int, int, int, int) {}
void Grid::showCellHint(int, int, int, int, int, int, int, int) { hideHint(); }
void Grid::showGridHint() { hideHint(); }
void Grid::hideHint() {}
void Grid::stopDrag(bool) {}
bool Grid::cellRect(int, int, int& x, int& y, int& w, int& h) {
  x = y = w = h = 0;
  return false;
}
void Grid::doHorzScroll(int) {}
void Grid::doVertScroll(int) {}
bool Grid::cellAtPoint(int, int, int&, int&) { return false; }
bool Grid::beginTrackButton(int, int, adt::SharedPtr<GridColumn>, int, int, int, int) { return false; }
bool Grid::endTrackButton(int, int, adt::SharedPtr<GridColumn>, int, int, int, int) { return false; }
int Grid::initDefaultRowHeight() { return _defaultRowHeight; }
void Grid::layoutEditor() {}
bool Grid::inplaceRect(int col, int row, int& x, int& y, int& w, int& h) { return cellRect(col, row, x, y, w, h); }
void Grid::executeEditDialog(adt::UniquePtr<Window>&&) { _pendingOp = poNone; }
void Grid::createEditor() {}
void Grid::setupEditor(const char*, int) {}
bool Grid::mayClickBeginEdit(int col, int row) { return !(col == _col && row == _row) || _pendingOp == poNone; }
bool Grid::beginEdit(const BeginEditParam&) { return false; }
void Grid::cancelEdit() { _pendingOp = poNone; }
int Grid::endEdit(bool) {
  if (_pendingOp) {
    _pendingOp = poNone;
    return 0;
  }
  return 1;
}
void Grid::notifyInplaceEndEdit(bool next, core::Rule) { endEdit(next); }
void Grid::beginPickList(const BeginPickListParam&) {}
void Grid::notifyFastFilterInplace_CancelEdit() {}
void Grid::notifyFastFilterInplace_EndEdit(bool, core::Rule) {}
void Grid::notifyFastFilterInplace_EditEvent(int) {}
void Grid::notifyFastFilterInplace_EditModified() {}
void Grid::beginEditColumnFastFilter(adt::SharedPtr<GridColumn>) {}
void Grid::hideFastFilterInplace() {}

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
const GridStyle& Grid::gridStyle() const {
  if (_style) return *_style;
  return _treeStyle ? GridStyle::defaultTreeStyleRef() : GridStyle::defaultGridStyleRef();
}
void Grid::setOption(unsigned o, bool on) {
  if (on)
    _options |= o;
  else
    _options &= ~o;
}
int Grid::zoomed(int v) const { return v; }
int Grid::columnWidth(int col) const { return zoomed(terminalColumn(col)->_width); }
void Grid::resizeDefaultRowHeight(int) {}
int Grid::cellMarginLeft() const { return 0; }
int Grid::cellMarginRight() const { return 0; }
int Grid::cellMarginTop() const { return 0; }
int Grid::cellMarginBottom() const { return 0; }
int Grid::cellMarginW() const { return 0; }
int Grid::cellMarginH() const { return 0; }
bool Grid::changingZoom() { return false; }
void Grid::applyZoom(bool) {}
void Grid::cancelDisplayScale(void*) {}
void Grid::bordersVisibility(bool, bool, bool, bool) {}
bool Grid::wasPainted() const { return true; }
int Grid::gridX() const { return 0; }
int Grid::gridY() const { return 0; }
int Grid::gridW() const { return 0; }
int Grid::gridH() const { return 0; }
void Grid::gridRect(int& x, int& y, int& w, int& h) const { x = y = w = h = 0; }
void Grid::headerRect(int& x, int& y, int& w, int& h) const { x = y = w = h = 0; }
void Grid::footerRect(int& x, int& y, int& w, int& h) const { x = y = w = h = 0; }
int Grid::headerBottom() const { return 0; }
void Grid::indicatorHeaderRect(int& x, int& y, int& w, int& h) const { x = y = w = h = 0; }
bool Grid::insideIndicatorHeader(int, int) const { return false; }
bool Grid::cellPopupRect(int col, int row, int& x, int& y, int& w, int& h) { return cellRect(col, row, x, y, w, h); }
bool Grid::rowAtPoint(int, int&) { return false; }
bool Grid::cellRectAtPoint(int, int, int&, int&, int&, int&, int&, int&) { return false; }
bool Grid::headerCellAt(int, int&) { return false; }
bool Grid::headerColumnAt(int, int, adt::SharedPtr<GridColumn>&, int&, int&, int&, int&, int&, int&) { return false; }
bool Grid::footerAtPoint(int, int, int&, int&) { return false; }
void Grid::calcHeader() {}
void Grid::calcFooter() {}
void Grid::updateVertScroll(bool) {}
void Grid::updateHorzScroll(bool) {}
int Grid::actualFixedRowCount() const { return 0; }
void Grid::swapColumns(adt::SharedPtr<GridColumn>, adt::SharedPtr<GridColumn>) {}
void Grid::fitColumns() {}
void Grid::internal_draw() {}
void Grid::drawCellBorders(int, int, adt::SharedPtr<GridColumn>, int, int, int, int) {}
void Grid::addBorderLines(Border&, int, int, int, int, int, int) {}
void Grid::drawFooter(int, int, int, int) {}
void Grid::drawFooterCells(int, int, int, int&, int, bool&, int, int) {}
void Grid::drawTrackButton(int, int, int, int, DrawTrackButton) {}
bool Grid::changeColIndex(int, int, bool) { return false; }
void Grid::changeCol(adt::SharedPtr<GridColumn>) {}
bool Grid::changeRowIndex(int, int, bool, bool) { return false; }
void Grid::changeRowSilent(int, int) {}
void Grid::postChangeRow() {}
void Grid::postPushEvent() {}
void Grid::gotoNextCell() {}
void Grid::centerColumn(adt::SharedPtr<GridColumn>) {}
void Grid::centerColumnIndex(int) {}
void Grid::makeCurrentCellVisible() {}
bool Grid::internalMakeCurrentCellVisible() { return false; }
void Grid::softMakeCurrentCellVisible() {}
void Grid::clampInView() {}
bool Grid::mouseToCell(int& col, int& row) { return cellAtPoint(Fl::event_x(), Fl::event_y(), col, row); }
bool Grid::mouseToFooter(int& col, int& row) { return footerAtPoint(Fl::event_x(), Fl::event_y(), col, row); }
bool Grid::tryClickOnCellWithKey(int, bool, bool) { return false; }
void Grid::beginEditComplete(const char*, int) {}
void Grid::beginPickListComplete() {}
void Grid::currentCellBeginPickList(adt::SharedPtr<GridColumn>, const adt::LongString&) {}
void Grid::waitPickList() {}
void Grid::waitClickEdit() {}
void Grid::postClickEdit() {}
void Grid::postMouseEdit() {}
bool Grid::editorShown() const { return false; }
void Grid::hasFastFilter(bool on) {
  if (on)
    _state |= gsFastFilterOn;
  else
    _state &= ~gsFastFilterOn;
}
void Grid::showFastFilter() {}
void Grid::hideFastFilter() {}
void Grid::initFastFilterButton() {}
void Grid::fastFilterButtonClick() {}
bool Grid::fastFilterHeaderRect(int& x, int& y, int& w, int& h) {
  x = y = w = h = 0;
  return false;
}
bool Grid::fastFilterInplaceRect(adt::SharedPtr<GridColumn>, int& x, int& y, int& w, int& h) {
  x = y = w = h = 0;
  return false;
}
adt::SharedPtr<GridColumn> Grid::mouseToFastFilterColumn(int, int, int&, int&, int&, int&) {
  return adt::SharedPtr<GridColumn>();
}
bool Grid::handleFastFilterMouse(int) { return false; }
void Grid::drawHeaderFastFilter(int, int, int, int) {}
void Grid::drawHeaderFastFilterCells(int, int, int&, int, int, int, bool) {}
void Grid::beginEditColumnFastFilter() {}
void Grid::endEditColumnFastFilter() {}
void Grid::layoutFastFilterInplace() {}
bool Grid::fastFilterEditorShown() const { return false; }
bool Grid::begin_resize_column(int, int) { return false; }
void Grid::trackButton(int, int, int, int, int, int) {}
bool Grid::isButtonTracked(int, int, int, int, int, int) const { return false; }
void Grid::addMoveTimeout(bool) {}
void Grid::move_timeout(void*) {}
void Grid::destroyFastFilterButton() {}
void Grid::ensureLineLayers() {}
void Grid::searchRow(int&, int, bool&) {}
void Grid::scrollRowIntoView(int) {}

}  // namespace gui
