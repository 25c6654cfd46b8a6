#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <stdlib.h>

#include "fl_private.h"

Fl_Group* Fl_Group::current_ = nullptr;

Fl_Group* Fl_Group::current() { return current_; }
void Fl_Group::current(Fl_Group* g) { current_ = g; }
void Fl_Group::begin() { current_ = this; }
void Fl_Group::end() { current_ = parent(); }
void Fl_Group::forms_end() { end(); }

Fl_Group::Fl_Group(int X, int Y, int W, int H, const char* l) : Fl_Widget(X, Y, W, H, l) {
  align(FL_ALIGN_TOP);
  children_ = 0;
  array_ = nullptr;
  savedfocus_ = nullptr;
  resizable_ = this;
  sizes_ = nullptr;
  begin();
}

Fl_Group::~Fl_Group() {
  clear();
  if (current_ == this) end();
}

Fl_Widget* const* Fl_Group::array_ptr() const {
  return children_ <= 1 ? (Fl_Widget**)&array_ : array_;
}

Fl_Widget* const* Fl_Group::array() const { return array_ptr(); }

Fl_Widget* Fl_Group::child(int n) const {
  FL_ASSERT(n >= 0);
  FL_ASSERT(n < children_);
  return array_ptr()[n];
}

int Fl_Group::find(const Fl_Widget* o) const {
  Fl_Widget* const* a = array_ptr();
  int i;
  for (i = 0; i < children_; i++)
    if (*a++ == o) break;
  return i;
}

void Fl_Group::insert_(Fl_Widget& o, int index) {
  o.parent_ = this;
  if (children_ == 0) {
    array_ = (Fl_Widget**)&o;
  } else if (children_ == 1) {
    Fl_Widget* t = (Fl_Widget*)array_;
    array_ = (Fl_Widget**)malloc(2 * sizeof(Fl_Widget*));
    if (index) {
      array_[0] = t;
      array_[1] = &o;
    } else {
      array_[0] = &o;
      array_[1] = t;
    }
  } else {
    // The array doubles each time the count reaches a power of two.
    if (!(children_ & (children_ - 1))) array_ = (Fl_Widget**)realloc(array_, 2 * children_ * sizeof(Fl_Widget*));
    int j;
    for (j = children_; j > index; j--) array_[j] = array_[j - 1];
    array_[j] = &o;
  }
  children_++;
}

void Fl_Group::insert(Fl_Widget& o, int index) {
  if (o.parent()) {
    Fl_Group* g = o.parent();
    int n = g->find(o);
    if (g == this) {
      if (index > n) index--;
      if (index == n) return;
    }
    g->remove(n);
  }
  if (index < 0) index = 0;
  if (index > children_) index = children_;
  insert_(o, index);
  init_sizes();
}

void Fl_Group::add(Fl_Widget& o) { insert(o, children_); }

void Fl_Group::remove(int index) {
  if (index < 0 || index >= children_) return;
  Fl_Widget& o = *child(index);
  if (&o == savedfocus_) dispose_saved_focus(this, true);
  if (o.parent_ == this) o.parent_ = nullptr;
  children_--;
  if (children_ == 1) {
    Fl_Widget* t = array_[!index];
    free(array_);
    array_ = (Fl_Widget**)t;
  } else if (children_ > 1) {
    for (; index < children_; index++) array_[index] = array_[index + 1];
  }
  init_sizes();
}

void Fl_Group::remove(Fl_Widget& o) {
  if (!children_) return;
  int i = find(o);
  if (i < children_) remove(i);
}

void Fl_Group::clear() {
  dispose_saved_focus(this, true);
  savedfocus_ = nullptr;
  resizable_ = this;
  init_sizes();
  // The pushed widget moves to the group so that focus repair does not send
  // events to children about to die.
  Fl_Widget* pushed = Fl::pushed();
  if (contains(pushed)) pushed = this;
  Fl::pushed(this);
  while (children_) {
    int idx = children_ - 1;
    Fl_Widget* w = child(idx);
    if (w->parent() == this) {
      if (children_ > 2) {
        w->parent_ = nullptr;
        children_--;
      } else {
        remove(idx);
      }
      delete w;
    } else {
      remove(idx);
    }
  }
  if (pushed != this) Fl::pushed(pushed);
  else if (Fl::pushed() == this) Fl::pushed(nullptr);
}

