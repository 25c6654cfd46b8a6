// The system's own single-line text editor and the edit box that frames it:
// text model with one undo record shared by all inputs, keys, mouse and
// focus, drawing, input masks, value-format templates, pick lists and
// clipboard paste; the input group with its format and image buttons; the
// file-selection field.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "core/Signal.h"
#include "gui_button.h"
#include "gui_copyable.h"
#include "gui_group.h"
#include "gui_image_size.h"
#include "gui_inplace.h"
#include "gui_navigator.h"
#include "gui_widget.h"
#include "style_edit.h"

namespace gui {

class InputGroup;

// What inputs and the calendar need of a value format; the value formats
// layer supplies formats through valueFormatHooks().
class ValueFormat : public adt::RcObject {
 public:
  enum Kind : uint8_t { DateTime = 4, Interval = 5 };

  virtual uint8_t kind() const = 0;
  virtual int formatId() const = 0;
  virtual bool isReadonly() const { return false; }
  // Templates such as "__.__.____" and "00.00.0000"; empty for none.
  virtual adt::LongString getMask() const { return adt::LongString(); }
  virtual adt::LongString getZeroMask() const { return adt::LongString(); }
  // false when nothing was read (an empty or unreadable text leaves value
  // 0); may throw for formats that cannot be edited.
  virtual bool fromString(const adt::LongString& text, double& value) const = 0;
  virtual adt::LongString toString(double value) const = 0;
  // Steps the part of the value under a cursor position.
  virtual double doUpClick(double value, int position) const { return (void)position, value; }
  virtual double doDownClick(double value, int position) const { return (void)position, value; }
  // Interval formats: whether a typed character separates parts.
  virtual bool isIntervalValidChar(char c) const { return (void)c, false; }
};

struct ValueFormatHooks {
  // The shared format of an id and data type (4 date-time); empty when none.
  adt::SharedPtr<ValueFormat> (*getFormat)(int id, int dataType);
};
ValueFormatHooks& valueFormatHooks();

// Mask helpers; a mask token is one UTF-8 character, "<" and ">" switch case.
std::vector<std::string> splitUtf8(const char* s);
// The display template; with caseStates, the mask without markers and one
// case state (1 upper, -1 lower, 0 none) per position.
std::string converseMaskStr(std::string mask, std::vector<short>* caseStates);
std::string conversionServiceMaskSymbol(std::string& token);
bool approveCharByMask(const std::string& token, const std::string& ch);
int maskLen(std::vector<std::string> tokens);
// Characters in the first `bytes` bytes; stops at NUL.
int getPositionUtf8(adt::LongString s, int bytes);
// Byte length of the first n characters from offset; 0 when fewer remain.
int getPositionChar(adt::LongString s, int n, int offset);
bool isUtf8Letter(const char* p, const char* end, int* length);

class Input : public Widget<Fl_Widget>, public ICopyable, public InplaceListHost, public IPasteInputReceiver {
 public:
  enum Align : uint8_t { AlignLeft = 1, AlignRight = 2, AlignCenter = 3 };

  explicit Input(const char* label);
  ~Input() override;

  void layout() override { Fl_Widget::layout(); }
  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;
  virtual int handle_key();
  virtual bool useVirtualKeyboard();
  virtual int autoDropDown(bool flag);

  bool canCopyText() override;
  adt::LongString copyingText() override;
  void copyAllFormats() override;
  bool getPasteInputRect(int& x, int& y, int& w, int& h, int& dx, int& dy) override;
  void inplaceListHostAttachInputCallback(void (*callback)(Fl_Widget*, void*), void* data) override;
  void inplaceListHostDetachInputCallback() override;
  void inplaceListHostGetValue(adt::LongString& out) override;
  int inplaceListHostHandle(int event) override;

