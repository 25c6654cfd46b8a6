// The root of every widget, group and window.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl.H>

class Fl_Widget;
class Fl_Window;
class Fl_Group;
class Fl_Gl_Window;
class Fl_Image;

typedef void(Fl_Callback)(Fl_Widget* w, void* data);
typedef Fl_Callback* Fl_Callback_p;
typedef void(Fl_Callback0)(Fl_Widget* w);
typedef void(Fl_Callback1)(Fl_Widget* w, long arg);

struct Fl_Label {
  const char* value;
  Fl_Image* image;
  Fl_Image* deimage;
  Fl_Font font;
  Fl_Fontsize size;
  Fl_Color color;
  Fl_Align align_;
  uchar type;

  void draw(int x, int y, int w, int h, Fl_Align align) const;
  void draw_with_special_symbols(int x, int y, int w, int h, Fl_Align align) const;
  void measure(int& w, int& h) const;
};

class Fl_Widget {
  friend class Fl_Group;

  Fl_Group* parent_;
  Fl_Callback* callback_;
  void* user_data_;
  int x_, y_, w_, h_;
  Fl_Label label_;
  unsigned int flags_;
  Fl_Color color_;
  Fl_Color color2_;
  uchar type_;
  uchar damage_;
  uchar box_;
  uchar when_;
  uchar layout_flags_;
  short layout_values_[4];
  short max_w_, min_w_, max_h_, min_h_;
  short initial_w_, initial_h_;
  uchar event_flags_;
  const char* tooltip_;
  uchar tooltip_html_;
  uchar special_symbols_;
  short layout_extra_;

  Fl_Widget(const Fl_Widget&) = delete;
  Fl_Widget& operator=(const Fl_Widget&) = delete;

 protected:
  Fl_Widget(int x, int y, int w, int h, const char* label = nullptr);

  void x(int v) { x_ = v; }
  void y(int v) { y_ = v; }
  void w(int v) { w_ = v; }
  void h(int v) { h_ = v; }

  unsigned int flags() const { return flags_; }
  void set_flag(unsigned int c) { flags_ |= c; }
  void clear_flag(unsigned int c) { flags_ &= ~c; }

 public:
  enum {
    INACTIVE = 1 << 0,
    INVISIBLE = 1 << 1,
    OUTPUT = 1 << 2,
    NOBORDER = 1 << 3,
    FORCE_POSITION = 1 << 4,
    NON_MODAL = 1 << 5,
    SHORTCUT_LABEL = 1 << 6,
    CHANGED = 1 << 7,
    OVERRIDE = 1 << 8,
    VISIBLE_FOCUS = 1 << 9,
    COPIED_LABEL = 1 << 10,
    CLIP_CHILDREN = 1 << 11,
    MENU_WINDOW = 1 << 12,
    TOOLTIP_WINDOW = 1 << 13,
    MODAL = 1 << 14,
    NO_OVERLAY = 1 << 15,
    GROUP_RELATIVE = 1 << 16,
    COPIED_TOOLTIP = 1 << 17,
    FULLSCREEN = 1 << 18,
    MAC_USE_ACCENTS_MENU = 1 << 19,
    TAB_STOP = 1 << 23,
    DRAW_OUTSIDE = 1 << 24,
    ANCHOR_MASK = 0x1e000000,
    ALIGN_MASK = 0xe0000000u
  };

  // Layout reasons kept in layout_flags().
  enum {
    LAYOUT_X = 0x01,
    LAYOUT_Y = 0x02,
    LAYOUT_W = 0x04,
    LAYOUT_H = 0x08,
    LAYOUT_CHILD = 0x10,
    LAYOUT_ALL = 0x80
  };

  // Bits of event_flags().
  enum { KEYBOARD_ONLY = 0x01, GROUP_FOCUS_BUSY = 0x02 };

  virtual void get_size_constraints(int& minW, int& maxW, int& minH, int& maxH);
  virtual ~Fl_Widget();
  virtual void layout();
  virtual void tab_stop(bool on);
  virtual void draw() = 0;
  virtual void draw_outside() const {}
  virtual int handle(int event);
  virtual void handle_outside(int event) { (void)event; }
  virtual void resize(int x, int y, int w, int h);
  virtual void relayout(unsigned char reasons);
  virtual const char* tooltip() const { return tooltip_; }
  virtual void show();
  virtual void hide();
  virtual Fl_Group* as_group() { return nullptr; }
  virtual Fl_Window* as_window() { return nullptr; }
  virtual Fl_Gl_Window* as_gl_window() { return nullptr; }

