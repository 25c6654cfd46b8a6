// The data grid: virtual rows under a header of nested column titles, with
// an optional fast-filter row, fixed columns and rows, a row indicator
// column, footer rows, zoom, in-place cell editing and pick lists. The grid
// stores only a row count and asks its owner for everything else through
// its virtual operations; forms, trees, pivots, helper windows, inspectors
// and designers derive from it. Also its columns and footer types.
#pragma once

#include <FL/Fl_Group.H>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "core/Rule.h"
#include "gui_copyable.h"
#include "gui_draw.h"
#include "gui_inplace.h"
#include "gui_scroll.h"
#include "gui_widget.h"
#include "style_grid.h"

namespace paint {
class OffScreen;
}
namespace reports {
struct PrintSettings;
}

namespace gui {

class Button;
class GridColumn;
class InplaceEdit;
class PopupMenu;
class SimpleHTMLRender;
class Window;

// How a pick list is started: 0 by typing, 1 explicitly; owners add more.
enum PickType : int { ptTyping = 0, ptExplicit = 1 };

// Click kinds handed to a column's button: 1 the cell's button, 2 the cell.
enum GridClick : int { gcButton = 1, gcCell = 2 };

// Options of the find window.
enum FindScopeOption : int { fsoPartial = 0, fsoExact = 1, fsoExternal = 2 };
enum FindScopeAction : int { fsaFromCurrent = 1, fsaFromStart = 2, fsaNext = 4, fsaSelect = 8 };

// One border line of a cell: a colour (no colour: not set) and a line style
// (2 thin, 3 medium, 4 thick; other values draw nothing).
struct Border {
  unsigned colour = 0xD4D4D400;
  unsigned char style = 2;
};

enum BorderSide : int { bsLeft = 1, bsTop = 2, bsRight = 4, bsBottom = 8 };

struct Borders {
  Borders() = default;
  explicit Borders(unsigned char flags) : flags(flags) {}

  static const Borders DEFAULT;  // no side set
  static const Borders EMPTY;    // all four sides set

  Border left, right, top, bottom;
  // BorderSide bits of the sides that are set.
  unsigned char flags = 0;
};

// A font that inherits takes face, size and colour from the level above.
struct GridFont {
  int font = 0;
  int size = 0;
  unsigned colour = 0;
  bool inherits = true;
};

// The footer data of one column: a cell per footer row.
struct FooterCell {
  int font = 0, size = 0;
  unsigned char customFont = 0;
  int customFontFace = 0, customFontSize = 0;
};

class FooterObj : public adt::RcObject {
 public:
  adt::Array<FooterCell> cells;
};

struct GridFooterRow {
  unsigned char visible = 1;
  adt::LongString label;
  int height = 0;
};

class GridFooter : public adt::RcObject {
 public:
  void dispose() override { rows.clear(); }
  // Sum of (row height + 1) over all rows.
  int height = 0;
  // A visible row has a label.
  unsigned char rowLabels = 0;
  adt::Array<adt::UniquePtr<GridFooterRow>> rows;
};

// The columns of one level of the column tree, owned.
class GridColumnList : public adt::Array<adt::OwnedPtr<GridColumn>> {
 public:
  // Leaf walk state of header hit tests: running leaf index and the range
  // [first, end) of leaves scrolled out of view.
  struct TerminalInfo {
    int leaf = 0, first = 0, end = 0;
  };

  GridColumn& at(size_t i) const;
  // Appends a column and takes it over.
  GridColumn& add(GridColumn* column);

  void addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>& out) const;
  bool updateIsSorted();
  void markOrder();
  void reorder();
  void reorderRecursive();
  bool hasReorderedColumns() const;
  bool hasResizedStorableColumns() const;
  adt::SharedPtr<GridColumn> findById(int id) const;
  adt::SharedPtr<GridColumn> findById_r(int id) const;
  bool columnAt(int mx, int my, int& x, int& y, int& width, int& height, TerminalInfo& info,
                adt::SharedPtr<GridColumn>& hit) const;
};