  // Text model.
  int value(const char* text, bool damageViewport);
  int value(const char* text, int length, bool damageViewport);
  int static_value(const char* text);
  int static_value(const char* text, int length);
  const char* value() const { return text; }
  int input_size() const { return size; }
  int replace(int b, int e, const char* text, int length, bool doCallback, bool maskCursor);
  void put_in_buffer(int len);
  int undo();
  bool canUndo() const;
  int position() const { return cursor; }
  int position(int cursor, int mark);
  int position(int p) { return position(p, p); }
  int shift_position(int p);
  int up_down_position(int lineStart, int keepMark);
  int shift_up_down_position(int lineStart);
  unsigned index(int i) const;
  int word_start(int i) const;
  int word_end(int i) const;
  int line_start(int i) const;
  int line_end(int i) const;
  int copy(int clipboard);
  int copy_cuts();
  void copyClipboardData(const char* data, int length);
  void maybe_do_callback();
  void notifyChanged();
  bool textContainsChar(unsigned c) const;
  int input_type() const { return type() & 7; }
  void input_type(int t) { type((uchar)((type() & ~7) | (t & 7))); }
  bool readonly() const { return type() & 8; }
  void readonly(bool on) { type((uchar)(on ? type() | 8 : type() & ~8)); }
  bool multiline() const { return input_type() == 4; }
  bool secret() const { return input_type() == 5; }
  // Read-only without a pick list attached.
  bool lockedReadOnly() const { return readonly() && !listHostAttached; }
  void maximum_size(int m) { maximumSize = m; }

  // Keys.
  int kf_move_char_left();
  int kf_move_char_right();
  int kf_move_word_left();
  int kf_move_word_right();
  int kf_move_sol();
  int kf_move_eol();
  int kf_move_up_and_sol();
  int kf_move_down_and_eol();
  int kf_lines_up(int n);
  int kf_lines_down(int n);
  int kf_page_up();
  int kf_page_down();
  int kf_top();
  int kf_bottom();
  int kf_select_all();
  int kf_insert_toggle() { return 1; }
  int kf_undo();
  int kf_redo() { return kf_undo(); }
  int kf_copy();
  int kf_copy_cut();
  int kf_delete_char_left();
  int kf_delete_char_right();
  int kf_delete_word_left();
  int kf_delete_word_right();
  int kf_delete_sol();
  int kf_delete_eol();
  int kf_clear_eol();
  int kf_paste();

  // Mouse, focus and the long press.
  int handletext(int event, int x, int y, int w, int h);
  void handle_mouse(int x, int y, int w, int h, int drag);
  void showVirtualKeyboard();
  void startPushTimeout();
  void stopPushTimeout();
  void checkPushTimeout();
  static void handlePushTimeout(void* input);
  static bool isPointChar(const char* p, int length);
  // The text area inside the box, frame and margins.
  void textArea(int& x, int& y, int& w, int& h) const;

  // Drawing and metrics.
  void drawBox() const;
  void drawtext(int x, int y, int w, int h);
  void drawTempText(int x, int y, int w, int h, adt::LongString text);
  void prepareScrollSpell(int x, int y, int w, int h);
  // One display line from p into buf (1024 bytes); returns where it ends.
  const char* expand(const char* p, char* buf) const;
  // Pixel width of the expansion of [p, e); n receives the display bytes.
  double expandpos(const char* p, const char* e, const char* buf, int* n) const;
  void setfont() const;
  void minimal_update(int p);
  void minimal_update(int p, int q);
  int calcTextMargin(int w, const char* text);
  void adjustHeight();
  int linesPerPage();
  bool isPopup() const;
  void draw_focus_ex(Fl_Boxtype t, int x, int y, int w, int h) const;
  const EditStyle& editStyle() const { return style ? *style : EditStyle::defaultStyleRef(); }

  // Masks.
  void mask(const char* mask);
  void updateTextValueByMask();

  // Value formats.
  int handleKeyFormat();
  int correctValueByFormat();
  bool isValidInputChar(const char* s);
  int handleMouseWheel(bool down);
  adt::LongString formatTemplate() const;

  // Pick lists.
  void setListData(adt::SharedPtr<InplaceListData> list, const char* text, int length, adt::LongString fallbackText);
  void resetListData(bool accept);
  bool isListDataModified();
  int handleKeyListData();

