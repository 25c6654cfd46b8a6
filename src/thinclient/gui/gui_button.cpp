#include "gui_button.h"

#include <FL/Fl_Radio_Round_Button.H>
#include <FL/Fl_Window.H>

#include <cmath>

namespace gui {

Button::Button(const char* label, int id) : TextWidget<Fl_Velt_Button>(nullptr, wsButton) {
  if (label) copy_label(label);
  imageId = id;
  clientMargins(10, 2);
  align(FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
}

HoldButton::~HoldButton() { Fl::remove_timeout(checkHold, this); }

void HoldButton::checkHold(void* data) {
  HoldButton* b = static_cast<HoldButton*>(data);
  if (!b || !b->pressed) return;
  b->do_callback(b, b->user_data());
  Fl::repeat_timeout(0.25, checkHold, b);
}

int HoldButton::handle(int event) {
  const ButtonStyle& s = currentStyle();
  Fl_Window* win = window();
  switch (event) {
    case FL_PUSH:
      if (Fl::event_key() == FL_Button + 1 && Fl::event_inside(this)) {
        pressed = 1;
        Fl::add_timeout(0.25, checkHold, this);
        if (win) win->cursor((s.flags & ButtonStyle::HAND_ON_PRESS) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      }
      return Fl_Button::handle(event);
    case FL_DRAG:
      if (Fl::event_button1() && pressed) pressed = Fl::event_inside(this) ? 1 : 0;
      return Fl_Button::handle(event);
    case FL_RELEASE:
      hovered = 0;
      if (Fl::event_key() == FL_Button + 1 && Fl::event_inside(this)) {
        pressed = 0;
        if (win) win->cursor((s.flags & ButtonStyle::HAND_ON_HOVER) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      }
      return Fl_Button::handle(event);
    case FL_ENTER:
      if (active_r() && win) win->cursor((s.flags & ButtonStyle::HAND_ON_HOVER) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      return Fl_Button::handle(event);
    case FL_LEAVE:
    case FL_HIDE:
      hovered = 0;
      if ((s.flags & ButtonStyle::HAND_ON_HOVER) && active_r() && win) win->cursor(FL_CURSOR_DEFAULT);
      return Fl_Button::handle(event);
    case FL_MOVE: hovered = 1; return 1;
    case FL_KEYDOWN:
      if (Fl::event_key() == FL_Enter && !Fl::event_alt() && !Fl::event_shift() && !Fl::event_ctrl()) {
        do_callback(this, user_data());
        return 1;
      }
      return Fl_Button::handle(event);
    default: return Fl_Button::handle(event);
  }
}

void ImageButton::executeImageCoord(int x, int y, int w, int h, int& textX, int& textY, int textW, int textH,
                                    int& imageX, int& imageY) {
  const int side = 16 + 8 * (int)imageSize;
  imageX = x + (int)std::ceil((w - side) / 2.0);
  textX = x + (int)std::ceil((w - textW) / 2.0);
  imageY = y + (int)std::ceil((h - side) / 2.0);
  textY = imageY + (int)std::ceil((h - textH) / 2.0);
}

CheckButton::CheckButton(const char* label) : TextWidget<Fl_Velt_Check_Button>(label, wsEdit) {
  clientMargins(2, 2);
  align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
}

RadioButton::RadioButton(const char* label) : TextWidget<Fl_Velt_Radio_Button>(label, wsEdit) {
  clientMargins(2, 2);
  align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
}

void RadioButton::setChecked(bool checked) {
  if (checked == (value() == 1)) return;
  if (!checked) {
    value(0);
    return;
  }
  if (Fl_Group* p = parent())
    for (int i = 0; i < p->children(); i++)
      if (Fl_Radio_Round_Button* r = dynamic_cast<Fl_Radio_Round_Button*>(p->child(i))) r->value(0);
  value(1);
}

ValueSlider::ValueSlider(const char* label, int) : Widget<FL_Velt_Slider>(label, wsButton) { align(FL_ALIGN_CENTER); }

int ValueSlider::handle(int event) {
  if (event == FL_RELEASE && Fl::event_key() == FL_Button + 1 && releaseCallback) releaseCallback(this, releaseData);
  return FL_Velt_Slider::handle(event);
}

}  // namespace gui
