#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <ctype.h>

#include <algorithm>
#include <vector>

#include "fl_private.h"

int Fl::e_number;
int Fl::e_x;
int Fl::e_y;
int Fl::e_x_root;
int Fl::e_y_root;
int Fl::e_dx;
int Fl::e_dy;
int Fl::e_state;
int Fl::e_clicks;
int Fl::e_is_click;
int Fl::e_keysym;
int Fl::e_original_keysym;
static char empty_event_text[1];
char* Fl::e_text = empty_event_text;
int Fl::e_length;
void* Fl::e_clipboard_data;
const char* Fl::e_clipboard_type = "";
Fl_Event_Dispatch Fl::e_dispatch;
Fl_Widget* Fl::belowmouse_;
Fl_Widget* Fl::pushed_;
Fl_Widget* Fl::focus_;
Fl_Window* Fl::grab_;
Fl_Window* Fl::modal_;
Fl_Widget* Fl::selection_owner_;
int Fl::damage_;
int Fl::compose_state;
bool Fl::dnd_flag;
int Fl::scrollbar_size_ = 16;
bool Fl::has_sdl_drop_ev;
const char* Fl::scheme_;
Fl_Image* Fl::scheme_bg_;

Fl_Window* fl_xfocus;
Fl_Window* fl_xmousewin;
Fl_Widget* fl_oldfocus;

namespace {

void tooltip_nothing(Fl_Widget*) {}
int tooltip_none(Fl_Widget*) { return 0; }

}  // namespace

void (*Fl_Tooltip::enter)(Fl_Widget*) = tooltip_nothing;
void (*Fl_Tooltip::exit)(Fl_Widget*) = tooltip_nothing;
int (*Fl_Tooltip::has_tooltip)(Fl_Widget*) = tooltip_none;

double Fl::version() { return FL_VERSION; }
int Fl::api_version() { return FL_API_VERSION; }
int Fl::abi_version() { return FL_ABI_VERSION; }

// Options. The preference store keeps nothing, so the defaults hold until
// code sets a value.
namespace {
bool options_read = false;
bool options_[Fl::OPTION_LAST];

const char* const option_names[Fl::OPTION_LAST] = {"ArrowFocus", "VisibleFocus", "DNDText", "ShowTooltips",
                                                    "FNFCUsesGTK"};
const int option_defaults[Fl::OPTION_LAST] = {0, 1, 1, 1, 1};

// The system root gives the values and the user root may override them.
void read_options() {
  if (options_read) return;
  options_read = true;
  {
    Fl_Preferences prefs(Fl_Preferences::SYSTEM, "fltk.org", "fltk");
    Fl_Preferences opt(prefs, "options");
    for (int i = 0; i < Fl::OPTION_LAST; i++) {
      int v;
      opt.get(option_names[i], v, option_defaults[i]);
      options_[i] = v != 0;
    }
  }
  {
    Fl_Preferences prefs(Fl_Preferences::USER, "fltk.org", "fltk");
    Fl_Preferences opt(prefs, "options");
    for (int i = 0; i < Fl::OPTION_LAST; i++) {
      int v;
      opt.get(option_names[i], v, -1);
      if (v >= 0) options_[i] = v != 0;
    }
  }
}
}  // namespace

bool Fl::option(Fl_Option opt) {
  if ((int)opt < 0 || opt >= OPTION_LAST) return false;
  read_options();
  return options_[opt];
}

void Fl::option(Fl_Option opt, bool val) {
  if ((int)opt < 0 || opt >= OPTION_LAST) return;
  read_options();
  options_[opt] = val;
}

// Event state helpers.

int Fl::event_inside(int xx, int yy, int ww, int hh) {
  int mx = e_x - xx;
  int my = e_y - yy;
  return mx >= 0 && mx < ww && my >= 0 && my < hh;
}

int Fl::event_inside(const Fl_Widget* o) {
  int mx = e_x - o->x();
  int my = e_y - o->y();
  return mx >= 0 && mx < o->w() && my >= 0 && my < o->h();
}

int Fl::event_key(int k) { return e_keysym == k; }
int Fl::get_key(int k) { return e_keysym == k; }

// Event handlers.

namespace {

struct handler_link {
  int (*handle)(int);
  handler_link* next;
};
handler_link* handlers = nullptr;

struct system_handler_link {
  Fl_System_Handler handle;
  void* data;
  system_handler_link* next;
};
system_handler_link* sys_handlers = nullptr;

struct Clipboard_Notify {
  Fl_Clipboard_Notify_Handler handler;
  void* data;
  Clipboard_Notify* next;
};
Clipboard_Notify* clip_notify_list = nullptr;

int send_handlers(int e) {
  for (const handler_link* hl = handlers; hl; hl = hl->next)
    if (hl->handle(e)) return 1;
  return 0;
}

}  // namespace

