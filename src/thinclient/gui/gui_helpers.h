// Small helpers of the widget layer: caption truncation, per-widget timers,
// modifier-key tests, self-clearing widget pointers and temporary bounds.
#pragma once

#include <FL/Fl_Widget.H>

#include "adt/adt_strings.h"

namespace gui {

// Keeps the first n + 1 characters and appends "..." when the text is longer.
void truncateString(adt::LongString& s, int n);
// The longest prefix of src that fits width in the current font, shortened
// with dots when src did not fit.
void truncateStringByWidth(adt::LongString& src, adt::LongString& dst, int width);

// Widget timers arrive at the widget as handle(FL_WIDGET_TIMER).
void add_timeout(Fl_Widget* w, double t);
void repeat_timeout(Fl_Widget* w, double t);
void remove_timeout(Fl_Widget* w);

bool is_state_key_event();
bool is_modifier_key(bool alt, bool shift, bool ctrl);
bool is_alt_key();
bool is_shift_key();
bool is_ctrl_key();
bool is_meta_key();
bool is_numlock_key();
bool mod_key_state(unsigned required, unsigned forbidden);

// A widget pointer that becomes null when its widget is deleted.
class SafeWidgetPtr {
  Fl_Widget* _widget = nullptr;

 public:
  SafeWidgetPtr();
  ~SafeWidgetPtr();
  SafeWidgetPtr(const SafeWidgetPtr&) = delete;
  SafeWidgetPtr& operator=(const SafeWidgetPtr&) = delete;
  SafeWidgetPtr& operator=(Fl_Widget* w) {
    _widget = w;
    return *this;
  }
  Fl_Widget* value() const { return _widget; }
};

}  // namespace gui

// Resizes a widget for a while without its parent noticing, and puts it back.
class Fl_TempBounds {
  Fl_Widget& _widget;
  int _x, _y, _w, _h;

 public:
  explicit Fl_TempBounds(Fl_Widget& w) : _widget(w), _x(w.x()), _y(w.y()), _w(w.w()), _h(w.h()) {}
  ~Fl_TempBounds();
  Fl_TempBounds(const Fl_TempBounds&) = delete;
  Fl_TempBounds& operator=(const Fl_TempBounds&) = delete;
  void resize(int x, int y, int w, int h);
};
