// The in-place editor laid over a cell, a header or a field, with its
// single-line and multi-line inner editors; and the drop-down pick list: a
// popup window holding a one-column list grid over list data.
#pragma once

#include "gui_grid.h"
#include "gui_inplace.h"
#include "gui_window.h"

namespace spell {
// Which words are highlighted for their alphabet; 3 none.
enum LetterHighlight : unsigned char { lhAuto = 0, lhNone = 3 };
}  // namespace spell

namespace gui {

class SpellInputEdit;
class SpellMemo;

// What the special-symbol picker needs of the widget it inserts into.
class ISymbolMappable {
 public:
  virtual ~ISymbolMappable() {}
  virtual void addSymbol() = 0;
  virtual adt::LongString fontName() = 0;
};

class InplaceEdit : public Widget<Fl_Group>, public ISymbolMappable {
 public:
  enum Mode : unsigned char {
    ModeListInputFirst = 0x01,
    ModeMemo = 0x02,
    ModeWrap = 0x04,
    ModeKeepUpDown = 0x08,
    ModeFastFilter = 0x10,
  };

  InplaceEdit();
  ~InplaceEdit() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  virtual void reset();
  void addSymbol() override;
  adt::LongString fontName() override;

  // Set-up.
  void host(InplaceEditHost* h);
  InplaceEditHost* host() const { return _host; }
  void initSpell(bool checkSpelling, bool digitHighlight, spell::LetterHighlight letters);
  void initInput(bool multiLine, bool wrap, bool listInputFirst, bool fastFilter);
  void type(unsigned char t);
  void textAlign(int align);
  void textfont(int f);
  void textsize(int s);
  int textfont() const;
  int textsize() const;
  void maximumLength(int n);
  int maximumLength() const { return _maxLength; }
  void smartArrows(bool on);
  void listValuesOnly(bool v);
  bool listValuesOnly() const { return _listValuesOnly; }
  void readonly(bool on);
  bool readonly() const;
  void keepUpDown(bool on);
  void setListData(adt::SharedPtr<InplaceListData> data, const char* typed, int typedLength);
  const adt::SharedPtr<InplaceListData>& listData() const { return _listData; }
  // The input a drop-down list attaches to, when there is one.
  InplaceListHost* listHost() const;
  int value(const char* v);
  const char* value() const;
  void notifyModify();
  void notifyFirstModify();
  void notifyFirstModifyAndChanged();
  int take_focus();
  void inputTooltip(const char* text);

  // The current inner editor's text and selection.
  int mark();
  void mark(int m);
  int position();
  void position(int p, int m);
  int size();
  bool canCopyText();
  void cut(int n);

  SpellInputEdit* getInputEdit() const;
  SpellMemo* getMemo() const;
  bool eventInsideCellRect() const;
  bool filter() const;
  void showVirtualKeyboard();
  void doPopup(int x, int y);
  bool isModified();
  unsigned char mode() const { return _mode; }

  // The value the edit started from.
  adt::LongString initialValue;
  // The host's cell under the editor: x, y, w, h.
  int cellRect[4] = {-1, -1, -1, -1};

 protected:
  void initCurrentInput();
  bool handleKey();

  InplaceEditHost* _host = nullptr;
  adt::SharedPtr<InplaceListData> _listData;
  bool _listValuesOnly = true;
  unsigned char _mode = 0;
  SpellInputEdit* _input = nullptr;
  SpellMemo* _memo = nullptr;
  int _maxLength = 32767;
  bool _checkSpelling = false;
  bool _digitHighlight = false;
  spell::LetterHighlight _letterHighlight = spell::lhNone;
  int _popupX = 0, _popupY = 0;
  adt::Array<adt::LongString> _suggestions;
  // Until the inner editors exist the editor keeps its text itself.
  adt::LongString _value;
  int _position = 0, _mark = 0;
  int _textFont = 0, _textSize = 0;
  bool _readonly = false;
};

// The one-column grid of a pick list.
class InplaceGrid : public Grid {
 public:
  InplaceGrid(adt::SharedPtr<InplaceListData> data, InplaceListHost* host);
  ~InplaceGrid() override;

  int handle(int event) override;
  void drawDataCell(adt::SharedPtr<GridColumn>& col, unsigned char state, int colIndex, int row, int x, int y,
                    int w, int h) override;
  void drawGrid(int x, int y, int w, int h) override;
  void notifyCellSelected() override;
  void showCellHint(int col, int row, int mouseX, int mouseY, int x, int y, int w, int h) override;
  void hideHint() override;
  bool stopPropagationInputChar() override { return false; }
  virtual void ok();
  virtual void cancel();

  void init();
  void attachInput();
  void detachInput();
  static void inputCallback(Fl_Widget* w, void* data);
  void notifyInputChanged();
  adt::LongString currentText();
  static void selectRowTimeout(void* grid);
  static void selectPendingTimeout(void* grid);
  InplaceListData& data() const { return *_data; }
  InplaceListHost* listHost() const { return _host; }

  // Emitted with the grid as sender whenever a row is chosen.
  core::Signal cellSelectedSignal;
  adt::SharedPtr<InplaceListData> _data;
  adt::SharedPtr<GridColumn> _column;
  InplaceListHost* _host;
  int _rowImage = 0;
  adt::LongString _emptyText;
  int _hintCell[2] = {-1, -1};
  uint64_t _highlightedRows = 0;

 private:
  Window* window() const;
};

// The drop-down window of a pick list; its modal result is 1 when a row was
// chosen and 2 when the list was cancelled.
class InplacePopupList : public Window {
 public:
  InplacePopupList(adt::SharedPtr<InplaceListData> data, InplaceListHost* host, unsigned long highlightedRows);
  ~InplacePopupList() override;

  void show() override;
  void draw() override;
  void calc_size(int& w, int& h) override;
  int windowKind() const override { return 4; }
  bool isInplacePopup() const override { return true; }

  void changeCurrentIndex(int i);
  void updateGrid();
  InplaceGrid& grid() { return _grid; }

  int seenGeneration = 0;
  uint32_t updateTick = 0;
  int lastShownRows = -1;

 protected:
  InplaceGrid _grid;
};

}  // namespace gui
