// The text input widget: drawing in the theme, events and key bindings.
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <string.h>

#include "core/ProxyClipboard.h"
#include "sdl_input.h"
#include "gui_widget_services.h"
#include "theme_vars.h"

namespace {

bool is_set(Fl_Color c) { return c != FL_NO_COLOR; }

// Box types that are drawn as given and get no focus frame.
bool frameless(Fl_Boxtype b) { return b == 0 || b == 1 || b == 6 || b == 7 || b == 64 || b == 65; }

}  // namespace

Fl_Input::Fl_Input(int X, int Y, int W, int H, const char* l)
    : Fl_Input_(X, Y, W, H, l),
      editColor_(theme::editColor),
      edgeColor_(theme::editEdgeColor),
      hoverEdgeColor_(theme::editHoverEdgeColor),
      focusEdgeColor_(theme::editFocusEdgeColor),
      disabledColor_(FL_NO_COLOR),
      readOnlyColor_(FL_NO_COLOR) {}

void Fl_Input::layout() { Fl_Widget::layout(); }

bool Fl_Input::useVirtualKeyboard() { return gui::widgetServices().useVirtualKeyboard() && !readonly(); }

void Fl_Input::showVirtualKeyboard() {
  if (useVirtualKeyboard()) gui::widgetServices().virtualKeyboardForm(this, Fl::event_x() - 20, Fl::event_y() + 10);
}

bool Fl_Input::canCopyText() { return position() != mark(); }

adt::LongString Fl_Input::copyingText() {
  adt::LongString out;
  if (position() == mark() || input_type() == FL_SECRET_INPUT) return out;
  int b = position() < mark() ? position() : mark();
  int e = position() < mark() ? mark() : position();
  out.Assign(value() + b, e - b);
  return out;
}

void Fl_Input::copyAllFormats() { copy(1); }

void Fl_Input::draw_focus_ex(Fl_Boxtype, int X, int Y, int W, int H) const {
  if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS) || !Fl::scheme() || strcmp(Fl::scheme(), "velt_theme")) return;
  Fl_Color c;
  if (hover_ && is_set(hoverEdgeColor_))
    c = hoverEdgeColor_;
  else if (is_set(focusEdgeColor_))
    c = focusEdgeColor_;
  else
    c = fl_color_average(FL_SELECTION_COLOR, FL_BLACK, 0.8f);
  fl_color(c);
  fl_rect(X, Y, W, H);
}

void Fl_Input::draw() {
  if (input_type() == FL_HIDDEN_INPUT) return;
  Fl_Boxtype b = box();
  bool plain = frameless(b);
  if (!plain && type() != FL_NORMAL_OUTPUT) b = (Fl_Boxtype)(isHover() ? _FL_VELT_HOVER_BORDER_BOX : _FL_VELT_BORDER_BOX);
  if (damage() & FL_DAMAGE_ALL) {
    bool active = active_r();
    if (!active && is_set(disabledColor_)) {
      draw_box(b, disabledColor_, true);
    } else if (active && readonly() && is_set(readOnlyColor_)) {
      draw_box(b, readOnlyColor_);
    } else {
      Fl_Color edge = FL_NO_COLOR;
      if (b > 1) edge = isHover() ? hoverEdgeColor_ : edgeColor_;
      if (is_set(edge)) {
        fl_color(active ? edge : fl_inactive(edge));
        fl_rect(x(), y(), w(), h());
        fl_color(active ? color() : fl_inactive(color()));
        fl_rectf(x() + 1, y() + 1, w() - 2, h() - 2);
      } else {
        draw_box(b, color());
      }
    }
  }
  drawtext(x() + marginLeft(), y() + marginTop(), w() - marginLeft() - marginRight(),
           h() - marginTop() - marginBottom());
  if (!plain && (Fl::focus() == this || isPopup())) draw_focus_ex(b, x(), y(), w(), h());
}

int Fl_Input::shift_position(int p) { return position(p, Fl::event_state(FL_SHIFT) ? mark() : p); }

