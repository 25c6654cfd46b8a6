#include "gui_bar_button.h"

#include <FL/fl_draw.H>

#include "gui_decor.h"
#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

BarButton::BarButton(Style st, Shape sh) : Button(nullptr, 0), style(st), shape(sh) {
  clear_visible_focus();
}

int BarButton::handle(int event) {
  if (event == FL_FOCUS) return 0;
  return Fl_Velt_Button::handle(event);
}

void BarButton::draw() {
  if (!paint::draw) return;
  const int X = x(), Y = y(), W = w(), H = h();
  if (shape == 1 && style == 4) {
    decor::closeIcon(X, Y, 16, Fl::pushed() == this ? 2 : hovered ? 1 : 0);
    return;
  }
  const bool isPressed = value() != 0;
  const bool isHovered = hovered != 0;
  fl_font(labelfont(), labelsize());
  int G = fl_height();
  if (G >= W - 3) G = W - 4;
  const int gx = X + (W - G) / 2, gy = Y + (W - G) / 2;
  if (isPressed || isHovered) {
    Fl_Color c = style == 4 ? (Fl_Color)0xE8112300 : isPressed ? selection_color() : color();
    if (shape == 0) {
      draw_box((Fl_Boxtype)(isPressed ? 65 : 64), X, Y, W, H, c);
    } else if (shape == 1) {
      set_full_color(c, isPressed ? 77 : 88);
      paint::draw->arc(X + 1, Y + 1, W - 2, H - 2, 0, 360, true);
    }
  } else if (style == 6 || style == 7) {
    draw_box(FL_FLAT_BOX, X, Y, W, H, color());
  }
  fl_color(labelcolor());
  const int cx = gx + G / 2;
  switch (style) {
    case 0:
      if (imageId > 0)
        decor::image(imageId, 0, X + (W - 16) / 2, Y + (H - 16) / 2, false, nullptr);
      else
        draw_label();
      break;
    case 1: {
      SDL_Point p[11] = {{gx + G - 3, gy + G - 3}, {gx + G - 3, gy + G - 1}, {gx + 1, gy + G - 1}, {gx + 1, gy + 3},
                         {gx + 3, gy + 3},         {gx + 3, gy + 1},         {gx + G - 1, gy + 1}, {gx + G - 1, gy + G - 3},
                         {gx + G - 3, gy + G - 3}, {gx + G - 3, gy + 3},     {gx + 1, gy + 3}};
      paint::draw->polylineStrip(p, 11);
      break;
    }
    case 2: fl_rect(gx + 1, gy + 1, G - 1, G - 1); break;
    case 3:
      fl_line(gx, gy + G - 4, gx + G - 1, gy + G - 4);
      fl_line(gx, gy + G - 3, gx + G - 1, gy + G - 3);
      break;
    case 4:
      if (isHovered) fl_color(FL_WHITE);
      fl_line(gx + 1, gy + 1, gx + G - 2, gy + G - 2);
      fl_line(gx + G - 2, gy + 1, gx + 1, gy + G - 2);
      break;
    case 5: {
      SDL_Point p[3] = {{cx - 5, gy + 4}, {cx - 1, gy + 8}, {cx + 3, gy + 4}};
      paint::draw->polylineStrip(p, 3);
      break;
    }
    case 6:
    case 7: decor::arrowIcon(gx, gy, G, G, style == 6 ? 1 : 2, 7, active(), 0, false); break;
    case 8: {
      SDL_Point p[3] = {{cx - 5, gy + 2}, {cx - 1, gy + 8}, {cx + 3, gy + 2}};
      paint::draw->polylineLoop(p, 3);
      break;
    }
    case 9: {
      SDL_Point p[3] = {{cx - 5, gy + 8}, {cx - 1, gy + 2}, {cx + 3, gy + 8}};
      paint::draw->polylineLoop(p, 3);
      break;
    }
    default: break;
  }
}

}  // namespace gui