class GridColumn : public adt::RcObject {
 public:
  enum Flag : unsigned {
    VISIBLE = 0x1,
    STRETCH = 0x2,
    SORTED = 0x4,
    SORT_DESC = 0x8,
    RESIZABLE = 0x10,
    FIXED = 0x20,
    HIDEABLE = 0x40,
    DEFAULT_BIT7 = 0x80,
    FF_APPLIED = 0x200,
    ALWAYS_BUTTON = 0x400,
    FF_ABILITY = 0x800,
    FF_KEYS = 0x1000,
    FF_KEY_FILTER = 0x2000,
    FIXED_POSITION = 0x8000,
  };

  // Walk state of header drawing: current x, running leaf index, the range
  // [first, end) of leaves scrolled out of view, and the left clip edge.
  struct DrawInfo {
    int x = 0, leaf = 0, first = 0, end = 0, clipLeft = 0;
  };

  struct FastFilterDrawInfo {
    int x, y, w, h;
    GridColumn* editing;
    InplaceEdit* editor;
  };

  explicit GridColumn(adt::SharedPtr<GridColumn> parent = adt::SharedPtr<GridColumn>());
  ~GridColumn() override;

  void dispose() override;
  virtual bool visible() const { return (_flags & VISIBLE) != 0; }
  virtual void visible(bool v);
  virtual bool isResizedByUser() { return false; }
  virtual bool configHided() const { return false; }
  virtual void configHided(bool) {}
  virtual bool hideable() const { return (_flags & HIDEABLE) != 0; }
  virtual void hideable(bool v);
  virtual bool updateIsSorted();
  virtual unsigned char editStyle() const { return _editStyle; }
  virtual bool readonly() const { return _readonly != 0; }
  virtual int columnKind() { return 0; }
  virtual bool canFastFilterKeys() const { return (_flags & FF_KEYS) != 0; }
  virtual bool canButtonClick(int row, GridClick click);
  virtual bool alwaysVisibleButton(int row) { return (void)row, (_flags & ALWAYS_BUTTON) != 0; }
  virtual const Borders& borders() const;
  virtual const Borders& titleBorders() const;
  virtual void style(adt::SharedPtr<GridColumnStyle>&& s);
  virtual void changed() {}
  virtual void notifyVisibleChanged() {}
  virtual int getTitleAlign() { return 0; }
  virtual void updateFastFilterAbility() { _flags |= FF_ABILITY; }
  virtual void calcSize(int fontHeight, int level, int& maxLevel);
  virtual void drawSelf(int clipLeft, int x, int y, int right, int bottom);
  virtual void drawData(int clipLeft, int x, int y, int right, int bottom);
  virtual bool fastFilterHint(adt::LongString& out) { return (void)out, false; }
  virtual void drawFastFilter(const FastFilterDrawInfo& info, unsigned colour);
  virtual void drawFastFilterText(const char* text, int x, int y, int w, int h, unsigned align, unsigned colour);
  virtual void drawLines(int x, int y, int right, int bottom);
  virtual bool getDrawCellBorder(BorderSide side, Border& border);
  virtual double zoom() const { return 1.0; }
  virtual bool usesZoom() const { return false; }

  adt::LongString title() const;
  void title(const adt::LongString& t);
  unsigned char titlePresentation() const { return _titlePresentation; }
  int getLevel() const;
  bool visible_r() const;
  bool isGroup() const { return !_children.isEmpty(); }
  // A zoomed size when the column uses the zoom.
  int zoomed(int v) const;
  int zoomedWidth() const { return zoomed(_width); }

  void updateVisibleCount();
  void addToLeaf(adt::Array<adt::SharedPtr<GridColumn>>& out);
  void addToClosed(adt::Array<adt::SharedPtr<GridColumn>>& out);
  void calcHeight(int level, int maxLevel, adt::Array<int>& levelHeights, adt::Array<int>& leafHeights);
  void assignHeight(int level, const adt::Array<int>& levelHeights, const adt::Array<int>& totals);
  void updateFonts(const GridFont& header, const GridFont& data);
  void draw(int y, DrawInfo& info);
  // Header hit test over this column alone, walking like draw.
  adt::SharedPtr<GridColumn> columnAt(int mx, int my, int y, DrawInfo& info, int& visibleLeft, int& visibleWidth,
                                      int& x, int& yOut, int& width, int& height);
  bool columnAt(int mx, int my, int y, DrawInfo& info, int& width, int& height, adt::SharedPtr<GridColumn>& hit);
  void drawSortedLines(int x, int y);
  // One shared buffer, overwritten by the next call.
  const Borders& fillCurrentBorders(bool title) const;

