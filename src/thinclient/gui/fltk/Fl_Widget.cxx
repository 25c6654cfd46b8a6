#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fl_private.h"
#include "gui_helpers.h"
#include "gui_system.h"

int FL_NORMAL_SIZE = 10;

namespace {

// Ring of widgets whose default callback ran, read by Fl::readqueue().
constexpr int QUEUE_SIZE = 20;
Fl_Widget* obj_queue[QUEUE_SIZE];
int obj_head, obj_tail;

void cleanup_readqueue(Fl_Widget* w) {
  if (obj_tail == obj_head) return;
  int old_head = obj_head;
  int entry = obj_tail;
  obj_head = obj_tail;
  while (entry != old_head) {
    Fl_Widget* o = obj_queue[entry++];
    if (entry >= QUEUE_SIZE) entry = 0;
    if (o != w) {
      obj_queue[obj_head++] = o;
      if (obj_head >= QUEUE_SIZE) obj_head = 0;
    }
  }
}

struct SavedFocusRef {
  Fl_Group* owner;
  Fl_Widget* widget;
};
std::vector<SavedFocusRef>& savedFocusRefs() {
  static std::vector<SavedFocusRef> refs;
  return refs;
}

}  // namespace

Fl_Widget* Fl::readqueue() {
  if (obj_tail == obj_head) return nullptr;
  Fl_Widget* o = obj_queue[obj_tail++];
  if (obj_tail >= QUEUE_SIZE) obj_tail = 0;
  return o;
}

void Fl_Widget::default_callback(Fl_Widget* o, void*) {
  obj_queue[obj_head++] = o;
  if (obj_head >= QUEUE_SIZE) obj_head = 0;
  if (obj_head == obj_tail) {
    obj_tail++;
    if (obj_tail >= QUEUE_SIZE) obj_tail = 0;
  }
}

Fl_Widget::Fl_Widget(int X, int Y, int W, int H, const char* L) {
  parent_ = nullptr;
  callback_ = default_callback;
  user_data_ = nullptr;
  x_ = X;
  y_ = Y;
  w_ = W;
  h_ = H;
  label_.value = L;
  label_.image = nullptr;
  label_.deimage = nullptr;
  label_.font = FL_HELVETICA;
  label_.size = FL_NORMAL_SIZE;
  label_.color = FL_FOREGROUND_COLOR;
  label_.align_ = FL_ALIGN_CENTER;
  label_.type = FL_NORMAL_LABEL;
  flags_ = VISIBLE_FOCUS | TAB_STOP | 0x06000000;
  color_ = FL_GRAY;
  color2_ = FL_GRAY;
  type_ = 0;
  damage_ = 0;
  box_ = FL_NO_BOX;
  when_ = FL_WHEN_RELEASE;
  layout_flags_ = LAYOUT_ALL;
  for (short& v : layout_values_) v = 0;
  max_w_ = min_w_ = max_h_ = min_h_ = 0;
  initial_w_ = initial_h_ = -1;
  event_flags_ = 0;
  tooltip_ = nullptr;
  tooltip_html_ = 0;
  special_symbols_ = 0;
  layout_extra_ = 0;
  if (Fl_Group::current()) Fl_Group::current()->add(this);
  Fl_Display_Device::display_device();
}

Fl_Widget::~Fl_Widget() {
  Fl::clear_widget_pointer(this);
  // A widget timer still armed would deliver its event to freed memory.
  gui::remove_timeout(this);
  if (flags_ & COPIED_LABEL) free((void*)label_.value);
  if (flags_ & COPIED_TOOLTIP) free((void*)tooltip_);
  dispose_saved_focus(this, false);
  if (parent_) parent_->remove(this);
  parent_ = nullptr;
  fl_throw_focus(this);
  if (callback_ == default_callback) cleanup_readqueue(this);
  if (fl_oldfocus == this) fl_oldfocus = nullptr;
}

void Fl_Widget::get_size_constraints(int& minW, int& maxW, int& minH, int& maxH) {
  minW = min_w_;
  maxW = max_w_;
  minH = min_h_;
  maxH = max_h_;
}