int Fl_Input::shift_up_down_position(int p) { return up_down_position(p, Fl::event_state(FL_SHIFT)); }

int Fl_Input::kf_lines_up(int repeat_num) {
  int i = position();
  if (!line_start(i)) return 0;
  while (repeat_num--) {
    i = line_start(i);
    if (!i) break;
    i--;
  }
  shift_up_down_position(line_start(i));
  return 1;
}

int Fl_Input::kf_lines_down(int repeat_num) {
  int i = position();
  if (line_end(i) >= size()) return 0;
  while (repeat_num--) {
    i = line_end(i);
    if (i >= size()) break;
    i++;
  }
  shift_up_down_position(i);
  return 1;
}

int Fl_Input::kf_page_up() { return kf_lines_up(linesPerPage()); }
int Fl_Input::kf_page_down() { return kf_lines_down(linesPerPage()); }
int Fl_Input::kf_insert_toggle() { return 1; }

int Fl_Input::kf_delete_word_right() {
  if (readonly()) return 1;
  if (mark() != position()) return cut();
  cut(position(), word_end(position()));
  return 1;
}

int Fl_Input::kf_delete_word_left() {
  if (readonly()) return 1;
  if (mark() != position()) return cut();
  cut(word_start(position()), position());
  return 1;
}

int Fl_Input::kf_delete_sol() {
  if (readonly()) return 1;
  if (mark() != position()) return cut();
  cut(line_start(position()), position());
  return 1;
}

int Fl_Input::kf_delete_eol() {
  if (readonly()) return 1;
  if (mark() != position()) return cut();
  cut(position(), line_end(position()));
  return 1;
}

int Fl_Input::kf_delete_char_right() {
  if (readonly()) return 1;
  if (mark() != position())
    cut();
  else
    cut(1);
  return 1;
}

int Fl_Input::kf_delete_char_left() {
  if (readonly()) return 1;
  if (mark() != position())
    cut();
  else
    cut(-1);
  return 1;
}

int Fl_Input::kf_move_sol() { return shift_position(line_start(position())); }
int Fl_Input::kf_move_eol() { return shift_position(line_end(position(), true)); }

int Fl_Input::kf_clear_eol() {
  if (readonly()) return 1;
  if (position() >= size()) return 0;
  int i = line_end(position());
  if (i == position() && i < size()) i++;
  cut(position(), i);
  return copy_cuts();
}

int Fl_Input::kf_move_char_left() {
  int p = position() - 1;
  // One step over a CR LF line break.
  if (p > 0 && index(p) == '\n' && index(p - 1) == '\r') p--;
  int i = shift_position(p);
  return Fl::option(Fl::OPTION_ARROW_FOCUS) ? i : 1;
}

int Fl_Input::kf_move_char_right() {
  int p = position() + 1;
  if (index(position()) == '\r' && index(position() + 1) == '\n') p++;
  int i = shift_position(p);
  return Fl::option(Fl::OPTION_ARROW_FOCUS) ? i : 1;
}

int Fl_Input::kf_move_word_left() { return shift_position(word_start(position())); }
int Fl_Input::kf_move_word_right() { return shift_position(word_end(position())); }

int Fl_Input::kf_move_up_and_sol() {
  if (line_start(position()) == position() && position() > 0) return shift_position(line_start(position() - 1));
  return shift_position(line_start(position()));
}

int Fl_Input::kf_move_down_and_eol() {
  if (line_end(position()) == position() && position() < size()) return shift_position(line_end(position() + 1));
  return shift_position(line_end(position()));
}

int Fl_Input::kf_top() {
  shift_position(0);
  return 1;
}

int Fl_Input::kf_bottom() {
  shift_position(size());
  return 1;
}

int Fl_Input::kf_select_all() {
  position(0, size());
  return 1;
}

int Fl_Input::kf_undo() {
  if (readonly()) return 1;
  return undo();
}

int Fl_Input::kf_redo() { return kf_undo(); }

int Fl_Input::kf_copy() { return copy(1); }