  int cellMarginLeft() const;
  int cellMarginRight() const;
  int cellMarginTop() const;
  int cellMarginBottom() const;
  int cellMarginW() const;
  int cellMarginH() const;
  int headerPaddingLeft() const;
  int headerPaddingRight() const;
  int headerPaddingTop() const;
  int headerPaddingBottom() const;
  int headerPaddingW() const;
  int headerPaddingH() const;
  const GridColumnStyle& columnStyle() const;

  // Fast filter.
  void initFastFilter();
  // Drops the value of a hidden column; true when a value was dropped.
  bool updateFastFilter(bool parentVisible);
  bool needApplyFastFilter() const;

  int _id = 0;
  int _width = 64;
  int _titleWidth = 0;
  unsigned _cellColor = Colors::clNone;
  int _markedPos = 0;
  int _newPos = -1;
  adt::SharedPtr<GridColumnStyle> _style;
  unsigned _headerColor = Colors::clNone;
  adt::SharedPtr<GridColumn> _parent;
  adt::LongString _text;
  unsigned _flags = 0x91;
  unsigned char _editStyle = 0;
  int _headerHeight = 0;
  unsigned char _widthMode = 0;
  int _minWidth = -1;
  int _nextAction = 0;
  unsigned char _readonly = 0;
  unsigned char _selectable = 1;
  int _titleAlign = 0;
  GridFont _headerFont;
  GridFont _dataFont;
  unsigned char _titlePresentation = 0;
  adt::LongString _title;
  adt::UniquePtr<SimpleHTMLRender> _htmlTitle;
  adt::LongString _hint;
  bool _titleTruncated = false;
  GridColumnList _children;
  int _visibleCount = -1;
  adt::OwnedPtr<FooterObj> _footerObj;
  int _tag = 0;
  adt::LongString _fastFilterText;
  unsigned char _byte = 0;
};

// A pick-list request: the column, the cell rectangle the list drops from,
// its source (0 typing in the editor, 1 the edit button or Alt+Down, 2 Enter
// or a whole-cell button), whether the click lay in the cell's upper half,
// and the text typed so far.
struct BeginPickListParam {
  adt::SharedPtr<GridColumn> column;
  int x = 0, y = 0, w = 0, h = 0;
  unsigned char source = 0;
  unsigned char upperHalf = 0;
  adt::LongString text;
};