  void relayout() { relayout(LAYOUT_ALL); }
  uchar layout_flags() const { return layout_flags_; }
  void layout_flags(uchar f) { layout_flags_ = f; }
  void clear_layout_flags() { layout_flags_ = 0; }

  Fl_Group* parent() const { return parent_; }
  void parent(Fl_Group* p) { parent_ = p; }

  uchar type() const { return type_; }
  void type(uchar t) { type_ = t; }

  int x() const { return x_; }
  int y() const { return y_; }
  int w() const { return w_; }
  int h() const { return h_; }
  int damage_resize(int x, int y, int w, int h);
  void position(int X, int Y) { resize(X, Y, w_, h_); }
  void size(int W, int H) { resize(x_, y_, W, H); }

  // Size constraints (0 or less: no limit) and the widget layer's values.
  short max_width() const { return max_w_; }
  short min_width() const { return min_w_; }
  short max_height() const { return max_h_; }
  short min_height() const { return min_h_; }
  void max_width(short v) { max_w_ = v; }
  void min_width(short v) { min_w_ = v; }
  void max_height(short v) { max_h_ = v; }
  void min_height(short v) { min_h_ = v; }
  short initial_width() const { return initial_w_; }
  short initial_height() const { return initial_h_; }
  void initial_width(short v) { initial_w_ = v; }
  void initial_height(short v) { initial_h_ = v; }
  short layout_value(int i) const { return layout_values_[i]; }
  void layout_value(int i, short v) { layout_values_[i] = v; }
  short layout_extra() const { return layout_extra_; }
  void layout_extra(short v) { layout_extra_ = v; }

  uchar event_flags() const { return event_flags_; }
  void event_flags(uchar f) { event_flags_ = f; }
  bool keyboard_only() const { return (event_flags_ & KEYBOARD_ONLY) != 0; }
  void keyboard_only(bool on) {
    if (on)
      event_flags_ |= KEYBOARD_ONLY;
    else
      event_flags_ &= ~KEYBOARD_ONLY;
  }

  // The whole flag word, for the widget layer's anchor and alignment bits.
  unsigned int all_flags() const { return flags_; }
  void set_flags(unsigned int c) { flags_ |= c; }
  void clear_flags(unsigned int c) { flags_ &= ~c; }

  Fl_Align align() const { return label_.align_; }
  void align(Fl_Align a) { label_.align_ = a; }
  Fl_Boxtype box() const { return (Fl_Boxtype)box_; }
  void box(Fl_Boxtype b) { box_ = (uchar)b; }
  Fl_Color color() const { return color_; }
  void color(Fl_Color bg) { color_ = bg; }
  Fl_Color selection_color() const { return color2_; }
  void selection_color(Fl_Color a) { color2_ = a; }
  void color(Fl_Color bg, Fl_Color sel) {
    color_ = bg;
    color2_ = sel;
  }
  const char* label() const { return label_.value; }
  void label(const char* text);
  void copy_label(const char* text);
  void label(Fl_Labeltype a, const char* b) {
    label_.type = (uchar)a;
    label_.value = b;
  }
  Fl_Labeltype labeltype() const { return (Fl_Labeltype)label_.type; }
  void labeltype(Fl_Labeltype a) { label_.type = (uchar)a; }
  Fl_Color labelcolor() const { return label_.color; }
  void labelcolor(Fl_Color c) { label_.color = c; }
  Fl_Font labelfont() const { return label_.font; }
  void labelfont(Fl_Font f) { label_.font = f; }
  Fl_Fontsize labelsize() const { return label_.size; }
  void labelsize(Fl_Fontsize pix) { label_.size = pix; }
  Fl_Image* image() { return label_.image; }
  const Fl_Image* image() const { return label_.image; }
  void image(Fl_Image* img) { label_.image = img; }
  Fl_Image* deimage() { return label_.deimage; }
  const Fl_Image* deimage() const { return label_.deimage; }
  void deimage(Fl_Image* img) { label_.deimage = img; }
  const Fl_Label& label_data() const { return label_; }

  void tooltip(const char* text);
  void copy_tooltip(const char* text);
  const char* tooltip_text() const { return tooltip_; }
  uchar tooltip_html() const { return tooltip_html_; }
  void tooltip_html(uchar v) { tooltip_html_ = v; }
  uchar special_symbols() const { return special_symbols_; }
  void special_symbols(uchar v) { special_symbols_ = v; }

