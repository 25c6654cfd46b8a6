#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>

Fl_Light_Button::Fl_Light_Button(int X, int Y, int W, int H, const char* l) : Fl_Button(X, Y, W, H, l) {
  type(FL_TOGGLE_BUTTON);
  selection_color(FL_YELLOW);
  align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

Fl_Check_Button::Fl_Check_Button(int X, int Y, int W, int H, const char* L) : Fl_Light_Button(X, Y, W, H, L) {
  box(FL_NO_BOX);
  down_box(FL_DOWN_BOX);
  selection_color(FL_FOREGROUND_COLOR);
}

Fl_Round_Button::Fl_Round_Button(int X, int Y, int W, int H, const char* L) : Fl_Light_Button(X, Y, W, H, L) {
  box(FL_NO_BOX);
  down_box(FL_ROUND_DOWN_BOX);
  selection_color(FL_FOREGROUND_COLOR);
}

namespace {

void draw_check_mark(int X, int Y, int W) {
  int tx = X + 3;
  int tw = W - 6;
  int d1 = tw / 3;
  int d2 = tw - d1;
  int ty = Y + (W + d2) / 2 - d1 - 2;
  for (int n = 0; n < 3; n++, ty++) {
    fl_line(tx, ty, tx + d1, ty + d1);
    fl_line(tx + d1, ty + d1, tx + tw - 1, ty + d1 - d2 + 1);
  }
}

// Small dots are drawn as stacked rectangles, which look rounder than a tiny pie.
void draw_dot(int X, int Y, int tW) {
  switch (tW) {
    case 6:
      fl_rectf(X + 2, Y, tW - 4, tW);
      fl_rectf(X + 1, Y + 1, tW - 2, tW - 2);
      fl_rectf(X, Y + 2, tW, tW - 4);
      break;
    case 5:
    case 4:
    case 3:
      fl_rectf(X + 1, Y, tW - 2, tW);
      fl_rectf(X, Y + 1, tW, tW - 2);
      break;
    case 2:
    case 1:
      fl_rectf(X, Y, tW, tW);
      break;
    default:
      fl_pie(X, Y, tW, tW, 0.0, 360.0);
      break;
  }
}

}  // namespace

void Fl_Light_Button::draw() {
  if (box()) draw_box(this == Fl::pushed() ? fl_down(box()) : box(), color());
  Fl_Color col = value() ? (active_r() ? selection_color() : fl_inactive(selection_color())) : color();

  int W = labelsize();
  int bx = Fl::box_dx(box());
  int dx = bx + 2;
  int dy = (h() - W) / 2;
  int lx = 0;
  bool gtk = Fl::is_scheme("gtk+");

  if (down_box()) {
    switch (down_box()) {
      case FL_DOWN_BOX:
      case FL_UP_BOX:
      case _FL_PLASTIC_DOWN_BOX:
      case _FL_PLASTIC_UP_BOX:
        draw_box(down_box(), x() + dx, y() + dy, W, W, FL_BACKGROUND2_COLOR);
        if (value()) {
          fl_color(gtk ? FL_SELECTION_COLOR : col);
          draw_check_mark(x() + dx, y() + dy, W);
        }
        break;
      case _FL_ROUND_DOWN_BOX:
      case _FL_ROUND_UP_BOX:
        draw_box(down_box(), x() + dx, y() + dy, W, W, FL_BACKGROUND2_COLOR);
        if (value()) {
          int tW = (W - Fl::box_dw(down_box())) / 2 + 1;
          if ((W - tW) & 1) tW++;
          int tdx = dx + (W - tW) / 2;
          int tdy = dy + (W - tW) / 2;
          if (gtk) {
            fl_color(FL_SELECTION_COLOR);
            tW--;
            fl_pie(x() + tdx - 1, y() + tdy - 1, tW + 3, tW + 3, 0.0, 360.0);
            fl_arc(x() + tdx - 1, y() + tdy - 1, tW + 3, tW + 3, 0.0, 360.0);
            fl_color(fl_color_average(FL_WHITE, FL_SELECTION_COLOR, 0.2f));
          } else {
            fl_color(col);
          }
          draw_dot(x() + tdx, y() + tdy, tW);
          if (gtk) {
            // A highlight arc over the upper left, from 60 to 180 degrees.
            fl_color(fl_color_average(FL_WHITE, FL_SELECTION_COLOR, 0.5f));
            fl_arc(x() + tdx, y() + tdy, tW + 1, tW + 1, 60.0, 120.0);
          }
        }
        break;
      default:
        draw_box(down_box(), x() + dx, y() + dy, W, W, col);
        break;
    }
    lx = dx + W + 2;
  } else {
    int hh = h() - 2 * dy - 2;
    int ww = W / 2 + 1;
    int xx = dx;
    if (w() < ww + 2 * xx) xx = (w() - ww) / 2;
    if (Fl::is_scheme("plastic")) {
      col = active_r() ? selection_color() : fl_inactive(selection_color());
      fl_color(value() ? col : fl_color_average(col, FL_BLACK, 0.5f));
      fl_pie(x() + xx, y() + dy + 1, ww, hh, 0, 360);
    } else {
      draw_box(FL_THIN_DOWN_BOX, x() + xx, y() + dy + 1, ww, hh, col);
    }
    lx = dx + ww + 2;
  }
  draw_label(x() + lx, y(), w() - lx - bx, h());
  if (Fl::focus() == this) draw_focus();
}

int Fl_Light_Button::handle(int event) {
  if (event == FL_RELEASE && box()) redraw();
  return Fl_Button::handle(event);
}