int* Fl_Group::sizes() {
  if (!sizes_) {
    int* p = sizes_ = new int[4 * (children_ + 2)];
    p[0] = x();
    p[1] = w();
    p[2] = y();
    p[3] = h();
    p += 4;
    p[0] = x();
    p[1] = w();
    p[2] = y();
    p[3] = h();
    Fl_Widget* r = resizable();
    if (r && r != this) {
      int t = r->x();
      if (t > p[0]) p[0] = t;
      t += r->w();
      if (t < p[1]) p[1] = t;
      t = r->y();
      if (t > p[2]) p[2] = t;
      t += r->h();
      if (t < p[3]) p[3] = t;
    }
    p += 4;
    Fl_Widget* const* a = array_ptr();
    for (int i = children_; i--;) {
      Fl_Widget* o = *a++;
      *p++ = o->x();
      *p++ = o->x() + o->w();
      *p++ = o->y();
      *p++ = o->y() + o->h();
    }
  }
  return sizes_;
}

void Fl_Group::free_sizes() {
  delete[] sizes_;
  sizes_ = nullptr;
}

void Fl_Group::init_sizes() {
  free_sizes();
  relayout();
}

void Fl_Group::setSavedFocus(Fl_Widget* w) {
  if (w == savedfocus_) return;
  savedfocus_ = w;
  add_saved_focus_list(this, w);
}

void Fl_Group::layout() {
  Fl_Widget::layout();
  for (int i = 0; i < children(); i++) {
    Fl_Widget* o = child(i);
    if (o->visible() && o->layout_flags()) o->layout();
  }
}

void Fl_Group::resize(int X, int Y, int W, int H) {
  int dx = X - x();
  int dy = Y - y();
  Fl_Widget::resize(X, Y, W, H);
  // Children keep their sizes; the layout pass sizes them.
  if ((dx || dy) && type() < FL_WINDOW) {
    for (int i = 0; i < children_; i++) {
      Fl_Widget* o = child(i);
      o->resize(o->x() + dx, o->y() + dy, o->w(), o->h());
    }
  }
}

void Fl_Group::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) {
    draw_box();
    draw_label();
  }
  draw_children();
}

void Fl_Group::draw_children() {
  bool clip = clip_children();
  if (clip)
    fl_push_clip(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()),
                 h() - Fl::box_dh(box()));
  bool outside = false;
  for (int i = 0; i < children_; i++) {
    Fl_Widget& o = *child(i);
    if (!o.visible()) continue;
    draw_child(o);
    draw_outside_label(o);
    if (o.draws_outside()) outside = true;
  }
  if (outside) {
    for (int i = 0; i < children_; i++) {
      Fl_Widget& o = *child(i);
      if (o.visible() && o.draws_outside()) o.draw_outside();
    }
  }
  if (clip) fl_pop_clip();
}

void Fl_Group::draw_child(Fl_Widget& widget) const {
  if (widget.visible() && widget.type() < FL_WINDOW &&
      fl_not_clipped(widget.x(), widget.y(), widget.w(), widget.h())) {
    widget.clear_damage(FL_DAMAGE_ALL);
    widget.draw();
    widget.clear_damage();
  }
}

void Fl_Group::update_child(Fl_Widget& widget) const {
  if (widget.damage() && widget.visible() && widget.type() < FL_WINDOW &&
      fl_not_clipped(widget.x(), widget.y(), widget.w(), widget.h())) {
    widget.draw();
    widget.clear_damage();
  }
}