  // Paste.
  int pasteText(const char* text, unsigned long length);
  void beginPasteText(bool keepClipboard);
  static void beginPasteTextTimeout(void* input);

  // Undo state shared by all inputs.
  static Input* undowidget;
  static int undoat, undocut, undoinsert, yankcut;
  static char* undobuffer;
  static int undobufferlength;
  static bool was_up_down;
  static double up_down_pos;
  static int l_secret;

  const char* text;
  char* buffer = nullptr;
  int size = 0;
  int bufferSize = 0;
  int cursor = 0;
  int mark = 0;
  int tabNavigation = 1;
  int scrollX = 0, scrollY = 0;
  int minUpdate = 0;
  int maximumSize = 32767;
  int shortcutKey = 0;
  bool eraseCursorOnly = false;
  int textFont = 0;
  int textSize;
  Fl_Color textColor = 0;
  int completionSelectsTail = 0;
  const char* allowedChars;
  const char* inputMask;
  bool listKeepsValue = false;
  Fl_Color caretColor = 0;
  uint8_t hoverState = 0;
  bool selectAllOnFocus = false;
  bool listHostAttached = false;
  uint8_t textAlign = AlignLeft;
  Fl_Callback* savedCallback = nullptr;
  void* savedUserData = nullptr;
  char* hintText = nullptr;
  bool ownsHintText = false;
  bool noHoverTooltip = false;
  const char* backText;
  const char* blankText;
  bool blankTextWhenReadOnly = false;
  bool showHintText = false;
  InputGroup* inputGroup = nullptr;
  adt::SharedPtr<EditStyle> style;
  adt::LongString listText, listTyped, listFoundText, listNotFoundText;
  int listFoundIndex = -1;
  adt::SharedPtr<InplaceListData> listData;
  bool listStrict = true;
  bool listCaseSensitive = false;
  bool listKeepTypedCase = false;
  bool listCompleteOnBackspace = false;
  adt::SharedPtr<ValueFormat> format;
  bool useZeroMask = false;
  void (*listSearchCallback)(Input* input, void* data) = nullptr;
  void* listSearchUserData = nullptr;
  void (*unfocusCallback)(Input* input, void* data) = nullptr;
  void* unfocusUserData = nullptr;
  int pasteSelStart = 0, pasteSelEnd = 0, pasteSelChars = 0;
  bool pasted = false;

 private:
  int handleKeyTyped();
  int arrowResult(bool moved) const;
  int deleteRange(int b, int e);
  bool wordChar(int i) const;
  int charStart(int i) const;
  int charEnd(int i) const;
  int characters(int from, int to) const;
  bool setText(const char* t, int length, bool copy);
  int maskTransform(int& b, int& e, const char* ins, int len, std::string& out, int& advance, bool swapped);
  void restoreTemplateAt(int i, const adt::LongString& tpl);
  int searchRow(const adt::LongString& typed, adt::LongString& found);
  void takeRow(int row, const adt::LongString& rowText, const adt::LongString& typed);
  void restoreCurrentRow(bool toEnd);
  void setTextSelect(const adt::LongString& t, int cursor, int mark);
  static void dropUndo();
  static void undobuffersize(int n);
};

class InputGroup : public Widget<Fl_Group>, public NavigatorEditHost {
 public:
  enum Flags : uint8_t { ReadOnly = 1, NoListKeys = 2, FormatEditing = 4, Hovered = 8 };

  InputGroup();
  ~InputGroup() override;

  void layout() override;
  void draw() override;
  int handle(int event) override;
  const char* tooltip() const override;
  int client_dx() const override;
  int client_dy() const override;
  int client_dw() const override;
  int client_dh() const override;

  virtual bool inputBeginEdit(bool flag) { return (void)flag, false; }
  virtual void inputFocused() {}
  virtual void inputUnfocused() { commitSignal.call(this); }
  virtual void inputKeyEnter() { commitSignal.call(this); }
  virtual void inputKeyClear() {}
  virtual int inputClearParam(int key) { return (void)key, clearSignal.call(this), 0; }
  virtual adt::LongString inputLastText() { return adt::LongString(); }
  virtual bool inputDirectory() { return false; }
  virtual bool drawSpell(int x, int y, int w, int h) { return (void)x, (void)y, (void)w, (void)h, false; }
  virtual void updateSizes();
  virtual void doPopup(int x, int y) { (void)x, (void)y; }
  bool isPopup() const override { return false; }
  virtual void adjustHeight();

