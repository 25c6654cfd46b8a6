#include "FL_Velt_Slider.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <math.h>

FL_Velt_Slider::FL_Velt_Slider(int X, int Y, int W, int H, const char* L) : Fl_Slider(X, Y, W, H, L) {
  type(FL_HOR_SLIDER);
  box(FL_FLAT_BOX);
  slider_size(0.05);
}

void FL_Velt_Slider::draw() {
  if (damage() & FL_DAMAGE_ALL) draw_box();
  draw(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
}

void FL_Velt_Slider::draw(int X, int Y, int W, int H) {
  double frac;
  if (minimum() == maximum()) {
    frac = 0.5;
  } else {
    frac = (value() - minimum()) / (maximum() - minimum());
    if (frac > 1) frac = 1;
    if (frac < 0) frac = 0;
  }
  int hx = X, hy = Y;
  if (type() & 1) {
    handleH = H;
    handleW = (int)(W * slider_size() + 0.5);
    handlePos = (int)(frac * (W - handleW) + 0.5);
    hx = X + handlePos;
  } else {
    handleW = W;
    handleH = (int)(H * slider_size() + 0.5);
    handlePos = (int)(frac * (H - handleH) + 0.5);
    hy = Y + handlePos;
  }
  draw_bg(X, Y, W, H);
  if (type() == FL_VERT_SLIDER || type() == FL_HOR_SLIDER) {
    Fl_Color c = pressed ? handlePushColor : hovered ? handleHoverColor : handleColor;
    draw_box(FL_FLAT_BOX, hx, hy, handleW, handleH, c);
  }
}

void FL_Velt_Slider::draw_bg(int X, int Y, int W, int H) {
  fl_push_clip(X, Y, W, H);
  draw_box();
  fl_pop_clip();
  Fl_Color filled = pressed ? trackPushColor : hovered ? trackHoverColor : trackColor;
  int t = trackWidth;
  int ht = (int)(t * 0.5);
  int hh = ht / 2;
  if (type() == FL_VERT_SLIDER) {
    draw_box(FL_FLAT_BOX, X + W / 2 - ht, Y, t, handlePos + 2, filled);
    int F = handleH + handlePos - 2;
    draw_box(FL_FLAT_BOX, X + W / 2 - hh, Y + F, t / 2, H - F, trackColor);
  } else if (type() == FL_HOR_SLIDER) {
    draw_box(FL_FLAT_BOX, X, Y + H / 2 - ht, handlePos + 2, t, filled);
    int F = handleW + handlePos - 2;
    draw_box(FL_FLAT_BOX, X + F, Y + H / 2 - hh, W - F, t / 2, trackColor);
  }
}

int FL_Velt_Slider::handle(int event) {
  switch (event) {
    case FL_PUSH:
      pressed = 1;
      redraw();
      break;
    case FL_RELEASE:
      pressed = 0;
      redraw();
      break;
    case FL_ENTER:
      hovered = 1;
      redraw();
      break;
    case FL_LEAVE:
      hovered = 0;
      redraw();
      break;
    case FL_MOUSEWHEEL:
      if (Fl::event_inside(this)) {
        // One step per wheel notch, kept within the range.
        double v = value() + (Fl::e_dy < 0 ? 1 : -1);
        double lo = minimum() < maximum() ? minimum() : maximum();
        double hi = minimum() < maximum() ? maximum() : minimum();
        if (v > hi) v = hi;
        if (v < lo) v = lo;
        value(v);
        redraw();
        do_callback(this, user_data());
        return 1;
      }
      break;
    default:
      break;
  }
  return Fl_Slider::handle(event);
}

namespace {

Fl_Color shiftLightness(Fl_Color c, int delta) {
  uchar R, G, B;
  Fl::get_color(c, R, G, B);
  double r = R / 255.0, g = G / 255.0, b = B / 255.0;
  double mx = fmax(r, fmax(g, b)), mn = fmin(r, fmin(g, b));
  double L = (mx + mn) / 2, d = mx - mn, H = 0, S = 0;
  if (d != 0) {
    S = L <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r)
      H = 60 * fmod((g - b) / d, 6);
    else if (mx == g)
      H = 60 * ((b - r) / d + 2);
    else
      H = 60 * ((r - g) / d + 4);
  }
  H = round(fmod(H + 360, 360));
  S = round(100 * S);
  L = round(100 * L);
  L = (L + delta) / 100;
  S /= 100;
  double h = H / 60;
  double K = (1 - fabs(2 * L - 1)) * S;
  double X = (1 - fabs(fmod(h, 2) - 1)) * K;
  double m = L - K / 2;
  double rgb[3];
  switch ((int)fmod(h, 6)) {
    case 0: rgb[0] = K, rgb[1] = X, rgb[2] = 0; break;
    case 1: rgb[0] = X, rgb[1] = K, rgb[2] = 0; break;
    case 2: rgb[0] = 0, rgb[1] = K, rgb[2] = X; break;
    case 3: rgb[0] = 0, rgb[1] = X, rgb[2] = K; break;
    case 4: rgb[0] = X, rgb[1] = 0, rgb[2] = K; break;
    default: rgb[0] = K, rgb[1] = 0, rgb[2] = X; break;
  }
  unsigned out = 0;
  for (double v : rgb) {
    long ch = lround((m + v) * 255);
    if (ch < 0) ch = 0;
    if (ch > 255) ch = 255;
    out = (out << 8) | (unsigned)ch;
  }
  return out << 8;
}

}  // namespace

Fl_Color FL_Velt_Slider::makeDarker(Fl_Color c) { return shiftLightness(c, -10); }
Fl_Color FL_Velt_Slider::makeBrighten(Fl_Color c) { return shiftLightness(c, 10); }
