// The toolkit's static state and event router.
#pragma once

#include <FL/Enumerations.H>

class Fl_Widget;
class Fl_Window;
class Fl_Image;
struct Fl_Label;

typedef void (Fl_Label_Draw_F)(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align);
typedef void (Fl_Label_Measure_F)(const Fl_Label* label, int& width, int& height);
typedef void (Fl_Box_Draw_F)(int x, int y, int w, int h, Fl_Color color);
typedef void (*Fl_Timeout_Handler)(void* data);
typedef void (*Fl_Awake_Handler)(void* data);
typedef void (*Fl_Idle_Handler)(void* data);
typedef void (*Fl_Old_Idle_Handler)();
typedef void (*Fl_FD_Handler)(int fd, void* data);
typedef int (*Fl_Event_Handler)(int event);
typedef int (*Fl_System_Handler)(void* event, void* data);
typedef void (*Fl_Abort_Handler)(const char* format, ...);
typedef void (*Fl_Atclose_Handler)(Fl_Window* window, void* data);
typedef int (*Fl_Args_Handler)(int argc, char** argv, int& i);
typedef void (*Fl_Clipboard_Notify_Handler)(int source, void* data);

class Fl {
  Fl() = delete;

 public:
  // Event state, set by the SDL driver and read by widgets.
  static int e_number;
  static int e_x;
  static int e_y;
  static int e_x_root;
  static int e_y_root;
  static int e_dx;
  static int e_dy;
  static int e_state;
  static int e_clicks;
  static int e_is_click;
  static int e_keysym;
  static int e_original_keysym;
  static char* e_text;
  static int e_length;
  static void* e_clipboard_data;
  static const char* e_clipboard_type;
  static Fl_Event_Dispatch e_dispatch;

  // Routing state.
  static Fl_Widget* belowmouse_;
  static Fl_Widget* pushed_;
  static Fl_Widget* focus_;
  static Fl_Window* grab_;
  static Fl_Window* modal_;
  static Fl_Widget* selection_owner_;
  static int damage_;
  static int compose_state;
  static bool dnd_flag;
  static int scrollbar_size_;
  static bool has_sdl_drop_ev;

  // Scheme state (the scheme code fills it).
  static const char* scheme_;
  static Fl_Image* scheme_bg_;

  enum Fl_Option {
    OPTION_ARROW_FOCUS = 0,
    OPTION_VISIBLE_FOCUS,
    OPTION_DND_TEXT,
    OPTION_SHOW_TOOLTIPS,
    OPTION_FNFC_USES_GTK,
    OPTION_LAST
  };
  static bool option(Fl_Option opt);
  static void option(Fl_Option opt, bool val);

  static double version();
  static int api_version();
  static int abi_version();

  // Events.
  static int handle(int event, Fl_Window* window);
  static int handle_(int event, Fl_Window* window);
  static void event_dispatch(Fl_Event_Dispatch d) { e_dispatch = d; }
  static Fl_Event_Dispatch event_dispatch() { return e_dispatch; }

  static int event() { return e_number; }
  static int event_x() { return e_x; }
  static int event_y() { return e_y; }
  static int event_x_root() { return e_x_root; }
  static int event_y_root() { return e_y_root; }
  static int event_dx() { return e_dx; }
  static int event_dy() { return e_dy; }
  static void get_mouse(int& x, int& y);
  static int event_clicks() { return e_clicks; }
  static void event_clicks(int i) { e_clicks = i; }
  static int event_is_click() { return e_is_click; }
  static void event_is_click(int i) { e_is_click = i; }
  static int event_button() { return e_keysym - FL_Button; }
  static int event_state() { return e_state; }
  static int event_state(int mask) { return e_state & mask; }
  static int event_key() { return e_keysym; }
  static int event_original_key() { return e_original_keysym; }
  static int event_key(int key);
  static int get_key(int key);
  static const char* event_text() { return e_text; }
  static int event_length() { return e_length; }
  static int event_shift() { return e_state & FL_SHIFT; }
  static int event_ctrl() { return e_state & FL_CTRL; }
  static int event_command() { return e_state & FL_COMMAND; }
  static int event_alt() { return e_state & FL_ALT; }
  static int event_buttons() { return e_state & 0x7f000000; }
  static int event_button1() { return e_state & FL_BUTTON1; }
  static int event_button2() { return e_state & FL_BUTTON2; }
  static int event_button3() { return e_state & FL_BUTTON3; }
  static int event_inside(int x, int y, int w, int h);
  static int event_inside(const Fl_Widget* w);
  static int test_shortcut(unsigned shortcut);
  static int compose(int& del);
  static void compose_reset();

  static void focus(Fl_Widget* w);
  static Fl_Widget* focus() { return focus_; }
  static void belowmouse(Fl_Widget* w);
  static Fl_Widget* belowmouse() { return belowmouse_; }
  static void pushed(Fl_Widget* w);
  static Fl_Widget* pushed() { return pushed_; }
  static Fl_Window* grab() { return grab_; }
  static void grab(Fl_Window*) {}
  static Fl_Window* modal() { return modal_; }