  // What the strips ask of their edit box.
  adt::SharedPtr<EditStyle> navigatorEditStyle() const override { return _input.style; }
  bool inputFocused() const override { return Fl::focus() == &_input; }
  bool hovered() const override { return flags & Hovered; }
  int buttonType() const override { return uiKind; }
  NavigatorButton* btn1() override { return &_btn1; }
  NavigatorButton* btn2() override { return &_btn2; }
  Navigator* firstNavigator() override { return &dropStrip; }
  Navigator* secondNavigator() override { return extraStrip.parent() == this ? &extraStrip : nullptr; }

  void uiType(int kind, int extraImage);
  void updateBtnsVisible();
  void updateNavSizes(int& right);
  void updateIconWidth();
  int getFontHeight() const;
  adt::LongString textFont();
  void drawLineEditBox() const;
  void tab_stop(bool on);
  void inputPaste();
  void draw_focus_ex(Fl_Boxtype t, int x, int y, int w, int h) const;
  void value(const char* text, bool silent);
  const char* value() const { return _input.value(); }
  void style(adt::SharedPtr<EditStyle>&& s);
  const EditStyle& editStyle() const { return _input.editStyle(); }
  void inputFormat(adt::SharedPtr<ValueFormat> f);
  void setListData(adt::SharedPtr<InplaceListData> list, const char* text, int length);
  Input& input() { return _input; }
  const Input& input() const { return _input; }
  NavigatorButton* extBtn() { return &_extBtn; }
  bool readOnly() const { return flags & ReadOnly; }
  void readOnly(bool on);
  bool formatEditing() const { return flags & FormatEditing; }
  bool dropStripShown() const { return dropStrip.parent() == this && dropStrip.visible(); }
  bool extraStripShown() const { return extraStrip.parent() == this && extraStrip.visible(); }

  core::Signal clearSignal;
  core::Signal commitSignal;
  Input _input{nullptr};
  Navigator dropStrip;
  NavigatorButton _btn1;
  NavigatorButton _btn2;
  Navigator extraStrip;
  NavigatorButton _extBtn;
  int uiKind = 0;
  int extraImage = 0;
  uint8_t flags = FormatEditing;
  int iconImage = 0;
  ImageSize iconSize = (ImageSize)0;
  int iconWidth = 0;
  int textIndent = 0;

 private:
  int radius() const;
};

// A field for choosing an existing file: the path and a "..." button that
// opens the open-file dialog; every change of the path is checked.
class InputFileSelection : public Group {
 public:
  InputFileSelection();
  ~InputFileSelection() override;

  adt::LongString getPath() const { return adt::LongString(pathGroup.value()); }
  static bool IsFileExists(adt::LongString path);
  void updateFile();
  static bool checkPathWidthFilters(const adt::LongString& path, const adt::LongString& filters);
  static void selectFileCallback(Fl_Widget* w, void* self);
  static void callbackInputFileName(Fl_Widget* w, void* self);
  // The owner's callback, run after each check.
  void ownerCallback(Fl_Callback* cb, void* data) {
    callback_ = cb;
    userData_ = data;
  }

  // The open-file dialog, replaceable by tests.
  static int (*openDialog)(const char* filterList, const char* defaultPath, const char* extensions, int filterCount,
                           adt::LongString& outPath);

  InputGroup pathGroup;
  Button browseButton{"..."};
  adt::LongString extensions;
  adt::Array<adt::LongString> filterList;
  adt::UniquePtr<Fl_Widget> ownedWidget;
  Fl_Callback* callback_ = nullptr;
  void* userData_ = nullptr;
  bool fileValid = false;

 private:
  void markError(const char* message);
  void runOwnerCallback();
  adt::LongString formerTooltip;
};

}  // namespace gui