  Fl_Callback_p callback() const { return callback_; }
  void callback(Fl_Callback* cb, void* p) {
    callback_ = cb;
    user_data_ = p;
  }
  void callback(Fl_Callback* cb) { callback_ = cb; }
  void callback(Fl_Callback0* cb) { callback_ = (Fl_Callback*)(void (*)())cb; }
  void callback(Fl_Callback1* cb, long p = 0) {
    callback_ = (Fl_Callback*)(void (*)())cb;
    user_data_ = (void*)p;
  }
  void* user_data() const { return user_data_; }
  void user_data(void* v) { user_data_ = v; }
  long argument() const { return (long)(fl_intptr_t_)user_data_; }
  void argument(long v) { user_data_ = (void*)(fl_intptr_t_)v; }
  Fl_When when() const { return (Fl_When)when_; }
  void when(uchar i) { when_ = i; }

  unsigned int visible() const { return !(flags_ & INVISIBLE); }
  int visible_r() const;
  void set_visible() { flags_ &= ~INVISIBLE; }
  void clear_visible() { flags_ |= INVISIBLE; }
  unsigned int active() const { return !(flags_ & INACTIVE); }
  int active_r() const;
  void activate();
  void deactivate();
  unsigned int output() const { return (flags_ & OUTPUT); }
  void set_output() { flags_ |= OUTPUT; }
  void clear_output() { flags_ &= ~OUTPUT; }
  unsigned int takesevents() const { return !(flags_ & (INACTIVE | INVISIBLE | OUTPUT)); }
  int takesevents_r() const;
  bool canTakesKeyEvents() const;
  unsigned int changed() const { return flags_ & CHANGED; }
  void set_changed() { flags_ |= CHANGED; }
  void clear_changed() { flags_ &= ~CHANGED; }
  void clear_active() { flags_ |= INACTIVE; }
  void set_active() { flags_ &= ~INACTIVE; }
  int take_focus();
  void set_visible_focus() { flags_ |= VISIBLE_FOCUS; }
  void clear_visible_focus() { flags_ &= ~VISIBLE_FOCUS; }
  void visible_focus(int v) {
    if (v)
      set_visible_focus();
    else
      clear_visible_focus();
  }
  unsigned int visible_focus() { return flags_ & VISIBLE_FOCUS; }
  bool tab_stop() const { return (flags_ & TAB_STOP) != 0; }
  bool draws_outside() const { return (flags_ & DRAW_OUTSIDE) != 0; }
  void draws_outside(bool on) {
    if (on)
      flags_ |= DRAW_OUTSIDE;
    else
      flags_ &= ~DRAW_OUTSIDE;
  }

  static void default_callback(Fl_Widget* widget, void* data);
  void do_callback() { do_callback(this, user_data_); }
  void do_callback(Fl_Widget* o, long arg) { do_callback(o, (void*)(fl_intptr_t_)arg); }
  void do_callback(Fl_Widget* o, void* arg = nullptr);

  int test_shortcut();
  static unsigned int label_shortcut(const char* t);
  static int test_shortcut(const char* t, const bool require_alt = false);
  void _set_fullscreen() { flags_ |= FULLSCREEN; }
  void _clear_fullscreen() { flags_ &= ~FULLSCREEN; }

  int contains(const Fl_Widget* w) const;
  int inside(const Fl_Widget* w) const { return w ? w->contains(this) : 0; }

  void redraw();
  void redraw_label();
  uchar damage() const { return damage_; }
  void clear_damage(uchar c = 0) { damage_ = c; }
  void damage(uchar c);
  void damage(uchar c, int x, int y, int w, int h);
  void draw_label(int x, int y, int w, int h, Fl_Align align) const;
  void measure_label(int& ww, int& hh) const { label_.measure(ww, hh); }

  Fl_Window* window() const;
  Fl_Window* top_window() const;
  Fl_Window* top_window_offset(int& xoff, int& yoff) const;

  void draw_focus() { draw_focus(box(), x(), y(), w(), h()); }
  void draw_focus(Fl_Boxtype t, int x, int y, int w, int h) const;
  void draw_dragging(int dx, int dy, int alpha);

  // Remembered focus children of groups, cleared when either side dies.
  static void add_saved_focus_list(Fl_Group* owner, Fl_Widget* w);
  static void dispose_saved_focus(Fl_Widget* w, bool ownerOnly);

  // Box and label drawing (the theme and label code implement these).
  void draw_box() const;
  void draw_box(Fl_Boxtype t, Fl_Color c) const;
  void draw_box(Fl_Boxtype t, int x, int y, int w, int h, Fl_Color c) const;
  void draw_box(Fl_Boxtype t, Fl_Color c, bool active) const;
  void draw_backdrop() const;
  void draw_label() const;
  void draw_label(int x, int y, int w, int h) const;

 private:
  typedef __INTPTR_TYPE__ fl_intptr_t_;
};

#define FL_RESERVED_TYPE 100
