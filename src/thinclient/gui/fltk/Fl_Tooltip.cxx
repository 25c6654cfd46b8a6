#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <stdlib.h>
#include <string.h>

#include "gui_system.h"
#include "gui_widget_services.h"
#include "gui_window.h"
#include "style_window.h"

float Fl_Tooltip::delay_ = 0.7f;
float Fl_Tooltip::hoverdelay_ = 0.2f;
Fl_Widget* Fl_Tooltip::widget_ = nullptr;

namespace {

constexpr unsigned TIP_WINDOW_FLAGS = 0x60A;
constexpr unsigned TIP_ALIGN = FL_ALIGN_LEFT | FL_ALIGN_WRAP;

// The tip being shown or armed. The caller's pointer tells a repeated call.
adt::LongString tip;
const char* tipPointer = nullptr;
bool tipIsHtml = false;
bool userPosition = false;
int userX = 0, userY = 0;
bool recent = false;
bool recursion = false;
adt::SharedPtr<gui::TooltipWindowStyle> tipStyle;

const gui::TooltipWindowStyle& styleOf(const gui::Window& w) {
  const gui::TooltipWindowStyle* s = dynamic_cast<const gui::TooltipWindowStyle*>(w.style().get());
  return s ? *s : gui::TooltipWindowStyle::defaultStyleRef();
}

class Fl_TooltipBox;
Fl_TooltipBox* tipWindow = nullptr;

class Fl_TooltipBox : public gui::Window {
 public:
  Fl_TooltipBox() : gui::Window(adt::LongString(""), TIP_WINDOW_FLAGS) { align(FL_ALIGN_INSIDE); }
  ~Fl_TooltipBox() override {
    if (tipWindow == this) tipWindow = nullptr;
  }

  void calc_size(int& W, int& H) override {
    const gui::TooltipWindowStyle& s = styleOf(*this);
    fl_font(s.font, s.fontSize);
    int r = s.cornerRadius;
    W = gui::viewport_w() - 2 * r - 6;
    H = 0;
    if (html)
      gui::widgetServices().measureHtml(text.c_str(), s.font, s.fontSize, s.fontColor, W, H, TIP_ALIGN);
    else
      fl_measure(text.c_str(), W, H);
    W += 2 * r + 6;
    H += 6;
  }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
      case FL_KEYBOARD:
        hide();
        return 1;
      case FL_FOCUS:
        return 0;
      default:
        return gui::Window::handle(event);
    }
  }

  adt::LongString text;
  bool html = false;

 protected:
  void draw() override {
    const gui::TooltipWindowStyle& s = styleOf(*this);
    s.drawBox(SDL_Rect{x(), y(), w(), h()});
    int r = s.cornerRadius;
    fl_color(s.fontColor);
    fl_font(s.font, s.fontSize);
    int X = x() + r + 3, Y = y() + 3, W = w() - 2 * r - 6, H = h() - 6;
    if (html)
      gui::widgetServices().drawHtml(text.c_str(), s.font, s.fontSize, s.fontColor, X, Y, W, H, TIP_ALIGN);
    else
      fl_draw(text.c_str(), X, Y, W, H, TIP_ALIGN);
  }
};

void recent_timeout(void*) { recent = false; }

void hide_window() {
  if (tipWindow && tipWindow->visible()) tipWindow->hide();
}

void show_step(void*) {
  if (recursion) return;
  recursion = true;
  Fl_Window* top = Fl_Tooltip::widget_ ? Fl_Tooltip::widget_->top_window() : nullptr;
  if (!(top && !top->visible())) {
    if (tip.IsEmpty()) {
      hide_window();
    } else if (!Fl::grab()) {
      if (!tipWindow) tipWindow = new Fl_TooltipBox();
      if (tipStyle) tipWindow->style(tipStyle);
      tipWindow->html = tipIsHtml;
      tipWindow->text = tip;
      // A plain tip is also the window's label.
      tipWindow->copy_label(tipIsHtml ? nullptr : tip.c_str());
      tipWindow->set_calc_size();
      int wx, wy;
      if (userPosition) {
        wx = userX + 9;
        wy = userY + 9;
        tipWindow->requestedPos[0] = {wx, wy};
      } else {
        int s = Fl_X::cursor_hint_shift;
        if (tipWindow->h() + Fl::e_y + s < gui::viewport_h()) {
          wx = Fl::e_x + 6;
          wy = Fl::e_y + s;
          tipWindow->requestedPos[0] = {wx, wy};
        } else {
          tipWindow->requestedPos[0] = {0, 0};
          tipWindow->requestedPos[1] = {-1, -1};
          wx = Fl::e_x;
          wy = Fl::e_y - tipWindow->h() - 3;
        }
      }
      tipWindow->position(wx, wy);
      tipWindow->stateFlags = 16;
      tipWindow->relayout(128);
      tipWindow->show(nullptr);
      tipWindow->activate();
    }
  }
  Fl::remove_timeout(recent_timeout);
  recent = true;
  recursion = false;
}

}  // namespace