void Fl::add_handler(Fl_Event_Handler ha) {
  handler_link* l = new handler_link;
  l->handle = ha;
  l->next = handlers;
  handlers = l;
}

void Fl::remove_handler(Fl_Event_Handler ha) {
  handler_link *l, *p;
  for (l = handlers, p = nullptr; l && l->handle != ha; p = l, l = l->next) {
  }
  if (l) {
    if (p)
      p->next = l->next;
    else
      handlers = l->next;
    delete l;
  }
}

void Fl::add_system_handler(Fl_System_Handler ha, void* data) {
  system_handler_link* l = new system_handler_link;
  l->handle = ha;
  l->data = data;
  l->next = sys_handlers;
  sys_handlers = l;
}

void Fl::remove_system_handler(Fl_System_Handler ha) {
  system_handler_link *l, *p;
  for (l = sys_handlers, p = nullptr; l && l->handle != ha; p = l, l = l->next) {
  }
  if (l) {
    if (p)
      p->next = l->next;
    else
      sys_handlers = l->next;
    delete l;
  }
}

int fl_send_system_handlers(void* e) {
  for (const system_handler_link* hl = sys_handlers; hl; hl = hl->next)
    if (hl->handle(e, hl->data)) return 1;
  return 0;
}

void Fl::add_clipboard_notify(Fl_Clipboard_Notify_Handler h, void* data) {
  remove_clipboard_notify(h);
  Clipboard_Notify* node = new Clipboard_Notify;
  node->handler = h;
  node->data = data;
  node->next = clip_notify_list;
  clip_notify_list = node;
}

void Fl::remove_clipboard_notify(Fl_Clipboard_Notify_Handler h) {
  for (Clipboard_Notify** prev = &clip_notify_list; *prev; prev = &(*prev)->next) {
    if ((*prev)->handler == h) {
      Clipboard_Notify* node = *prev;
      *prev = node->next;
      delete node;
      return;
    }
  }
}

void fl_trigger_clipboard_notify(int source) {
  for (Clipboard_Notify* node = clip_notify_list; node;) {
    Clipboard_Notify* next = node->next;
    node->handler(source, node->data);
    node = next;
  }
}

// Focus, pointer and push tracking.

void Fl::focus(Fl_Widget* o) {
  if (o && !o->visible_focus()) return;
  if (grab()) return;
  Fl_Widget* p = focus_;
  if (o == p) return;
  Fl::compose_reset();
  focus_ = o;
  if (o) {
    Fl_Window* win = nullptr;
    Fl_Window* w1 = o->as_window();
    if (!w1) w1 = o->window();
    while (w1) {
      win = w1;
      w1 = win->window();
    }
    if (win) fl_xfocus = win;
  }
  fl_oldfocus = nullptr;
  int old_event = e_number;
  e_number = FL_UNFOCUS;
  for (; p; p = p->parent()) {
    p->handle(FL_UNFOCUS);
    fl_oldfocus = p;
  }
  e_number = old_event;
}

void Fl::belowmouse(Fl_Widget* o) {
  if (grab()) return;
  Fl_Widget* p = belowmouse_;
  if (o == p) return;
  belowmouse_ = o;
  int old_event = e_number;
  e_number = dnd_flag ? FL_DND_LEAVE : FL_LEAVE;
  for (; p && !p->contains(o); p = p->parent()) p->handle(e_number);
  e_number = old_event;
}

void Fl::pushed(Fl_Widget* o) { pushed_ = o; }

void fl_fix_focus() {
  if (Fl::grab()) return;
  Fl_Widget* w = fl_xfocus;
  if (w) {
    int saved = Fl::e_keysym;
    if (Fl::e_keysym < (FL_Button + FL_LEFT_MOUSE) || Fl::e_keysym > (FL_Button + FL_RIGHT_MOUSE))
      Fl::e_keysym = 0;
    while (w->parent()) w = w->parent();
    if (Fl::modal()) w = Fl::modal();
    if (!w->contains(Fl::focus()))
      if (!w->take_focus()) Fl::focus(w);
    Fl::e_keysym = saved;
  } else {
    Fl::focus(nullptr);
  }
  if (!Fl::pushed()) {
    w = fl_xmousewin;
    if (w) {
      if (Fl::modal()) w = Fl::modal();
      if (!w->contains(Fl::belowmouse())) {
        int old_event = Fl::e_number;
        w->handle(Fl::e_number = FL_ENTER);
        Fl::e_number = old_event;
        if (!w->contains(Fl::belowmouse())) Fl::belowmouse(w);
      } else {
        Fl::e_x = Fl::e_x_root - fl_xmousewin->x();
        Fl::e_y = Fl::e_y_root - fl_xmousewin->y();
        int old_event = Fl::e_number;
        w->handle(Fl::e_number = FL_MOVE);
        Fl::e_number = old_event;
      }
    } else {
      Fl::belowmouse(nullptr);
      Fl_Tooltip::enter(nullptr);
    }
  }
}

