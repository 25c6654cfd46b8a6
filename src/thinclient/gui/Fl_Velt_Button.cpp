#include "Fl_Velt_Button.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <math.h>
#include <string.h>

#include "common/svg_params.h"
#include "gui_helpers.h"
#include "gui_widget_services.h"

namespace {

int half(int v) { return (int)ceil(v / 2.0); }

Fl_Color stateBackColor(unsigned short state, const gui::ButtonStyle& s) {
  if (state & gui::ButtonStyle::STATE_PUSHED) return s.pushColor;
  if (state & gui::ButtonStyle::STATE_HOVER) return s.hoverColor;
  if (state & gui::ButtonStyle::STATE_FOCUSED) return s.focusColor;
  if (state & gui::ButtonStyle::STATE_DISABLED) return s.disabledBackColor();
  return s.color;
}

}  // namespace

Fl_Velt_Button::Fl_Velt_Button(int X, int Y, int W, int H, const char* L) : Fl_Button(X, Y, W, H, L) {}

Fl_Velt_Button::~Fl_Velt_Button() = default;

bool Fl_Velt_Button::waitClickEvent(bool) { return false; }

unsigned short Fl_Velt_Button::collectButtonState() {
  bool A = active_r();
  bool F = Fl::focus() == this;
  unsigned short flat = box() == FL_NO_BOX ? 16 : 0;
  bool S = waitClickEvent(false);
  if (pressed && !S) {
    if (F) return A ? 4 : 1;
    return (A ? 4 : 1) + flat;
  }
  bool D = waitClickEvent(true);
  if (hovered && !S) {
    if (F) return !A ? 1 : D ? 4 : 2;
    return (!A ? 1 : D ? 4 : 2) + flat;
  }
  if (F && !S) return !A ? 1 : D ? 4 : 8;
  return (!A ? 1 : D ? 4 : 0) + flat;
}

Fl_Color Fl_Velt_Button::drawButtonBox(const SDL_Rect& r, const gui::ButtonStyle& s) {
  unsigned short state = collectButtonState();
  s.drawButtonBox(r, state);
  return stateBackColor(state, s);
}

int Fl_Velt_Button::widthText(const char* text) {
  if (!text || !*text) return 0;
  int widest = 0;
  for (const char* p = text;;) {
    const char* e = strchr(p, '\n');
    int n = e ? (int)(e - p) : (int)strlen(p);
    int w = (int)fl_width(p, n);
    if (w > widest) widest = w;
    if (!e) break;
    p = e + 1;
  }
  return widest;
}

void Fl_Velt_Button::executeImageCoord(int x, int y, int w, int h, int& labelX, int& labelY, int textW, int textH,
                                       int& imageX, int& imageY) {
  int s = 8 * (int)imageSize + 16;
  switch (imagePos) {
    case 2:
      imageX = x + half(w - s);
      imageY = y + half(h - (textH + s + 3));
      labelX = x + half(w - textW);
      labelY = imageY + s + 3;
      break;
    case 3:
      labelX = x + half(w - textW);
      labelY = y + half(h - (textH + s + 3));
      imageX = x + half(w - s);
      imageY = labelY + textH + 3;
      break;
    case 0:
    case 1: {
      imageY = y + half(h - s);
      labelY = y + half(h - textH);
      int L = textW + s + 3;
      if (imagePos == 0) {
        if (align() & FL_ALIGN_LEFT) {
          imageX = x;
          labelX = x + s + 3;
        } else if (align() & FL_ALIGN_RIGHT) {
          imageX = x + w - L;
          labelX = x + w - textW;
        } else {
          imageX = x + half(w - L);
          labelX = imageX + s + 3;
        }
      } else {
        if (align() & FL_ALIGN_LEFT) {
          labelX = x;
          imageX = x + textW + 3;
        } else if (align() & FL_ALIGN_RIGHT) {
          labelX = x + w - L;
          imageX = x + w - s;
        } else {
          labelX = x + half(w - L);
          imageX = labelX + textW + 3;
        }
      }
      break;
    }
    default:
      break;
  }
}

void Fl_Velt_Button::draw_focus(Fl_Boxtype, int X, int Y, int W, int H) const {
  if (!Fl::option(Fl::OPTION_VISIBLE_FOCUS)) return;
  fl_color(fl_color_average(FL_SELECTION_COLOR, FL_BLACK, 0.8f));
  fl_rect(X, Y, W, H);
}