void Fl_Tooltip::set_enter_exit_once_() {
  static bool done = false;
  if (done) return;
  done = true;
  enter = enter_;
  exit = exit_;
  has_tooltip = has_tooltip_;
}

int Fl_Tooltip::has_tooltip_(Fl_Widget* w) { return w && w == widget_; }

namespace {

void arm(Fl_Widget* wid, const char* t, bool html, bool user, int ux, int uy) {
  if (recursion) return;
  if (!t || !*t || !Fl_Tooltip::enabled()) {
    Fl_Tooltip::exit_(nullptr);
    return;
  }
  if (wid == Fl_Tooltip::widget_ && t == tipPointer) return;
  Fl::remove_timeout(show_step);
  Fl::remove_timeout(recent_timeout);
  Fl_Tooltip::widget_ = wid;
  tipPointer = t;
  tip = t;
  tipIsHtml = html;
  userPosition = user;
  userX = ux;
  userY = uy;
  if (recent) {
    if (tipWindow) tipWindow->hide();
    Fl::add_timeout(Fl_Tooltip::hoverdelay_, show_step);
  } else if (Fl_Tooltip::delay_ < .1) {
    show_step(nullptr);
  } else {
    hide_window();
    Fl::add_timeout(Fl_Tooltip::delay_, show_step);
  }
}

}  // namespace

void Fl_Tooltip::enter_area(Fl_Widget* wid, int, int, int, int, const char* t) {
  arm(wid, t, wid && wid->tooltip_html(), false, 0, 0);
}

void Fl_Tooltip::enter_area(Fl_Widget* wid, int, int, int, int, const char* t, int ux, int uy) {
  arm(wid, t, wid && wid->tooltip_html(), true, ux, uy);
}

void Fl_Tooltip::enter_(Fl_Widget* w) {
  if (!w) {
    exit_(nullptr);
    return;
  }
  if (tipWindow && w == tipWindow) {
    int ox = tipWindow->x(), oy = tipWindow->y();
    tipWindow->stateFlags = 0;
    tipWindow->relayout(128);
    if (tipWindow->x() == ox && tipWindow->y() == oy) return;
  }
  for (Fl_Widget* p = w; p; p = p->parent()) {
    if (p == widget_) return;
    if (const char* t = p->tooltip()) {
      // The entered widget becomes current; the markup flag is the tip owner's.
      arm(w, t, p->tooltip_html(), false, 0, 0);
      return;
    }
  }
  exit_(nullptr);
}

void Fl_Tooltip::exit_(Fl_Widget* w) {
  hide_window();
  if (!widget_ || (w && w == tipWindow)) return;
  widget_ = nullptr;
  tipPointer = nullptr;
  Fl::remove_timeout(show_step);
  Fl::remove_timeout(recent_timeout);
  if (recent) {
    if (Fl::event_state() & FL_BUTTONS)
      recent = false;
    else
      Fl::add_timeout(hoverdelay_, recent_timeout);
  }
}

void Fl_Tooltip::current(Fl_Widget* w) {
  exit_(nullptr);
  for (Fl_Widget* p = w; p; p = p->parent())
    if (p->tooltip()) {
      widget_ = w;
      return;
    }
}

void Fl_Tooltip::set_tooltip_window_style(adt::SharedPtr<gui::TooltipWindowStyle> style) {
  tipStyle = style;
  if (tipWindow) tipWindow->style(style);
}

Fl_Widget* Fl_Tooltip::tooltip_window() { return tipWindow; }

void Fl_Widget::tooltip(const char* text) {
  Fl_Tooltip::set_enter_exit_once_();
  if (flags() & COPIED_TOOLTIP) {
    if (tooltip_ == text) return;
    free((void*)tooltip_);
    clear_flag(COPIED_TOOLTIP);
  }
  tooltip_ = text;
}

void Fl_Widget::copy_tooltip(const char* text) {
  Fl_Tooltip::set_enter_exit_once_();
  if (flags() & COPIED_TOOLTIP) free((void*)tooltip_);
  if (text) {
    set_flag(COPIED_TOOLTIP);
    tooltip_ = strdup(text);
  } else {
    clear_flag(COPIED_TOOLTIP);
    tooltip_ = nullptr;
  }
}