void fl_throw_focus(Fl_Widget* o) {
  if (o->contains(Fl::pushed())) Fl::pushed_ = nullptr;
  if (o->contains(Fl::belowmouse())) Fl::belowmouse_ = nullptr;
  if (o->contains(Fl::focus())) Fl::focus_ = nullptr;
  if (o == fl_xfocus) fl_xfocus = nullptr;
  if (o == Fl_Tooltip::current()) Fl_Tooltip::current(nullptr);
  if (o == fl_xmousewin) fl_xmousewin = nullptr;
  Fl_Tooltip::exit(o);
  fl_fix_focus();
}

// Routing.

namespace {

// Delivers one event in the receiver's window coordinates.
int send_event(int event, Fl_Widget* to, Fl_Window* window) {
  int dx, dy;
  int old_event = Fl::e_number;
  if (window) {
    dx = window->x();
    dy = window->y();
  } else {
    dx = dy = 0;
  }
  for (const Fl_Widget* w = to; w; w = w->parent())
    if (w->type() >= FL_WINDOW) {
      dx -= w->x();
      dy -= w->y();
    }
  int save_x = Fl::e_x;
  Fl::e_x += dx;
  int save_y = Fl::e_y;
  Fl::e_y += dy;
  struct Restore {
    int e, x, y;
    ~Restore() {
      Fl::e_number = e;
      Fl::e_x = x;
      Fl::e_y = y;
    }
  } restore{old_event, save_x, save_y};
  return to->handle(Fl::e_number = event);
}

// The deepest widget from o upward that is active with all its ancestors.
Fl_Widget* find_active(Fl_Widget* o) {
  Fl_Widget* found = o;
  for (; o; o = o->parent())
    if (!o->active()) found = o->parent();
  return found;
}

}  // namespace

int Fl::handle(int e, Fl_Window* window) {
  if (e_dispatch) return e_dispatch(e, window);
  return handle_(e, window);
}

int Fl::handle_(int e, Fl_Window* window) {
  e_number = e;
  Fl_Widget* wi = window;
  switch (e) {
    case FL_CLOSE:
      if (!wi) return 0;
      wi->do_callback();
      return 1;

    case FL_SHOW:
      if (wi) wi->Fl_Widget::show();
      return 1;

    case FL_HIDE:
      if (wi) wi->Fl_Widget::hide();
      return 1;

    case FL_PUSH:
      if (pushed_) pushed_->handle_outside(FL_PUSH);
      if (!wi) return 0;
      pushed_ = wi;
      Fl_Tooltip::current(wi);
      if (send_event(e, wi, window)) return 1;
      window->show();
      return 1;

    case FL_DND_ENTER:
    case FL_DND_DRAG:
      dnd_flag = true;
      break;

    case FL_DND_LEAVE:
      dnd_flag = true;
      belowmouse(nullptr);
      dnd_flag = false;
      return 1;

    case FL_DND_RELEASE:
      wi = belowmouse();
      break;

    case FL_MOVE:
    case FL_DRAG: {
      fl_xmousewin = window;
      if (pushed()) {
        wi = pushed();
        e_number = e = FL_DRAG;
        break;
      }
      Fl_Widget* pbm = belowmouse();
      int ret = wi && send_event(e, wi, window);
      if (pbm != belowmouse()) Fl_Tooltip::enter(belowmouse());
      return ret;
    }

    case FL_RELEASE: {
      if (pushed()) {
        wi = pushed();
        pushed_ = nullptr;
      }
      int r = wi ? send_event(e, wi, window) : 0;
      fl_fix_focus();
      return r;
    }

    case FL_UNFOCUS:
      window = nullptr;
      [[fallthrough]];
    case FL_FOCUS:
      fl_xfocus = window;
      fl_fix_focus();
      return 1;

    case FL_KEYUP:
      for (wi = focus(); wi; wi = wi->parent())
        if (send_event(FL_KEYUP, wi, window)) return 1;
      return 0;

    case FL_KEYBOARD: {
      Fl_Tooltip::enter(nullptr);
      fl_xfocus = window;
      Fl_Widget* f = focus();
      if (f) {
        if (f->keyboard_only()) {
          if (f->canTakesKeyEvents() && send_event(FL_KEYBOARD, f, window)) return 1;
        } else if (f->takesevents_r()) {
          for (wi = f; wi; wi = wi->parent())
            if (send_event(FL_KEYBOARD, wi, window)) return 1;
        }
      }
      if (handle(FL_SHORTCUT, window)) return 1;
      unsigned char* c = (unsigned char*)e_text;
      if (!c || !isalpha(*c) || *c >= 0x80) return 0;
      *c = isupper(*c) ? (unsigned char)tolower(*c) : (unsigned char)toupper(*c);
      e_number = e = FL_SHORTCUT;
    }
      [[fallthrough]];
    case FL_SHORTCUT: {
      wi = find_active(belowmouse());
      if (!wi) {
        wi = window;
      } else if (wi->window() != first_window() && first_window()) {
        if (send_event(FL_SHORTCUT, first_window(), first_window())) return 1;
      }
      for (; wi; wi = wi->parent())
        if (send_event(FL_SHORTCUT, wi, wi->window())) return 1;
      if (send_handlers(FL_SHORTCUT)) return 1;
      if (event_key() == FL_Escape && window) {
        window->do_callback();
        return 1;
      }
      return 0;
    }

    case FL_ENTER:
      fl_xmousewin = window;
      fl_fix_focus();
      Fl_Tooltip::enter(belowmouse());
      return 1;

    case FL_LEAVE:
      if (!pushed_) {
        belowmouse(nullptr);
        Fl_Tooltip::enter(nullptr);
      }
      if (window == fl_xmousewin) {
        fl_xmousewin = nullptr;
        fl_fix_focus();
      }
      return 1;

    case FL_MOUSEWHEEL:
      fl_xfocus = window;
      if (window && send_event(FL_MOUSEWHEEL, window, window)) return 1;
      break;

    default:
      break;
  }
  if (wi && send_event(e, wi, window)) {
    dnd_flag = false;
    return 1;
  }
  dnd_flag = false;
  return send_handlers(e);
}