void Fl_Velt_Button::draw() {
  if (type() == FL_HIDDEN_BUTTON || w() < 1 || h() < 1) return;
  const gui::ButtonStyle& s = currentStyle();
  bool valueShown = value() != 0 && !waitClickEvent(false);
  unsigned short state = collectButtonState();
  s.drawButtonBox(SDL_Rect{x(), y(), w(), h()}, state);
  Fl_Color back = stateBackColor(state, s);

  int X = x() + Fl::box_dx(box()), Y = y() + Fl::box_dy(box());
  int W = w() - Fl::box_dw(box()), H = h() - Fl::box_dh(box());
  if (W > 11 && (align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
    X += 3;
    W -= 6;
  }
  int imageX = X, imageY = Y;
  if (imageId > 0) {
    fl_font(s.font, s.fontSize);
    int textW = widthText(label()), textH = fl_height();
    int labelX = X, labelY = Y;
    executeImageCoord(X, Y, W, H, labelX, labelY, textW, textH, imageX, imageY);
    X = labelX;
    Y = labelY;
    W = textW;
    H = textH;
  }
  draw_backdrop();

  Fl_Color font = s.fontColor;
  auto over = [&font](Fl_Color c) {
    if (gui::isColor(c)) font = c;
  };
  if (state & gui::ButtonStyle::STATE_PUSHED)
    over(s.pushedFontColor);
  else if (state & gui::ButtonStyle::STATE_HOVER)
    over(s.hoverFontColor);
  else if (state & gui::ButtonStyle::STATE_FOCUSED)
    over(s.focusFontColor);
  else if (state & gui::ButtonStyle::STATE_DISABLED)
    over(s.disabledFontColor);
  Fl_Color text = font;
  if (labeltype() == FL_NORMAL_LABEL && valueShown && !(s.flags & gui::ButtonStyle::KEEP_FONT_COLOR))
    text = fl_contrast(font, back);
  Fl_Color own = labelcolor();
  labelcolor(text);
  draw_label(X, Y, W, H);
  labelcolor(own);

  if (dropDown) {
    fl_color(active() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    int R = x() + w();
    int MY = y() + (int)ceil((h() - 6) / 2.0) + 3;
    fl_line(R - 8, MY - 3, R - 4, MY - 3);
    fl_line(R - 8, MY, R - 4, MY);
    fl_line(R - 7, MY + 1, R - 5, MY + 1);
    fl_line(R - 6, MY + 2, R - 6, MY + 2);
  }

  if (imageId > 0) {
    bool dimmed = !active_r() && !(s.flags & gui::ButtonStyle::IMAGE_NEVER_DIMMED);
    SvgParameters params;
    const SvgParameters* p = nullptr;
    if (s.flags & gui::ButtonStyle::RECOLOR_IMAGE) {
      uint32_t* slots[4] = {&params.color, &params.hover_color, &params.push_color, &params.focus_color};
      for (int i = 0; i < 4; i++)
        if (gui::isColor(s.imageColors[i])) {
          *slots[i] = s.imageColors[i];
          params.setMask |= (uint8_t)(1 << i);
        }
      params.state = (state & gui::ButtonStyle::STATE_PUSHED)    ? SvgParameters::STATE_PUSH
                     : (state & gui::ButtonStyle::STATE_HOVER)   ? SvgParameters::STATE_HOVER
                     : (state & gui::ButtonStyle::STATE_FOCUSED) ? SvgParameters::STATE_FOCUS
                                                                 : SvgParameters::STATE_NORMAL;
      p = &params;
    }
    gui::widgetServices().drawImage(imageId, imageSize, imageX, imageY, dimmed, p);
  }
}

void Fl_Velt_Button::setCursor(Fl_Cursor c) {
  if (Fl_Window* win = window()) win->cursor(c);
}

int Fl_Velt_Button::handle(int event) {
  const gui::ButtonStyle& s = currentStyle();
  bool left = Fl::event_button() == FL_LEFT_MOUSE;
  switch (event) {
    case FL_PUSH:
      if (left && Fl::event_inside(this)) {
        pressed = 1;
        setCursor((s.flags & gui::ButtonStyle::HAND_ON_PRESS) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      }
      break;
    case FL_RELEASE:
      hovered = 0;
      if (left && Fl::event_inside(this)) {
        pressed = 0;
        setCursor((s.flags & gui::ButtonStyle::HAND_ON_HOVER) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      }
      redraw();
      break;
    case FL_DRAG:
      if (left) {
        uint8_t inside = Fl::event_inside(this) ? 1 : 0;
        if (inside != pressed) redraw();
        pressed = inside;
      }
      break;
    case FL_ENTER:
      if (active_r() && window())
        setCursor((s.flags & gui::ButtonStyle::HAND_ON_HOVER) ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      break;
    case FL_LEAVE:
    case FL_HIDE:
      if (hovered) redraw();
      hovered = 0;
      if ((s.flags & gui::ButtonStyle::HAND_ON_HOVER) && active_r() && window()) setCursor(FL_CURSOR_DEFAULT);
      break;
    case FL_MOVE:
      if (!hovered) redraw();
      hovered = 1;
      return 1;
    case FL_KEYBOARD:
      if (Fl::event_key() == FL_Enter && gui::is_modifier_key(false, false, false)) {
        do_callback(this, user_data());
        return 1;
      }
      break;
    default:
      break;
  }
  return Fl_Button::handle(event);
}
