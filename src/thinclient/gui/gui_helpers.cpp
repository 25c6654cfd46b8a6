#include "gui_helpers.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <exception>

namespace {

// Byte length of the first n UTF-8 characters of s (all of s when shorter).
int prefix_bytes(const char* s, int len, int n) {
  int i = 0;
  for (int c = 0; c < n && i < len; c++) {
    int l = fl_utf8len1(s[i]);
    i += l;
  }
  return i > len ? len : i;
}

void widget_timer(void* w) { static_cast<Fl_Widget*>(w)->handle(FL_WIDGET_TIMER); }

}  // namespace

void gui::truncateString(adt::LongString& s, int n) {
  if (n < 0) {
    if (!s.IsEmpty()) s = "...";
    return;
  }
  int chars = fl_utf_nb_char((const unsigned char*)s.c_str(), s.Length());
  if (chars <= n + 1) return;
  adt::LongString out;
  out.Assign(s.c_str(), prefix_bytes(s.c_str(), s.Length(), n + 1));
  out += "...";
  s = out;
}

void gui::truncateStringByWidth(adt::LongString& src, adt::LongString& dst, int width) {
  dst = "";
  if (src.IsEmpty() || width < 0) return;
  const char* s = src.c_str();
  int len = src.Length();
  int fitted = 0, bytes = 0;
  while (bytes < len) {
    int next = bytes + fl_utf8len1(s[bytes]);
    if (next > len) next = len;
    if (fl_width(s, next) > width) break;
    bytes = next;
    fitted++;
  }
  dst.Assign(s, bytes);
  if (bytes < len && fitted > 3) truncateString(dst, fitted - 3);
}

void gui::add_timeout(Fl_Widget* w, double t) { Fl::add_timeout(t, widget_timer, w); }
void gui::repeat_timeout(Fl_Widget* w, double t) { Fl::repeat_timeout(t, widget_timer, w); }
void gui::remove_timeout(Fl_Widget* w) {
  // A null widget would match every argument of the shared callback.
  if (w) Fl::remove_timeout(widget_timer, w);
}

bool gui::is_state_key_event() {
  int k = Fl::event_key();
  return (k >= 0xFFE1 && k <= 0xFFE5) || (k >= 0xFFE7 && k <= 0xFFEA);
}

bool gui::is_modifier_key(bool alt, bool shift, bool ctrl) {
  return is_alt_key() == alt && is_shift_key() == shift && is_ctrl_key() == ctrl;
}

bool gui::is_alt_key() { return Fl::event_state() & FL_ALT; }
bool gui::is_shift_key() { return Fl::event_state() & FL_SHIFT; }
bool gui::is_ctrl_key() { return Fl::event_state() & FL_CTRL; }
bool gui::is_meta_key() { return Fl::event_state() & FL_META; }
bool gui::is_numlock_key() { return Fl::event_state() & FL_NUM_LOCK; }

bool gui::mod_key_state(unsigned required, unsigned forbidden) {
  unsigned state = (unsigned)Fl::event_state();
  return (state & required) == required && !(state & (forbidden & ~required));
}

gui::SafeWidgetPtr::SafeWidgetPtr() { Fl::watch_widget_pointer(_widget); }
gui::SafeWidgetPtr::~SafeWidgetPtr() { Fl::release_widget_pointer(_widget); }

void Fl_TempBounds::resize(int x, int y, int w, int h) {
  Fl_Group* parent = _widget.parent();
  _widget.parent(nullptr);
  struct Restore {
    Fl_Widget& w;
    Fl_Group* p;
    ~Restore() { w.parent(p); }
  } restore{_widget, parent};
  _widget.resize(x, y, w, h);
  if (_widget.layout_flags()) _widget.layout();
}

Fl_TempBounds::~Fl_TempBounds() {
  try {
    resize(_x, _y, _w, _h);
  } catch (...) {
    std::terminate();
  }
}