void Fl_Widget::relayout(unsigned char reasons) {
  layout_flags_ |= reasons;
  for (Fl_Widget* p = parent_; p; p = p->parent_) p->layout_flags_ |= LAYOUT_CHILD;
  Fl::damage_ = 1;
}

void Fl_Widget::layout() {
  if (layout_flags_ & 0x0f) redraw();
  layout_flags_ = 0;
}

void Fl_Widget::tab_stop(bool on) {
  if (on)
    flags_ |= TAB_STOP;
  else
    flags_ &= ~TAB_STOP;
}

int Fl_Widget::handle(int) { return 0; }

void Fl_Widget::resize(int X, int Y, int W, int H) {
  if (max_w_ > 0 && W > max_w_) W = max_w_;
  if (min_w_ > 0 && W < min_w_) W = min_w_;
  if (max_h_ > 0 && H > max_h_) H = max_h_;
  if (min_h_ > 0 && H < min_h_) H = min_h_;
  unsigned char bits = 0;
  if (X != x_) bits |= LAYOUT_X;
  if (Y != y_) bits |= LAYOUT_Y;
  if (W != w_) bits |= LAYOUT_W;
  if (H != h_) bits |= LAYOUT_H;
  x_ = X;
  y_ = Y;
  w_ = W;
  h_ = H;
  if (!bits) return;
  if (parent_) {
    layout_flags_ |= bits;
    parent_->relayout(LAYOUT_ALL | LAYOUT_CHILD);
  } else {
    relayout(bits);
  }
}

int Fl_Widget::damage_resize(int X, int Y, int W, int H) {
  if (x() == X && y() == Y && w() == W && h() == H) return 0;
  resize(X, Y, W, H);
  redraw();
  return 1;
}

void Fl_Widget::show() {
  if (!(flags_ & INVISIBLE)) return;
  clear_flag(INVISIBLE);
  if (!visible_r()) return;
  redraw();
  redraw_label();
  relayout(LAYOUT_ALL);
  if (parent_) parent_->layout_flags_ = LAYOUT_ALL;
  handle(FL_SHOW);
  if (inside(Fl::focus())) Fl::focus()->take_focus();
}

void Fl_Widget::hide() {
  if (!visible_r()) {
    set_flag(INVISIBLE);
    return;
  }
  set_flag(INVISIBLE);
  relayout(LAYOUT_ALL);
  if (parent_) parent_->layout_flags_ = LAYOUT_ALL;
  for (Fl_Widget* p = parent(); p; p = p->parent()) {
    if (p->box() || !p->parent()) {
      p->redraw();
      break;
    }
  }
  handle(FL_HIDE);
  fl_throw_focus(this);
}

void Fl_Widget::activate() {
  if (active()) return;
  clear_flag(INACTIVE);
  if (active_r()) {
    redraw();
    redraw_label();
    handle(FL_ACTIVATE);
    if (inside(Fl::focus())) Fl::focus()->take_focus();
  }
}

void Fl_Widget::deactivate() {
  if (active_r()) {
    set_flag(INACTIVE);
    redraw();
    redraw_label();
    handle(FL_DEACTIVATE);
    fl_throw_focus(this);
  } else {
    set_flag(INACTIVE);
  }
}

int Fl_Widget::active_r() const {
  for (const Fl_Widget* o = this; o; o = o->parent())
    if (!o->active()) return 0;
  return 1;
}

int Fl_Widget::visible_r() const {
  for (const Fl_Widget* o = this; o; o = o->parent())
    if (!o->visible()) return 0;
  return 1;
}

int Fl_Widget::takesevents_r() const {
  for (const Fl_Widget* o = this; o; o = o->parent())
    if (!o->takesevents()) return 0;
  return 1;
}

bool Fl_Widget::canTakesKeyEvents() const {
  if (output()) return false;
  for (const Fl_Widget* o = this; o; o = o->parent())
    if (o->flags_ & (INACTIVE | INVISIBLE)) return false;
  return true;
}

int Fl_Widget::contains(const Fl_Widget* o) const {
  for (; o; o = o->parent_)
    if (o == this) return 1;
  return 0;
}