int Fl_Input::kf_paste() {
  if (readonly()) return 1;
  if (core::globalClipboard.hasText()) handle(FL_PASTE);
  return 1;
}

int Fl_Input::kf_copy_cut() {
  if (readonly()) return 1;
  copy(1);
  return cut();
}

int Fl_Input::handle_key() {
  int del;
  if (Fl::compose(del)) {
    if (input_type() == FL_FLOAT_INPUT || input_type() == FL_INT_INPUT) {
      Fl::compose_reset();
      char a = Fl::event_text()[0];
      int ip = position() < mark() ? position() : mark();
      bool hex = ip > 1 && index(0) == '0' && (index(1) == 'x' || index(1) == 'X');
      if ((a >= '0' && a <= '9') || (ip == 0 && (a == '+' || a == '-')) ||
          (ip == 1 && index(0) == '0' && (a == 'x' || a == 'X')) ||
          (hex && ((a >= 'A' && a <= 'F') || (a >= 'a' && a <= 'f'))) ||
          (input_type() == FL_FLOAT_INPUT && a && strchr(".eE+-", a))) {
        if (!readonly()) replace(position(), mark(), &a, 1);
      }
      return 1;
    }
    if (!readonly()) replace(position(), del ? position() - del : mark(), Fl::event_text(), Fl::event_length());
    return 1;
  }

  unsigned mods = Fl::event_state() & (FL_META | FL_CTRL | FL_ALT);
  bool none = mods == 0;
  bool ctrl = mods == FL_CTRL;
  bool shift = Fl::event_state(FL_SHIFT) != 0;
  int key = Fl::event_key();
  if (key >= 'A' && key <= 'Z') key += 'a' - 'A';

  switch (key) {
    case 'a':
      return ctrl ? kf_select_all() : 0;
    case 'c':
      return ctrl ? kf_copy() : 0;
    case 'v':
      return ctrl ? kf_paste() : 0;
    case 'x':
      return ctrl ? kf_copy_cut() : 0;
    case 'z':
      return ctrl ? kf_undo() : 0;
    case FL_BackSpace:
      if (none) return kf_delete_char_left();
      if (ctrl) return kf_delete_word_left();
      return 0;
    case FL_Delete:
      if (none) {
        if (shift && mark() != position()) return kf_copy_cut();
        return kf_delete_char_right();
      }
      if (ctrl) return kf_delete_word_right();
      return 0;
    case FL_Insert:
      if (none) return shift ? kf_paste() : kf_insert_toggle();
      if (ctrl) return kf_copy();
      return 0;
    case FL_Tab:
      return 0;
    case FL_Enter:
    case FL_KP_Enter:
      if (when() & FL_WHEN_ENTER_KEY) {
        position(size(), 0);
        maybe_do_callback();
        return 1;
      }
      if (multiline() && !readonly()) return replace(position(), mark(), "\n", 1);
      return 0;
    case FL_Home:
      if (none) return kf_move_sol();
      if (ctrl) return kf_top();
      return 0;
    case FL_End:
      if (none) return kf_move_eol();
      if (ctrl) return kf_bottom();
      return 0;
    case FL_Left:
      if (none || mods == FL_META) return kf_move_char_left();
      if (ctrl) return kf_move_word_left();
      return 0;
    case FL_Right:
      if (none || mods == FL_META) return kf_move_char_right();
      if (ctrl) return kf_move_word_right();
      return 0;
    case FL_Up:
      if (none) return kf_lines_up(1);
      if (ctrl) return kf_move_up_and_sol();
      return 0;
    case FL_Down:
      if (none) return kf_lines_down(1);
      if (ctrl) return kf_move_down_and_eol();
      return 0;
    case FL_Page_Up:
      if (none || ctrl || mods == FL_ALT) return kf_page_up();
      return 0;
    case FL_Page_Down:
      if (none || ctrl || mods == FL_ALT) return kf_page_down();
      return 0;
    default:
      return 0;
  }
}