class Grid : public Widget<Fl_Group>,
             public Scrollable,
             public InplaceEditHost,
             public ICopyable,
             public IPasteInputReceiver {
 public:
  // Bits of _options.
  enum Option : unsigned {
    goFixedVertLinesHidden = 0x1,
    goFixedHorzLinesHidden = 0x2,
    goVertLinesHidden = 0x4,
    goHorzLinesHidden = 0x8,
    goHeaderHidden = 0x10,
    goAutoFixedColumns = 0x20,
    goNoSelection = 0x40,
    goNoRowMarking = 0x80,
    goCellHints = 0x100,
    goPushInEditorCell = 0x200,
    goBuffered = 0x400,
    goHideEmptyGroups = 0x800,
    goAllColumnsFixable = 0x1000,
    goHyperlinks = 0x2000,
    goPendingFilter = 0x4000,
    goClickEdits = 0x8000,
    goConsultDoubleClick = 0x10000,
    goStretchAfterResize = 0x20000,
    goNoColumnDrag = 0x40000,
    goZoomable = 0x80000,
    goWheelPassThrough = 0x100000,
    goPrintLayout = 0x200000,
  };
  // Bits of _state.
  enum State : unsigned {
    gsPainting = 0x1,
    gsFastFilterShown = 0x4,
    gsFastFilterOn = 0x8,
    gsHorzBarHover = 0x80,
    gsRightPush = 0x100,
    gsVertScrollChanged = 0x800,
    gsVertBarHover = 0x1000,
  };
  // Relayout reasons of the grid, beside the toolkit's.
  enum : unsigned char { LAYOUT_COLUMNS = 0x20, LAYOUT_ROWS = 0x40 };
  // The pending operations of the base grid.
  enum : unsigned char { poNone = 0, poWaitPickList = 6, poPickList = 7 };
  // Answers of waitPickListData.
  enum WaitState : unsigned char { wsStop = 0, wsWait = 1, wsReady = 2 };
  // Answers of isRowSelected, isColumnSelected and isCellSelected.
  enum SelectionState : int { ssNone = 0, ssCurrent = 1, ssMarked = 2 };
  enum DrawTrackButton : int { dtbNormal = 0, dtbPressed = 1, dtbHot = 2 };

  // Width of an indicator column with check boxes or radio buttons.
  static int checkIndicatorWidth;

  struct DrawInfo {
    int x, y, w, h;
    int right, bottom;
    int cellX;
    int rowY;
    int moveX, dropX;
    int row;
    int rowHeight;
    int selected;
    bool columnSelection;
  };

  // How an edit starts: source 0 a mouse click, 1 the keyboard (F2 or a
  // typed character), 2 Enter.
  struct BeginEditParam {
    unsigned char source = 0;
    int x = 0, y = 0;
    int key = 0;
    const char* text = nullptr;
    int length = 0;
    // The click moved the current cell.
    unsigned char moved = 0;
  };

  // Forwards the fast-filter editor's notifications to its grid.
  class FastFilterInplaceEditHost : public InplaceEditHost {
   public:
    explicit FastFilterInplaceEditHost(Grid* grid) : grid(grid) {}
    void cancelEdit() override;
    void notifyInplaceEndEdit(bool ok, core::Rule rule) override;
    void notifyInplaceEditEvent(int event) override;
    void notifyInplaceEditModified() override;
    void notifyInplaceEditChanged() override;
    Grid* grid;
  };

  Grid(Fl_Group* parent, bool treeStyle);
  ~Grid() override;

  // Toolkit operations.
  void layout() override;
  void draw() override;
  int handle(int event) override;

  // The grid's own operations, in their fixed order.
  virtual int rowHeight(int row);
  virtual void changeCol(int col, int dir);
  virtual void changeRow(int row, int dir);
  virtual bool canChangeColRow() { return true; }
  virtual int findInScope(adt::LongString text, const adt::Array<int>& columns, FindScopeOption option,
                          FindScopeAction action);
  virtual int findState() { return 2; }
  virtual void findInScopeStop() {}
  virtual void updateTotals(int) {}
  virtual bool hasSelectedRows() { return false; }
  virtual void print(const reports::PrintSettings& settings);
  virtual void postPaint();
  virtual bool repaintable() { return true; }
  void copyAllFormats() override {}
  bool getPasteInputRect(int& x, int& y, int& w, int& h, int& dx, int& dy) override;
  virtual void resizedRowHeight(int row);
  virtual void style(adt::SharedPtr<GridStyle>&& s);
  virtual bool isColumnSelectable(int col, int row);
  virtual bool isRowSelectable(int col, int row) { return (void)col, (void)row, true; }
  virtual bool onRangingWidths() { return false; }
  virtual unsigned getDrawCellColor(adt::SharedPtr<GridColumn>& col, int colIndex, int row);
  virtual void drawDataCell(adt::SharedPtr<GridColumn>& col, unsigned char state, int colIndex, int row, int x,
                            int y, int w, int h);
  virtual void drawStateIndex(int) {}
  virtual void beforeDrawCell(int colIndex, int row);
  virtual bool containCell(int col, int row, int currentCol, int currentRow);
  virtual bool updateCellRect(adt::SharedPtr<GridColumn> col, int colIndex, int row, int& x, int& y, int& w,
                              int& h);
  virtual void drawRowCells(DrawInfo& info, int firstCol, int lastCol);
  virtual int drawInMultipleCells(DrawInfo& info, int colIndex, int lastCol, bool firstPass);
  virtual void drawRow(DrawInfo& info);
  virtual void drawFakeRow(DrawInfo& info);
  virtual bool isFakeRow();
  virtual void drawFooterCell(adt::SharedPtr<GridColumn>& col, int x, int cellX, int y, int w, bool& flag,
                              bool isLast);
  virtual void drawHeader(int x, int y, int right, int bottom);
  virtual void drawOverGrid() {}
  virtual void drawGrid(int x, int y, int w, int h);
  virtual void drawIndicator(int row, unsigned char state, int x, int y, int w, int h);
  virtual void drawIndicatorHeader(int x, int y, int w, int h);
  virtual void notifyCellSelected() {}
  virtual int handle_key(int event);
  virtual bool handle_doubleClick() { return false; }
  virtual bool can_double_click() { return true; }
  virtual bool needImmediateClick() { return false; }
  virtual int handle_mouse(int event);
  virtual void headerClick(adt::SharedPtr<GridColumn>) {}
  virtual void indicatorHeaderClick() {}
  virtual void rowIndicatorClick(int) {}
  virtual void updateIndicatorInterior() {}
  virtual void rebuildColumns();
  virtual SelectionState isRowSelected(int row);
  virtual void toggleRowSelection(int) {}
  virtual void toogleCellSelection(int row, int col, bool ctrl, bool shift, bool rightButton);
  virtual SelectionState isColumnSelected(int col);
  virtual SelectionState isCellSelected(int row, int col);
  virtual void toggleColumnSelection(int) {}
  virtual void selectColumn(int) {}
  virtual bool hasColumnSelection() { return false; }
  virtual void clearSelection() {}
  virtual void selectAllRows() {}
  virtual bool hasOptionalColumns(GridColumnList& list);
  virtual void columnsVisibility() {}
  virtual void findInColumns() {}
  virtual void showTotals() {}
  virtual void showPrintSettings() {}
  virtual unsigned char editStyle(adt::SharedPtr<GridColumn> col);
  virtual void showFastFilterHint(int x, int y, int cx, int cy, int cw, int ch);
  virtual void showHeaderHint(int px, int py, int x, int y, int w, int h);
  virtual void showCellHint(int col, int row, int mouseX, int mouseY, int x, int y, int w, int h);
  virtual bool showCellHyperlink(int, int) { return false; }
  virtual void showGridHint();
  virtual void hideHint();
  virtual bool stopPropagationInputChar() { return true; }
  virtual void columnWidthChanged(adt::SharedPtr<GridColumn>) {}
  virtual void stopDrag(bool force);
  virtual int minDefaultRowHeight() const { return 0; }
  virtual void autoFetchRecords() {}
  virtual bool cellRect(int col, int row, int& x, int& y, int& w, int& h);
  void doHorzScroll(int pos) override;
  void doVertScroll(int pos) override;
  virtual bool cellAtPoint(int x, int y, int& col, int& row);
  virtual bool doNext(adt::SharedPtr<GridColumn>) { return false; }
  virtual bool beginTrackButton(int prevCol, int prevRow, adt::SharedPtr<GridColumn> column, int x, int y, int w,
                                int h);
  virtual bool endTrackButton(int col, int row, adt::SharedPtr<GridColumn> column, int x, int y, int w, int h);
  virtual int initDefaultRowHeight();
  virtual PopupMenu* gridPopupMenu() { return _popupMenu; }
  virtual void footerLabelClick() {}
  virtual void layoutEditor();
  virtual bool inplaceRect(int col, int row, int& x, int& y, int& w, int& h);
  virtual void executeEditDialog(adt::UniquePtr<Window>&& dialog);
  virtual void editButtonClick(const BeginPickListParam&) {}
  virtual bool canShowInplaceOnPush() { return false; }
  virtual void createEditor();
  virtual void getEditText(adt::LongString&) {}
  virtual void setEditText(const adt::LongString&) {}
  virtual bool canShowEditor() { return false; }
  virtual void setupEditor(const char* text, int length);
  virtual bool mayClickBeginEdit(int col, int row);
  virtual bool beginEdit(const BeginEditParam& param);
  void cancelEdit() override;
  virtual int endEdit(bool next);
  void notifyInplaceEndEdit(bool next, core::Rule rule) override;
  virtual void endEditPickList() {}
  virtual WaitState waitPickListData(PickType) { return wsStop; }
  virtual adt::SharedPtr<InplaceListData> getPickListData() { return adt::SharedPtr<InplaceListData>(); }
  virtual void beginPickList(const BeginPickListParam& request);
  virtual void applyFastFilter() {}
  virtual void dropFastFilter() {}
  virtual void notifyFastFilterInplace_CancelEdit();
  virtual void notifyFastFilterInplace_EndEdit(bool apply, core::Rule rule);
  virtual void notifyFastFilterInplace_EditEvent(int event);
  virtual void notifyFastFilterInplace_EditModified();
  virtual void beginEditColumnFastFilter(adt::SharedPtr<GridColumn> column);
  virtual void beginFastFilterKeyPickList(adt::SharedPtr<GridColumn>) {}
  virtual void hideFastFilterInplace();

  // Counts and the current cell.
  int rowCount() const { return _rowCount; }
  void rowCount(int n) { _rowCount = n; }
  int row() const { return _row; }
  int col() const { return _col; }
  int topRow() const { return _topRow; }
  int leftCol() const { return _leftCol; }
  int visibleRows() const { return _visibleRows; }
  int columnCount() const { return (int)_terminalColumns.count(); }
  GridColumnList& columns() { return _columns; }
  adt::SharedPtr<GridColumn> terminalColumn(int index) const;
  int indexOfTerminalColumn(int id) const;
  bool validCol(int col) const { return col >= 0 && col < columnCount(); }

  // Style, options and sizes.
  const GridStyle& gridStyle() const;
  const adt::SharedPtr<GridStyle>& ownStyle() const { return _style; }
  bool hasOption(unsigned o) const { return (_options & o) != 0; }
  void setOption(unsigned o, bool on);
  bool zoomable() const { return (_options & goZoomable) != 0; }
  // A size multiplied by the zoom factor and rounded, with the zoomable option.
  int zoomed(int v) const;
  int zoomedRowHeight(int row) { return zoomed(rowHeight(row)); }
  int columnWidth(int col) const;
  void resizeDefaultRowHeight(int lines);
  int cellMarginLeft() const;
  int cellMarginRight() const;
  int cellMarginTop() const;
  int cellMarginBottom() const;
  int cellMarginW() const;
  int cellMarginH() const;
  bool changingZoom();
  void applyZoom(bool showPercentage);
  static void cancelDisplayScale(void* grid);
  void bordersVisibility(bool left, bool top, bool right, bool bottom);
  bool isLeftBorder() const { return (_borders & 1) != 0; }
  bool isTopBorder() const { return (_borders & 2) != 0; }
  bool isRightBorder() const { return (_borders & 4) != 0; }
  bool isBottomBorder() const { return (_borders & 8) != 0; }
  bool wasPainted() const;

  // Geometry.
  int gridX() const;
  int gridY() const;
  int gridW() const;
  int gridH() const;
  void gridRect(int& x, int& y, int& w, int& h) const;
  void headerRect(int& x, int& y, int& w, int& h) const;
  void footerRect(int& x, int& y, int& w, int& h) const;
  int headerBottom() const;
  void indicatorHeaderRect(int& x, int& y, int& w, int& h) const;
  bool insideIndicatorHeader(int x, int y) const;
  bool cellPopupRect(int col, int row, int& x, int& y, int& w, int& h);
  bool rowAtPoint(int y, int& row);
  bool cellRectAtPoint(int x, int y, int& col, int& row, int& cx, int& cy, int& cw, int& ch);
  bool headerCellAt(int x, int& col);
  bool headerColumnAt(int x, int y, adt::SharedPtr<GridColumn>& col, int& visibleLeft, int& visibleWidth, int& cx,
                      int& cy, int& cw, int& ch);
  bool footerAtPoint(int x, int y, int& col, int& footerRow);
  bool vertBarNeeded() const { return vertNeeded(); }
  bool horzBarNeeded() const { return horzNeeded(); }

  // Layout and ranges.
  void calcHeader();
  void calcFooter();
  void updateVertScroll(bool alsoHorizontal);
  void updateHorzScroll(bool alsoVertical);
  int actualFixedRowCount() const;
  void swapColumns(adt::SharedPtr<GridColumn> a, adt::SharedPtr<GridColumn> b);
  void fitColumns();

  // Drawing.
  void internal_draw();
  void drawCellBorders(int colIndex, int row, adt::SharedPtr<GridColumn> col, int x, int y, int w, int h);
  void addBorderLines(Border& border, int x1, int y1, int x2, int y2, int dx, int dy);
  void drawFooter(int x, int y, int right, int bottom);
  void drawFooterCells(int first, int last, int x, int& cellX, int y, bool& flag, int minX, int maxX);
  void drawTrackButton(int x, int y, int w, int h, DrawTrackButton state);
  // The line batch and its five standard layers.
  Lines& lines() { return _lines; }

  // Navigation.
  bool changeColIndex(int col, int dir, bool endEditFirst);
  void changeCol(adt::SharedPtr<GridColumn> column);
  bool changeRowIndex(int row, int dir, bool endEditFirst, bool force);
  void changeRowSilent(int row, int dir);
  void postChangeRow();
  void postPushEvent();
  void gotoNextCell();
  void centerColumn(adt::SharedPtr<GridColumn> column);
  void centerColumnIndex(int index);
  void makeCurrentCellVisible();
  bool internalMakeCurrentCellVisible();
  void softMakeCurrentCellVisible();
  void clampInView();
  bool mouseToCell(int& col, int& row);
  bool mouseToFooter(int& col, int& row);
  bool tryClickOnCellWithKey(int key, bool evenWithText, bool beginEditFirst);

  // Editing and pick lists.
  void beginEditComplete(const char* text, int length);
  void beginPickListComplete();
  void currentCellBeginPickList(adt::SharedPtr<GridColumn> column, const adt::LongString& text);
  void waitPickList();
  void waitClickEdit();
  void postClickEdit();
  void postMouseEdit();
  InplaceEdit* editor() const { return _editor.get(); }
  bool editorShown() const;
  unsigned char pendingOperation() const { return _pendingOp; }
  void pendingOperation(unsigned char op) { _pendingOp = op; }

  // Fast filter.
  bool hasFastFilter() const { return (_state & gsFastFilterOn) != 0; }
  void hasFastFilter(bool on);
  bool fastFilterVisible() const { return (_state & gsFastFilterShown) != 0; }
  void showFastFilter();
  void hideFastFilter();
  void initFastFilterButton();
  void fastFilterButtonClick();
  bool fastFilterHeaderRect(int& x, int& y, int& w, int& h);
  bool fastFilterInplaceRect(adt::SharedPtr<GridColumn> column, int& x, int& y, int& w, int& h);
  adt::SharedPtr<GridColumn> mouseToFastFilterColumn(int x, int y, int& cx, int& cy, int& cw, int& ch);
  bool handleFastFilterMouse(int event);
  void drawHeaderFastFilter(int x, int y, int right, int bottom);
  void drawHeaderFastFilterCells(int from, int to, int& x, int y, int right, int bottom, bool full);
  void beginEditColumnFastFilter();
  void endEditColumnFastFilter();
  void layoutFastFilterInplace();
  InplaceEdit* fastFilterEditor() const { return _ffEditor.get(); }
  bool fastFilterEditorShown() const;

  // Mouse.
  bool begin_resize_column(int x, int y);
  void trackButton(int col, int row, int dx, int dy, int w, int h);
  bool isButtonTracked(int col, int row, int dx, int dy, int w, int h) const;
  void addMoveTimeout(bool keepRunning);
  static void move_timeout(void* grid);

  // Rows.
  int _rowCount = 0;
  int _row = 0;
  int _fixedRowCount = 0;
  int _topRow = 0;
  int _visibleRows = 0;
  int _defaultRowHeight = 0;
  adt::Array<int> _resizedRows;
  // Columns.
  GridColumnList _columns;
  adt::Array<adt::SharedPtr<GridColumn>> _terminalColumns;
  GridColumnList _retiredColumns;
  int _col = 0;
  int _fixedColCount = 0;
  int _autoFixedColLimit = -1;
  int _fixedCols = 0;
  int _fixedColsWidth = 0;
  int _columnsWidth = 0;
  int _leftCol = 0;
  unsigned char _fitColumns = 1;
  // Header.
  int _headerHeight = 0;
  int _titleHeight = 0;
  int _fastFilterHeight = 0;
  // Indicator.
  int _indicatorWidth = 0;
  int _selectionIndent = 0;
  int _selectionWidth = 0;
  // Cells.
  int _cellButtonWidth = 17;
  unsigned char _showUnfocusedCurrent = 1;
  unsigned char _focusInside = 0;
  int _gridNextMode = 0;
  // Style, options and state.
  adt::SharedPtr<GridStyle> _style;
  bool _treeStyle;
  unsigned _options = 0;
  unsigned char _borders = 15;
  unsigned _state = 0;
  unsigned char _currentCellPainted = 1;
  // Message line below the last row.
  adt::LongString _message;
  int _footerLabelHeight = 0;
  int _footerLabelY = -1;
  unsigned _messageColor = 0x80000000;
  // Footer.
  adt::OwnedPtr<GridFooter> _footer;
  int _footerHeight = 0;
  // Zoom.
  double _zoom = 1.0;
  unsigned char _showZoom = 0;
  // Drawing.
  adt::UniquePtr<paint::OffScreen> _offscreen;
  unsigned char _damageViewportRequest = 0;
  Lines _lines;
  int _fixedLayer = -1;
  int _currentLayer = -1;
  int _headerLayer = -1;
  int _cellLayer = -1;
  int _markerLayer = -1;
  // Hinted area: left, top, right, bottom.
  int _hintRect[4] = {0, 0, 0, 0};
  PopupMenu* _popupMenu = nullptr;
  // Column drag and resize.
  int _dragSource = -1;
  int _dragTarget = -1;
  int _resizingColumn = -1;
  int _resizeLeftX = 0;
  int _resizeRightX = 0;
  int _headerPressY = 0;
  int _headerPressH = 0;
  int _resizeLastX = -1;
  adt::SharedPtr<GridColumn> _resizedColumn;
  adt::SharedPtr<GridColumn> _pressedHeaderColumn;
  unsigned char _trackPressed = 0;
  int _trackCol = -1, _trackRow = -1;
  int _trackRect[4] = {0, 0, 0, 0};
  unsigned char _mouseOverCurrent = 0;
  unsigned char _horzBarHover = 0, _vertBarHover = 0;
  // Editing.
  adt::UniquePtr<InplaceEdit> _editor;
  unsigned char _pendingOp = 0;
  int _shiftAnchorRow = -1;
  int _pendingRow = -1, _pendingRowDir = 0;
  int _pendingPushCol = -1, _pendingPushRow = -1;
  int _pushedCol = -1, _pushedRow = -1;
  int _pushX = 0, _pushY = 0;
  unsigned char _pushOnCurrent = 0;
  unsigned char _hadFocus = 0;
  unsigned char _f2Edit = 0;
  unsigned char _clickEditArmed = 0;
  unsigned char _clickEditScheduled = 0;
  int _clickEditCol = -1, _clickEditRow = -1;
  BeginEditParam _clickStart;
  BeginPickListParam _pickRequest;
  // Fast filter.
  adt::UniquePtr<InplaceEdit> _ffEditor;
  adt::SharedPtr<GridColumn> _ffColumn;
  adt::SharedPtr<GridColumn> _ffMirrorColumn;
  adt::LongString _ffMirrorText;
  Button* _ffButton = nullptr;
  PopupMenu* _ffMenu = nullptr;
  FastFilterInplaceEditHost _ffHost{this};

 protected:
  void destroyFastFilterButton();
  void ensureLineLayers();
  void searchRow(int& index, int dir, bool& ok);
  void scrollRowIntoView(int r);
};

}  // namespace gui
