#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

Fl_Widget_Tracker* Fl_Button::key_release_tracker = nullptr;

Fl_Button::Fl_Button(int X, int Y, int W, int H, const char* L) : Fl_Widget(X, Y, W, H, L) {
  box(FL_UP_BOX);
  down_box(FL_NO_BOX);
  value_ = oldval = 0;
  shortcut_ = 0;
  set_flag(SHORTCUT_LABEL);
}

int Fl_Button::value(int v) {
  v = v ? 1 : 0;
  oldval = (char)v;
  clear_changed();
  if (value_ == v) return 0;
  value_ = (char)v;
  if (box())
    redraw();
  else
    redraw_label();
  return 1;
}

void Fl_Button::setonly() {
  value(1);
  Fl_Group* g = parent();
  if (!g) return;
  Fl_Widget* const* a = g->array();
  for (int i = g->children(); i--;) {
    Fl_Widget* o = *a++;
    if (o != this && o->type() == FL_RADIO_BUTTON) ((Fl_Button*)o)->value(0);
  }
}

void Fl_Button::draw() {
  if (type() == FL_HIDDEN_BUTTON) return;
  Fl_Color col = value() ? selection_color() : color();
  draw_box(value() ? (down_box() ? down_box() : fl_down(box())) : box(), col);
  draw_backdrop();
  if (labeltype() == FL_NORMAL_LABEL && value()) {
    Fl_Color c = labelcolor();
    labelcolor(fl_contrast(c, col));
    draw_label();
    labelcolor(c);
  } else {
    draw_label();
  }
  if (Fl::focus() == this) draw_focus();
}

int Fl_Button::handle(int event) {
  int newval;
  switch (event) {
    case FL_ENTER:
    case FL_LEAVE:
      return 1;
    case FL_PUSH:
      if (Fl::option(Fl::OPTION_VISIBLE_FOCUS) && handle(FL_FOCUS)) Fl::focus(this);
      [[fallthrough]];
    case FL_DRAG:
      if (Fl::event_inside(this)) {
        newval = type() == FL_RADIO_BUTTON ? 1 : !oldval;
      } else {
        clear_changed();
        newval = oldval;
      }
      if (newval != value_) {
        value_ = (char)newval;
        set_changed();
        redraw();
        if (when() & FL_WHEN_CHANGED) do_callback();
      }
      return 1;
    case FL_RELEASE:
      if (value_ == oldval) {
        if (when() & FL_WHEN_NOT_CHANGED) do_callback();
        return 1;
      }
      set_changed();
      if (type() == FL_RADIO_BUTTON) {
        setonly();
      } else if (type() == FL_TOGGLE_BUTTON) {
        oldval = value_;
      } else {
        value(oldval);
        set_changed();
        if (when() & FL_WHEN_CHANGED) {
          Fl_Widget_Tracker wp(this);
          do_callback();
          if (wp.deleted()) return 1;
        }
      }
      if (when() & FL_WHEN_RELEASE) do_callback();
      return 1;
    case FL_SHORTCUT:
      if (!(shortcut() ? Fl::test_shortcut(shortcut()) : test_shortcut())) return 0;
      if (Fl::option(Fl::OPTION_VISIBLE_FOCUS) && handle(FL_FOCUS)) Fl::focus(this);
      break;
    case FL_FOCUS:
    case FL_UNFOCUS:
      if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS)) return 0;
      if (box() == FL_NO_BOX) {
        // Without a box the parent paints the background under the focus frame.
        int X = x() > 0 ? x() - 1 : 0;
        int Y = y() > 0 ? y() - 1 : 0;
        if (window()) window()->damage(FL_DAMAGE_ALL, X, Y, w() + 2, h() + 2);
      } else {
        redraw();
      }
      return 1;
    case FL_KEYBOARD:
      if (Fl::focus() == this && Fl::event_key() == ' ' &&
          !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META))) {
        set_changed();
        break;
      }
      return 0;
    default:
      return 0;
  }
  // Triggered from the keyboard: a shortcut or Space.
  Fl_Widget_Tracker wp(this);
  if (type() == FL_RADIO_BUTTON) {
    if (!value_) {
      setonly();
      if (when() & FL_WHEN_CHANGED) do_callback();
    }
  } else if (type() == FL_TOGGLE_BUTTON) {
    value(!value());
    if (when() & FL_WHEN_CHANGED) do_callback();
  } else if (type() == FL_NORMAL_BUTTON) {
    simulate_key_action();
  }
  if (wp.deleted()) return 1;
  if (when() & FL_WHEN_RELEASE) do_callback();
  return 1;
}

void Fl_Button::simulate_key_action() {
  if (key_release_tracker) {
    Fl::remove_timeout(key_release_timeout, key_release_tracker);
    key_release_timeout(key_release_tracker);
  }
  value(1);
  redraw();
  key_release_tracker = new Fl_Widget_Tracker(this);
  Fl::add_timeout(0.15, key_release_timeout, key_release_tracker);
}

void Fl_Button::key_release_timeout(void* d) {
  Fl_Widget_Tracker* wt = (Fl_Widget_Tracker*)d;
  if (!wt) return;
  if (wt == key_release_tracker) key_release_tracker = nullptr;
  if (Fl_Button* btn = (Fl_Button*)wt->widget()) {
    btn->value(0);
    btn->redraw();
  }
  delete wt;
}