int Fl_Input::handle(int event) {
  static int dnd_save_position, dnd_save_mark, drag_start = -1, newpos;
  static Fl_Widget* dnd_save_focus = nullptr;
  int X = x() + marginLeft(), Y = y() + marginTop();
  int W = w() - marginLeft() - marginRight(), H = h() - marginTop() - marginBottom();
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
      if (!hover_ && active_r()) {
        hover_ = true;
        redraw();
      }
      break;
    case FL_LEAVE:
      if (hover_) {
        hover_ = false;
        redraw();
      }
      break;
    case FL_FOCUS:
      switch (Fl::event_key()) {
        case FL_Right:
          position(0);
          break;
        case FL_Left:
          position(size());
          break;
        case FL_Down:
          up_down_position(0);
          break;
        case FL_Up:
          up_down_position(line_start(size()));
          break;
        case FL_Tab:
          position(size(), 0);
          break;
        default:
          position(position(), mark());
          break;
      }
      break;
    case FL_KEYBOARD:
      if (Fl::event_key() == FL_Tab && multiline() && !tab_nav() && !Fl::event_length()) {
        if (position() != mark() && ((position() == 0 && mark() == size()) || (mark() == 0 && position() == size()))) {
          position(size());
          return 1;
        }
        return 0;
      }
      if (active_r() && window() && this == Fl::belowmouse()) window()->cursor(FL_CURSOR_NONE);
      return handle_key();
    case FL_PUSH:
      gui::waitDoubleClick();
      if (Fl::option(Fl::OPTION_DND_TEXT)) {
        int oldpos = position(), oldmark = mark();
        noScrollUpdate_ = true;
        handle_mouse(X, Y, W, H, 0);
        newpos = position();
        position(oldpos, oldmark);
        noScrollUpdate_ = false;
        // A secret input never lets its text be dragged out.
        if (Fl::focus() == this && !Fl::event_state(FL_SHIFT) && input_type() != FL_SECRET_INPUT &&
            ((newpos >= mark() && newpos < position()) || (newpos >= position() && newpos < mark()))) {
          drag_start = newpos;
          return 1;
        }
        drag_start = -1;
      }
      if (Fl::focus() != this) {
        Fl::focus(this);
        handle(FL_FOCUS);
      }
      break;
    case FL_DRAG:
      if (Fl::option(Fl::OPTION_DND_TEXT) && drag_start >= 0) {
        if (Fl::event_is_click()) return 1;
        dnd_save_position = position();
        dnd_save_mark = mark();
        copy(0);
        Fl::dnd();
        return 1;
      }
      break;
    case FL_RELEASE:
      if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        Fl::event_is_click(0);
      } else if (Fl::event_is_click()) {
        if (drag_start >= 0 && Fl::event_button() != FL_RIGHT_MOUSE) {
          position(drag_start, drag_start);
          drag_start = -1;
        } else if (!Fl::event_clicks() && Fl::event_button() == FL_RIGHT_MOUSE) {
          doPopup(Fl::event_x(), Fl::event_y());
        }
      }
      if (useVirtualKeyboard()) showVirtualKeyboard();
      return 1;
    case FL_DND_ENTER:
      Fl::belowmouse(this);
      dnd_save_position = position();
      dnd_save_mark = mark();
      dnd_save_focus = Fl::focus();
      if (dnd_save_focus != this) {
        Fl::focus(this);
        handle(FL_FOCUS);
      }
      [[fallthrough]];
    case FL_DND_DRAG:
      handle_mouse(X, Y, W, H, 0);
      return 1;
    case FL_DND_LEAVE:
      position(dnd_save_position, dnd_save_mark);
      if (dnd_save_focus && dnd_save_focus != this) {
        Fl::focus(dnd_save_focus);
        handle(FL_UNFOCUS);
      }
      if (Fl::first_window()) Fl::first_window()->cursor(FL_CURSOR_MOVE);
      return 1;
    case FL_DND_RELEASE:
      take_focus();
      return 1;
    default:
      break;
  }
  return handletext(event, X, Y, W, H);
}