int Fl_Widget::take_focus() {
  if (Fl::event_key() == FL_Tab && !tab_stop()) return 0;
  if (!takesevents()) return 0;
  if (!visible_focus()) return 0;
  if (!handle(FL_FOCUS)) return 0;
  if (contains(Fl::focus())) return 1;
  Fl::focus(this);
  return 1;
}

void Fl_Widget::label(const char* a) {
  if (flags_ & COPIED_LABEL) {
    if (label_.value == a) return;
    free((void*)label_.value);
    clear_flag(COPIED_LABEL);
  }
  label_.value = a;
  redraw_label();
}

void Fl_Widget::copy_label(const char* a) {
  if ((flags_ & COPIED_LABEL) && label_.value == a) return;
  if (a) {
    label(strdup(a));
    set_flag(COPIED_LABEL);
  } else {
    label(nullptr);
  }
}

void Fl_Widget::redraw_label() {}

void Fl_Widget::do_callback(Fl_Widget* o, void* arg) {
  if (!callback_) return;
  Fl_Widget_Tracker wp(this);
  callback_(o, arg);
  if (wp.deleted()) return;
  if (callback_ != default_callback) clear_changed();
}

void Fl_Widget::add_saved_focus_list(Fl_Group* owner, Fl_Widget* w) {
  FL_ASSERT(owner);
  if (!w) {
    dispose_saved_focus(owner, true);
    return;
  }
  for (SavedFocusRef& r : savedFocusRefs()) {
    if (r.owner == owner) {
      r.widget = w;
      return;
    }
  }
  savedFocusRefs().push_back({owner, w});
}

void Fl_Widget::dispose_saved_focus(Fl_Widget* w, bool ownerOnly) {
  if (!w) return;
  std::vector<SavedFocusRef>& refs = savedFocusRefs();
  bool again = true;
  while (again) {
    again = false;
    for (size_t i = 0; i < refs.size(); i++) {
      SavedFocusRef r = refs[i];
      if (r.owner == w) {
        refs.erase(refs.begin() + (long)i);
        if (ownerOnly) r.owner->clearSavedFocus();
        again = true;
        break;
      }
      if (!ownerOnly && r.widget == w) {
        refs.erase(refs.begin() + (long)i);
        r.owner->clearSavedFocus();
        again = true;
        break;
      }
    }
  }
}

void Fl_Widget::draw_focus(Fl_Boxtype B, int X, int Y, int W, int H) const {
  if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS)) return;
  switch (B) {
    case FL_DOWN_BOX:
    case FL_DOWN_FRAME:
    case FL_THIN_DOWN_BOX:
    case FL_THIN_DOWN_FRAME:
      X++;
      Y++;
      break;
    default:
      break;
  }
  fl_color(fl_contrast(FL_BLACK, color()));
  X += Fl::box_dx(B);
  Y += Fl::box_dy(B);
  W -= Fl::box_dw(B) + 2;
  H -= Fl::box_dh(B) + 2;
  int i = 1;
  for (int xx = 0; xx < W; xx++, i++)
    if (i & 1) fl_point(X + xx, Y);
  for (int yy = 0; yy < H; yy++, i++)
    if (i & 1) fl_point(X + W, Y + yy);
  for (int xx = W; xx > 0; xx--, i++)
    if (i & 1) fl_point(X + xx, Y + H);
  for (int yy = H; yy > 0; yy--, i++)
    if (i & 1) fl_point(X, Y + yy);
}

void Fl_Widget::draw_dragging(int dx, int dy, int alpha) {
  gui::TempGlobalAlpha scope(alpha);
  damage_ = FL_DAMAGE_ALL;
  int ox = x_, oy = y_;
  x_ += dx;
  y_ += dy;
  struct Restore {
    Fl_Widget* w;
    int x, y;
    ~Restore() {
      w->x_ = x;
      w->y_ = y;
    }
  } restore{this, ox, oy};
  draw();
}

Fl_Widget_Tracker::Fl_Widget_Tracker(Fl_Widget* wi) {
  wp_ = wi;
  Fl::watch_widget_pointer(wp_);
}

Fl_Widget_Tracker::~Fl_Widget_Tracker() { Fl::release_widget_pointer(wp_); }
