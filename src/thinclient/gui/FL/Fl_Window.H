// A toolkit window: a group drawn into the one application window.
#pragma once

#include <FL/Fl_Group.H>

class Fl_X;
class Fl_RGB_Image;

#define FL_WINDOW 0xF0
#define FL_DOUBLE_WINDOW 0xF1

class Fl_Window : public Fl_Group {
  friend class Fl_X;
  friend class Fl;

  Fl_X* i;
  const char* iconlabel_;
  char* xclass_;
  struct icon_data {
    const void* legacy_icon;
    Fl_RGB_Image** icons;
    int count;
  };
  icon_data* icon_;
  int minw, minh, maxw, maxh;
  int dw, dh, aspect;
  uchar size_range_set;
  void* shape_data_;
  Fl_Cursor cursor_default;

  static char* default_xclass_;
  void _Fl_Window();

  Fl_Window(const Fl_Window&) = delete;
  Fl_Window& operator=(const Fl_Window&) = delete;

 protected:
  static Fl_Window* current_;
  void draw() override;
  virtual void flush();

 public:
  Fl_Window(int w, int h, const char* title = nullptr);
  Fl_Window(int x, int y, int w, int h, const char* title = nullptr);
  ~Fl_Window() override;

  void layout() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;
  void show() override;
  void hide() override;
  Fl_Window* as_window() override { return this; }
  virtual void cursor(Fl_Cursor c);

  void show(int, char**) { show(); }
  int shown() const { return i != nullptr; }
  Fl_X* platform() const { return i; }
  void make_current();
  static Fl_Window* current();
  static void default_callback(Fl_Window* window, void* data);

  void label(const char* text);
  const char* label() const { return Fl_Widget::label(); }
  void copy_label(const char* text);
  void iconlabel(const char* text);
  const char* iconlabel() const { return iconlabel_; }
  void label(const char* label, const char* iconlabel);

  void xclass(const char* name);
  const char* xclass() const;
  static void default_xclass(const char* name);
  static const char* default_xclass();

  void icon(const Fl_RGB_Image* image);
  void icons(const Fl_RGB_Image* images[], int count);
  static void default_icon(const Fl_RGB_Image* image);
  static void default_icons(const Fl_RGB_Image* images[], int count);
  const void* icon() const;
  void icon(const void* ic);
  void free_icons();

  void wait_for_expose();
  int x_root() const;
  int y_root() const;

  void border(int b) {
    if (b)
      clear_flag(NOBORDER);
    else
      set_flag(NOBORDER);
  }
  unsigned int border() const { return !(flags() & NOBORDER); }
  unsigned int modal() const { return flags() & MODAL; }
  void set_modal() { set_flag(MODAL); }
  unsigned int non_modal() const { return flags() & (NON_MODAL | MODAL); }
  void set_non_modal() { set_flag(NON_MODAL); }
  void set_override() { set_flag(NOBORDER | OVERRIDE); }
  unsigned int override() const { return flags() & OVERRIDE; }
  void set_menu_window() { set_flag(MENU_WINDOW); }
  unsigned int menu_window() const { return flags() & MENU_WINDOW; }
  void set_tooltip_window() { set_flag(TOOLTIP_WINDOW); }
  unsigned int tooltip_window() const { return flags() & TOOLTIP_WINDOW; }
  void free_position() { clear_flag(FORCE_POSITION); }
  void force_position(int force) {
    if (force)
      set_flag(FORCE_POSITION);
    else
      clear_flag(FORCE_POSITION);
  }
  int force_position() const { return (flags() & FORCE_POSITION) ? 1 : 0; }
  void size_range(int minw_, int minh_, int maxw_ = 0, int maxh_ = 0, int dw_ = 0, int dh_ = 0, int aspect_ = 0) {
    minw = minw_;
    minh = minh_;
    maxw = maxw_;
    maxh = maxh_;
    dw = dw_;
    dh = dh_;
    aspect = aspect_;
    size_range_set = 1;
  }
  Fl_Cursor default_cursor_value() const { return cursor_default; }
  void default_cursor(Fl_Cursor c);
  void cursor(const Fl_RGB_Image* image, int hotx, int hoty);
  void cursor(Fl_Cursor c, Fl_Color, Fl_Color) { cursor(c); }
  void default_cursor(Fl_Cursor c, Fl_Color, Fl_Color) { default_cursor(c); }
  int decorated_w() { return w(); }
  int decorated_h() { return h(); }
};