void Fl_Group::draw_outside_label(const Fl_Widget& widget) const {
  if (!widget.visible()) return;
  if (!(widget.align() & 15) || (widget.align() & FL_ALIGN_INSIDE)) return;
  Fl_Align a = widget.align();
  int X = widget.x();
  int Y = widget.y();
  int W = widget.w();
  int H = widget.h();
  int wx, wy;
  if (const_cast<Fl_Group*>(this)->as_window()) {
    wx = wy = 0;
  } else {
    wx = x();
    wy = y();
  }
  if ((a & 0x0f) == FL_ALIGN_LEFT_TOP) {
    a = (a & ~0x0fu) | FL_ALIGN_TOP_RIGHT;
    X = wx;
    W = widget.x() - X - 3;
  } else if ((a & 0x0f) == FL_ALIGN_LEFT_BOTTOM) {
    a = (a & ~0x0fu) | FL_ALIGN_BOTTOM_RIGHT;
    X = wx;
    W = widget.x() - X - 3;
  } else if ((a & 0x0f) == FL_ALIGN_RIGHT_TOP) {
    a = (a & ~0x0fu) | FL_ALIGN_TOP_LEFT;
    X = X + W + 3;
    W = wx + this->w() - X;
  } else if ((a & 0x0f) == FL_ALIGN_RIGHT_BOTTOM) {
    a = (a & ~0x0fu) | FL_ALIGN_BOTTOM_LEFT;
    X = X + W + 3;
    W = wx + this->w() - X;
  } else if (a & FL_ALIGN_TOP) {
    a ^= (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
    Y = wy;
    H = widget.y() - Y;
  } else if (a & FL_ALIGN_BOTTOM) {
    a ^= (FL_ALIGN_BOTTOM | FL_ALIGN_TOP);
    Y = Y + H;
    H = wy + h() - Y;
  } else if (a & FL_ALIGN_LEFT) {
    a ^= (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
    X = wx;
    W = widget.x() - X - 3;
  } else if (a & FL_ALIGN_RIGHT) {
    a ^= (FL_ALIGN_LEFT | FL_ALIGN_RIGHT);
    X = X + W + 3;
    W = wx + this->w() - X;
  }
  widget.draw_label(X, Y, W, H, a);
}

namespace {

// Delivers an event to a child, in a child window's own coordinates.
int send(Fl_Widget* o, int event) {
  if (o->type() < FL_WINDOW) return o->handle(event);
  switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG:
      event = o->contains(Fl::belowmouse()) ? FL_DND_DRAG : FL_DND_ENTER;
      break;
    default:
      break;
  }
  int save_x = Fl::e_x;
  Fl::e_x -= o->x();
  int save_y = Fl::e_y;
  Fl::e_y -= o->y();
  int ret = o->handle(event);
  Fl::e_y = save_y;
  Fl::e_x = save_x;
  switch (event) {
    case FL_ENTER:
    case FL_DND_ENTER:
      if (ret) Fl::belowmouse(o);
      break;
    default:
      break;
  }
  return ret;
}

// The key being handled as a navigation direction, or 0.
int navkey() {
  if (Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return 0;
  switch (Fl::event_key()) {
    case FL_Tab:
      return Fl::event_state(FL_SHIFT) ? FL_Left : FL_Right;
    case FL_Right:
      return FL_Right;
    case FL_Left:
      return FL_Left;
    case FL_Up:
      return FL_Up;
    case FL_Down:
      return FL_Down;
    default:
      return 0;
  }
}

}  // namespace

int Fl_Group::handle(int event) {
  Fl_Widget* o;
  int i;
  switch (event) {
    case FL_FOCUS: {
      uchar ef = event_flags();
      if (ef & GROUP_FOCUS_BUSY) return 0;
      event_flags(ef | GROUP_FOCUS_BUSY);
      struct Busy {
        Fl_Group* g;
        ~Busy() { g->event_flags(g->event_flags() & ~GROUP_FOCUS_BUSY); }
      } busy{this};
      switch (navkey()) {
        case FL_Left:
        case FL_Up:
          for (i = children(); i--;)
            if (i < children() && child(i)->take_focus()) return 1;
          return 0;
        case FL_Right:
        case FL_Down:
          for (i = 0; i < children(); i++)
            if (child(i)->take_focus()) return 1;
          return 0;
        default:
          if (savedfocus_ && savedfocus_ != this && savedfocus_->take_focus()) return 1;
          for (i = 0; i < children(); i++)
            if (child(i)->take_focus()) return 1;
          return 0;
      }
    }

    case FL_UNFOCUS:
      setSavedFocus(fl_oldfocus);
      return 0;

    case FL_KEYBOARD:
      return navigation(navkey());

    case FL_SHORTCUT:
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && Fl::event_inside(o) && send(o, FL_SHORTCUT)) return 1;
      }
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && !Fl::event_inside(o) && send(o, FL_SHORTCUT)) return 1;
      }
      if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) return navigation(FL_Down);
      return 0;

    case FL_ENTER:
    case FL_MOVE:
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->visible() && Fl::event_inside(o)) {
          if (o->contains(Fl::belowmouse())) return send(o, FL_MOVE);
          Fl::belowmouse(o);
          if (send(o, FL_ENTER)) return 1;
        }
      }
      Fl::belowmouse(this);
      return 1;

    case FL_DND_ENTER:
    case FL_DND_DRAG:
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && Fl::event_inside(o)) {
          if (o->contains(Fl::belowmouse())) return send(o, FL_DND_DRAG);
          if (send(o, FL_DND_ENTER)) {
            if (!o->contains(Fl::belowmouse())) Fl::belowmouse(o);
            return 1;
          }
        }
      }
      Fl::belowmouse(this);
      return 0;

    case FL_PUSH:
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && Fl::event_inside(o)) {
          Fl_Widget_Tracker wp(o);
          if (send(o, FL_PUSH)) {
            if (Fl::pushed() && wp.exists() && !o->contains(Fl::pushed())) Fl::pushed(o);
            return 1;
          }
        }
      }
      return 0;

    case FL_RELEASE:
    case FL_DRAG:
      o = Fl::pushed();
      if (o == this) return 0;
      if (o) {
        send(o, event);
      } else {
        for (i = children(); i--;) {
          if (i >= children()) continue;
          o = child(i);
          if (o->takesevents() && Fl::event_inside(o) && send(o, event)) return 1;
        }
      }
      return 0;

    case FL_MOUSEWHEEL:
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && Fl::event_inside(o) && send(o, FL_MOUSEWHEEL)) return 1;
      }
      for (i = children(); i--;) {
        if (i >= children()) continue;
        o = child(i);
        if (o->takesevents() && !Fl::event_inside(o) && send(o, FL_MOUSEWHEEL)) return 1;
      }
      return 0;

    case FL_DEACTIVATE:
    case FL_ACTIVATE:
      for (i = 0; i < children(); i++) {
        o = child(i);
        if (o->active()) o->handle(event);
      }
      return 1;

    case FL_SHOW:
    case FL_HIDE:
      for (i = 0; i < children(); i++) {
        o = child(i);
        if (event == FL_HIDE && o == Fl::focus()) {
          int old_event = Fl::e_number;
          o->handle(Fl::e_number = FL_UNFOCUS);
          Fl::e_number = old_event;
          Fl::focus(nullptr);
        }
        if (o->visible()) o->handle(event);
      }
      return 1;

    default: {
      int n = children();
      if (!n) return 0;
      i = 0;
      // The system's own events start at the first child, the others at the
      // child holding the focus.
      if (event < 100) {
        for (i = 0; i < n; i++)
          if (Fl::focus_ == child(i)) break;
        if (i >= n) i = 0;
      }
      int start = i;
      for (int j = start;;) {
        if (j < children() && child(j)->takesevents() && send(child(j), event)) return 1;
        j++;
        if (j >= children()) j = 0;
        if (j == start || children() == 0) break;
      }
      return 0;
    }
  }
}

int Fl_Group::navigation(int key) {
  if (children() <= 1) return 0;
  int i;
  for (i = 0;; i++) {
    if (i >= children_) return 0;
    if (child(i)->contains(Fl::focus())) break;
  }
  Fl_Widget* previous = child(i);
  int returns = 0;
  for (;;) {
    switch (key) {
      case FL_Right:
      case FL_Down:
        i++;
        if (i >= children_) {
          if (parent()) return 0;
          i = 0;
        }
        break;
      case FL_Left:
      case FL_Up:
        if (i)
          i--;
        else {
          if (parent()) return 0;
          i = children_ - 1;
        }
        break;
      default:
        return 0;
    }
    Fl_Widget* o = child(i);
    if (o == previous) {
      if (o->take_focus()) return 1;
      if (tab_stop()) return 0;
      if (contains(Fl::focus())) return 0;
      // One more round at most, so that a group that lost the focus cannot spin.
      if (++returns > 1) return 0;
      continue;
    }
    if (key == FL_Down || key == FL_Up) {
      if (o->x() >= previous->x() + previous->w() || o->x() + o->w() <= previous->x()) continue;
    }
    if (o->take_focus()) return 1;
  }
}
