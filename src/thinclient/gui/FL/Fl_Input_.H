// The base of every text input: the value buffer, selection, single-level
// undo, clipboard copy and paste, line layout and drawing. Subclasses supply
// the margins of the text area and may draw the text themselves.
#pragma once

#include <FL/Fl_Widget.H>
#include <stddef.h>

#define FL_NORMAL_INPUT 0
#define FL_FLOAT_INPUT 1
#define FL_INT_INPUT 2
#define FL_HIDDEN_INPUT 3
#define FL_MULTILINE_INPUT 4
#define FL_SECRET_INPUT 5
#define FL_INPUT_TYPE 7
#define FL_INPUT_READONLY 8
#define FL_NORMAL_OUTPUT (FL_NORMAL_INPUT | FL_INPUT_READONLY)
#define FL_MULTILINE_OUTPUT (FL_MULTILINE_INPUT | FL_INPUT_READONLY)
#define FL_INPUT_WRAP 16
#define FL_MULTILINE_INPUT_WRAP (FL_MULTILINE_INPUT | FL_INPUT_WRAP)
#define FL_MULTILINE_OUTPUT_WRAP (FL_MULTILINE_INPUT | FL_INPUT_READONLY | FL_INPUT_WRAP)

class Fl_Input_ : public Fl_Widget {
  const char* value_;
  char* buffer;
  int size_;
  int bufsize;
  int position_;
  int mark_;
  int tab_nav_;
  int xscroll_, yscroll_;

 public:
  // Line metrics of a multi-line input, for its scroll bars.
  int lineCount_ = 0;
  int visibleLines_ = 0;
  int maxLineChars_ = 0;
  int maxLineWidth_ = 0;
  double avgCharWidth_ = 0;
  int visibleColumns_ = 0;
  int hOverflow_ = 0;
  int vOverflow_ = 0;
  int scrollbarSize_ = 0;
  int vScrollbarWidth_ = 0;
  int hScrollbarHeight_ = 0;
  bool hScrollbarAllowed_ = true;
  bool vScrollbarAllowed_ = true;
  bool hScrollbarShown_ = true;
  bool vScrollbarShown_ = true;
  unsigned char reserved_ = 0;
  int topLine_ = 0;
  int drawLines_ = 0;

 private:
  int mu_p;
  int maximum_size_;
  int shortcut_;
  uchar erase_cursor_only;
  Fl_Font textfont_;
  Fl_Fontsize textsize_;
  Fl_Color textcolor_;
  Fl_Color cursor_color_;

 public:
  bool noScrollUpdate_ = false;
  bool pasteNoLineBreaks_ = false;

  // The horizontal position kept while moving up and down.
  static double up_down_pos;
  static int was_up_down;

 private:
  void minimal_update(int, int);
  void minimal_update(int p);
  void put_in_buffer(int newsize);
  void setfont() const;

 protected:
  int word_start(int i) const;
  int word_end(int i) const;
  int line_start(int i) const;
  int line_end(int i) const { return line_end(i, false); }
  int line_end(int i, bool crlf) const;
  void drawtext(int X, int Y, int W, int H);
  int up_down_position(int i, int keepmark = 0);
  void handle_mouse(int X, int Y, int W, int H, int keepmark = 0);
  int handletext(int e, int X, int Y, int W, int H);
  void maybe_do_callback();
  int xscroll() const { return xscroll_; }
  // Set by widgets that scroll the text with bars of their own.
  void xscroll(int x) {
    xscroll_ = x;
    damage(FL_DAMAGE_EXPOSE);
  }
  int yscroll() const { return yscroll_; }
  void yscroll(int y) {
    yscroll_ = y;
    damage(FL_DAMAGE_EXPOSE);
  }
  int linesPerPage();
  bool isWordChar(int i) const;

 public:
  // Lays out one display line from p into buf (1024 bytes); returns where it ends.
  const char* expand(const char* p, char* buf, bool crlf = false) const;
  double expandpos(const char* p, const char* e, const char* buf, int* returnn) const;
  double expandpos1(const char* p, const char* e, const char* buf, int* returnn) const;

  void resize(int X, int Y, int W, int H) override;
  Fl_Input_(int X, int Y, int W, int H, const char* l = nullptr);
  ~Fl_Input_() override;

  virtual bool drawSpell(int X, int Y, int W, int H);
  virtual bool isPopup() { return false; }
  virtual int marginLeft() const;
  virtual int marginRight() const;
  virtual int marginTop() const;
  virtual int marginBottom() const;

  int value(const char* str);
  int value(const char* str, int len);
  int static_value(const char* str);
  int static_value(const char* str, int len);
  const char* value() const { return value_; }
  unsigned int index(int i) const;
  int size() const { return size_; }
  void size(int W, int H) { Fl_Widget::size(W, H); }
  int maximum_size() const { return maximum_size_; }
  void maximum_size(int m) { maximum_size_ = m; }
  int position() const { return position_; }
  int mark() const { return mark_; }
  int position(int p, int m);
  int position(int p) { return position(p, p); }
  int mark(int m) { return position(position(), m); }
  int replace(int b, int e, const char* text, int ilen = 0);
  int cut() { return replace(position(), mark(), nullptr, 0); }
  int cut(int n) { return replace(position(), position() + n, nullptr, 0); }
  int cut(int a, int b) { return replace(a, b, nullptr, 0); }
  int insert(const char* t, int l = 0) { return replace(position_, mark_, t, l); }
  int copy(int clipboard);
  int undo();
  bool canUndo() const;
  int copy_cuts();
  void copyClipboardData(const char* data, int len);

  int pasteText(const char* text, size_t len);
  void beginPasteText(bool keep);
  static void beginPasteTextTimeout(void* input);
  static void prebeginPasteTextTimeout(void* input);

  const char* lineValue(int n, int& len);
  void calcMTextProps(bool again);
  void updateMTextScroll();

  int shortcut() const { return shortcut_; }
  void shortcut(int s) { shortcut_ = s; }
  Fl_Font textfont() const { return textfont_; }
  void textfont(Fl_Font s) { textfont_ = s; }
  Fl_Fontsize textsize() const { return textsize_; }
  void textsize(Fl_Fontsize s) { textsize_ = s; }
  Fl_Color textcolor() const { return textcolor_; }
  void textcolor(Fl_Color n) { textcolor_ = n; }
  Fl_Color cursor_color() const { return cursor_color_; }
  void cursor_color(Fl_Color n) { cursor_color_ = n; }
  int input_type() const { return type() & FL_INPUT_TYPE; }
  void input_type(int t) { type((uchar)(t | readonly())); }
  int readonly() const { return type() & FL_INPUT_READONLY; }
  void readonly(int b) {
    if (b)
      type((uchar)(type() | FL_INPUT_READONLY));
    else
      type((uchar)(type() & ~FL_INPUT_READONLY));
  }
  int wrap() const { return type() & FL_INPUT_WRAP; }
  void wrap(int b) {
    if (b)
      type((uchar)(type() | FL_INPUT_WRAP));
    else
      type((uchar)(type() & ~FL_INPUT_WRAP));
  }
  bool multiline() const { return input_type() == FL_MULTILINE_INPUT; }
  void tab_nav(int val) { tab_nav_ = val; }
  int tab_nav() const { return tab_nav_; }
};