// Watched widget pointers.

namespace {
std::vector<Fl_Widget**>& widget_watch() {
  static std::vector<Fl_Widget**> v;
  return v;
}
std::vector<Fl_Widget*>& dwidgets() {
  static std::vector<Fl_Widget*> v;
  return v;
}
}  // namespace

void Fl::watch_widget_pointer(Fl_Widget*& w) {
  std::vector<Fl_Widget**>& v = widget_watch();
  Fl_Widget** wp = &w;
  if (std::find(v.begin(), v.end(), wp) != v.end()) return;
  if (v.size() == v.capacity()) v.reserve(v.size() + 8);
  v.push_back(wp);
}

void Fl::release_widget_pointer(Fl_Widget*& w) {
  std::vector<Fl_Widget**>& v = widget_watch();
  Fl_Widget** wp = &w;
  v.erase(std::remove(v.begin(), v.end(), wp), v.end());
}

void Fl::clear_widget_pointer(const Fl_Widget* w) {
  if (!w) return;
  for (Fl_Widget** wp : widget_watch())
    if (wp && *wp == w) *wp = nullptr;
}

void Fl::delete_widget(Fl_Widget* wi) {
  if (!wi) return;
  if (wi->visible_r()) wi->hide();
  Fl_Window* win = wi->as_window();
  if (win && win->shown()) win->hide();
  std::vector<Fl_Widget*>& v = dwidgets();
  if (std::find(v.begin(), v.end(), wi) != v.end()) return;
  if (v.size() == v.capacity()) v.reserve(v.size() + 10);
  v.push_back(wi);
}

void Fl::do_widget_deletion() {
  std::vector<Fl_Widget*>& v = dwidgets();
  while (!v.empty()) {
    Fl_Widget* w = v.front();
    v.erase(v.begin());
    delete w;
  }
}

// The SDL driver's pump does the waiting; these keep the toolkit's interface.

double Fl::wait(double) {
  do_widget_deletion();
  return first_window() ? 1 : 0;
}

int Fl::wait() {
  do_widget_deletion();
  return first_window() != nullptr;
}

int Fl::check() {
  do_widget_deletion();
  return first_window() != nullptr;
}

// The pump belongs to the caller's loop, so one pass is all that can be done
// here without spinning forever.
int Fl::run() {
  wait();
  return 0;
}

int Fl::ready() { return 0; }

// Clipboard stubs: the system's clipboard lives in the core layer.

void Fl::copy(const char*, int, int) {
  fl_internal::log(fl_internal::LOG_DEBUG, " -- Fl::copy не должен вызываться в новой реализации clipboard-а -- ");
}

void Fl::copy(const char* stuff, int len, int destination, const char*) { copy(stuff, len, destination); }

void Fl::paste(Fl_Widget& receiver) { paste(receiver, 0); }

void Fl::paste(Fl_Widget&, int) {
  fl_internal::log(fl_internal::LOG_DEBUG, " -- Fl::paste не должен вызываться в новой реализации clipboard-а -- ");
}

void Fl::paste(Fl_Widget& receiver, int source, const char*) { paste(receiver, source); }

void Fl::selection(Fl_Widget& owner, const char* text, int len) {
  selection_owner_ = &owner;
  copy(text, len, 0, "text/plain");
}

int Fl::dnd() { return 0; }