  static void add_handler(Fl_Event_Handler h);
  static void remove_handler(Fl_Event_Handler h);
  static void add_system_handler(Fl_System_Handler h, void* data);
  static void remove_system_handler(Fl_System_Handler h);
  static void add_clipboard_notify(Fl_Clipboard_Notify_Handler h, void* data = nullptr);
  static void remove_clipboard_notify(Fl_Clipboard_Notify_Handler h);

  // Timers and idle checks.
  static void add_timeout(double t, Fl_Timeout_Handler cb, void* data = nullptr);
  static void repeat_timeout(double t, Fl_Timeout_Handler cb, void* data = nullptr);
  static int has_timeout(Fl_Timeout_Handler cb, void* data = nullptr);
  static void remove_timeout(Fl_Timeout_Handler cb, void* data = nullptr);
  static void add_check(Fl_Timeout_Handler cb, void* data = nullptr);
  static int has_check(Fl_Timeout_Handler cb, void* data = nullptr);
  static void remove_check(Fl_Timeout_Handler cb, void* data = nullptr);

  // Kept for the interface; the SDL driver's pump does the work.
  static double wait(double seconds);
  static int wait();
  static int check();
  static int run();
  static int ready();

  // Windows.
  static Fl_Window* first_window();
  static void first_window(Fl_Window* w);
  static Fl_Window* next_window(const Fl_Window* w);
  static void redraw();
  static void flush();
  static int damage() { return damage_; }
  static void damage(int d) { damage_ = d; }
  static void screen_work_area(int& X, int& Y, int& W, int& H, int mx, int my);
  static void screen_work_area(int& X, int& Y, int& W, int& H);
  static int w();
  static int h();
  static int x() { return 0; }
  static int y() { return 0; }
  static int screen_count() { return 1; }

  // Widget bookkeeping.
  static void delete_widget(Fl_Widget* w);
  static void do_widget_deletion();
  static void watch_widget_pointer(Fl_Widget*& w);
  static void release_widget_pointer(Fl_Widget*& w);
  static void clear_widget_pointer(const Fl_Widget* w);
  static Fl_Widget* readqueue();

  // Clipboard stubs: the system clipboard lives in the core layer.
  static void copy(const char* stuff, int len, int destination = 0);
  static void copy(const char* stuff, int len, int destination, const char* type);
  static void paste(Fl_Widget& receiver);
  static void paste(Fl_Widget& receiver, int source);
  static void paste(Fl_Widget& receiver, int source, const char* type);
  static void selection(Fl_Widget& owner, const char* text, int len);
  static Fl_Widget* selection_owner() { return selection_owner_; }
  static void selection_owner(Fl_Widget* w) { selection_owner_ = w; }
  static int dnd();

  // Colours and boxes (the box table and colour map belong to the theme code).
  static unsigned get_color(Fl_Color c);
  static void get_color(Fl_Color c, uchar& r, uchar& g, uchar& b);
  static void set_color(Fl_Color c, uchar r, uchar g, uchar b);
  static void set_color(Fl_Color c, unsigned rgb);
  static int box_dx(Fl_Boxtype t);
  static int box_dy(Fl_Boxtype t);
  static int box_dw(Fl_Boxtype t);
  static int box_dh(Fl_Boxtype t);
  static int draw_box_active();
  static Fl_Color box_color(Fl_Color c);
  static void set_box_color(Fl_Color c);
  static Fl_Box_Draw_F* get_boxtype(Fl_Boxtype t);
  static void set_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f, uchar dx, uchar dy, uchar dw, uchar dh);
  static void set_boxtype(Fl_Boxtype to, Fl_Boxtype from);

  static int scrollbar_size() { return scrollbar_size_; }
  static void scrollbar_size(int s) {
    if (s > 0) scrollbar_size_ = s;
  }
  static const char* scheme() { return scheme_; }
  static int scheme(const char* name);
  static int reload_scheme();
  // Case-insensitive, as the drawing variants of the classic widgets test it.
  static int is_scheme(const char* name);
  static void background(uchar r, uchar g, uchar b);
  static void foreground(uchar r, uchar g, uchar b);
  static void background2(uchar r, uchar g, uchar b);
  static void set_labeltype(Fl_Labeltype t, Fl_Label_Draw_F* f, Fl_Label_Measure_F* m);

  // Error reporting hooks; the defaults print to standard error and return.
  static void (*warning)(const char* format, ...);
  static void (*error)(const char* format, ...);
  static void (*fatal)(const char* format, ...);

  static void (*atclose)(Fl_Window* window, void* data);
  static void default_atclose(Fl_Window* window, void* data);
};

// Watches one widget; the pointer becomes null when the widget is deleted.
class Fl_Widget_Tracker {
  Fl_Widget* wp_;

 public:
  explicit Fl_Widget_Tracker(Fl_Widget* w);
  ~Fl_Widget_Tracker();
  Fl_Widget_Tracker(const Fl_Widget_Tracker&) = delete;
  Fl_Widget_Tracker& operator=(const Fl_Widget_Tracker&) = delete;
  Fl_Widget* widget() { return wp_; }
  int deleted() { return wp_ == nullptr; }
  int exists() { return wp_ != nullptr; }
};

void fl_internal_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f);

// Routing helpers of the dispatcher.
void fl_fix_focus();
void fl_throw_focus(Fl_Widget* w);
extern Fl_Window* fl_xfocus;
extern Fl_Window* fl_xmousewin;
extern Fl_Widget* fl_oldfocus;
