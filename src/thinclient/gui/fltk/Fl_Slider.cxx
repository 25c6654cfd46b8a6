#include <FL/Fl.H>
#include <FL/Fl_Slider.H>
#include <FL/fl_draw.H>
#include <string.h>

void Fl_Slider::_Fl_Slider() {
  knob_size = 0;
  knob_box = 0;
}

Fl_Slider::Fl_Slider(int X, int Y, int W, int H, const char* L) : Fl_Valuator(X, Y, W, H, L) {
  box(FL_DOWN_BOX);
  _Fl_Slider();
}

Fl_Slider::Fl_Slider(uchar t, int X, int Y, int W, int H, const char* L) : Fl_Valuator(X, Y, W, H, L) {
  type(t);
  box(t == FL_HOR_NICE_SLIDER || t == FL_VERT_NICE_SLIDER ? FL_FLAT_BOX : FL_DOWN_BOX);
  _Fl_Slider();
}

void Fl_Slider::slider_size(double v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  if (knob_size != float(v)) {
    knob_size = float(v);
    damage(FL_DAMAGE_EXPOSE);
  }
}

void Fl_Slider::bounds(double a, double b) {
  if (minimum() != a || maximum() != b) {
    Fl_Valuator::bounds(a, b);
    damage(FL_DAMAGE_EXPOSE);
  }
}

int Fl_Slider::scrollvalue(int pos, int size, int first, int total) {
  step(1, 1);
  if (pos + size > first + total) total = pos + size - first;
  slider_size(size >= total ? 1.0 : double(size) / double(total));
  bounds(first, total - size + first);
  return value(pos);
}

void Fl_Slider::draw_bg(int X, int Y, int W, int H) {
  fl_push_clip(X, Y, W, H);
  draw_box();
  fl_pop_clip();
  Fl_Color black = active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR;
  if (type() == FL_VERT_NICE_SLIDER)
    draw_box(FL_THIN_DOWN_BOX, X + W / 2 - 2, Y, 4, H, black);
  else if (type() == FL_HOR_NICE_SLIDER)
    draw_box(FL_THIN_DOWN_BOX, X, Y + H / 2 - 2, W, 4, black);
}

void Fl_Slider::draw(int X, int Y, int W, int H) {
  double val;
  if (minimum() == maximum()) {
    val = 0.5;
  } else {
    val = (value() - minimum()) / (maximum() - minimum());
    if (val > 1.0)
      val = 1.0;
    else if (val < 0.0)
      val = 0.0;
  }
  int ww = horizontal() ? W : H;
  int xx, S;
  if (type() == FL_HOR_FILL_SLIDER || type() == FL_VERT_FILL_SLIDER) {
    S = int(val * ww + .5);
    if (minimum() > maximum()) {
      S = ww - S;
      xx = ww - S;
    } else {
      xx = 0;
    }
  } else {
    S = int(knob_size * ww + .5);
    int T = (horizontal() ? H : W) / 2 + 1;
    if (type() == FL_VERT_NICE_SLIDER || type() == FL_HOR_NICE_SLIDER) T += 4;
    if (S < T) S = T;
    xx = int(val * (ww - S) + .5);
  }
  int xsl, ysl, wsl, hsl;
  if (horizontal()) {
    xsl = X + xx;
    wsl = S;
    ysl = Y;
    hsl = H;
  } else {
    ysl = Y + xx;
    hsl = S;
    xsl = X;
    wsl = W;
  }
  draw_bg(X, Y, W, H);
  Fl_Boxtype box1 = slider();
  if (!box1) {
    box1 = (Fl_Boxtype)(box() & -2);
    if (!box1) box1 = FL_UP_BOX;
  }
  if (type() == FL_VERT_NICE_SLIDER) {
    draw_box(box1, xsl, ysl, wsl, hsl, FL_GRAY);
    int d = (hsl - 4) / 2;
    draw_box(FL_THIN_DOWN_BOX, xsl + 2, ysl + d, wsl - 4, hsl - 2 * d, selection_color());
  } else if (type() == FL_HOR_NICE_SLIDER) {
    draw_box(box1, xsl, ysl, wsl, hsl, FL_GRAY);
    int d = (wsl - 4) / 2;
    draw_box(FL_THIN_DOWN_BOX, xsl + d, ysl + 2, wsl - 2 * d, hsl - 4, selection_color());
  } else {
    if (wsl > 0 && hsl > 0) draw_box(box1, xsl, ysl, wsl, hsl, selection_color());
    bool gtk = Fl::scheme() && !strcmp(Fl::scheme(), "gtk+");
    if (type() != FL_HOR_FILL_SLIDER && type() != FL_VERT_FILL_SLIDER && gtk) {
      if (W > H && wsl > (hsl + 8)) {
        int hh = hsl - 8;
        int gx = xsl + (wsl - hsl - 4) / 2;
        int gy = ysl + 3;
        fl_color(fl_darker(selection_color()));
        fl_line(gx, gy + hh, gx + hh, gy);
        fl_line(gx + 6, gy + hh, gx + hh + 6, gy);
        fl_line(gx + 12, gy + hh, gx + hh + 12, gy);
        gx++;
        fl_color(fl_lighter(selection_color()));
        fl_line(gx, gy + hh, gx + hh, gy);
        fl_line(gx + 6, gy + hh, gx + hh + 6, gy);
        fl_line(gx + 12, gy + hh, gx + hh + 12, gy);
      } else if (H > W && hsl > (wsl + 8)) {
        int gx = xsl + 4;
        int gw = wsl - 8;
        int gy = ysl + (hsl - wsl - 4) / 2;
        fl_color(fl_darker(selection_color()));
        fl_line(gx, gy + gw, gx + gw, gy);
        fl_line(gx, gy + gw + 6, gx + gw, gy + 6);
        fl_line(gx, gy + gw + 12, gx + gw, gy + 12);
        gy++;
        fl_color(fl_lighter(selection_color()));
        fl_line(gx, gy + gw, gx + gw, gy);
        fl_line(gx, gy + gw + 6, gx + gw, gy + 6);
        fl_line(gx, gy + gw + 12, gx + gw, gy + 12);
      }
    }
  }
  draw_label(xsl, ysl, wsl, hsl);
  if (Fl::focus() == this) {
    if (type() == FL_HOR_FILL_SLIDER || type() == FL_VERT_FILL_SLIDER)
      draw_focus();
    else
      draw_focus(box1, xsl, ysl, wsl, hsl);
  }
}

void Fl_Slider::draw() {
  if (damage() & FL_DAMAGE_ALL) draw_box();
  draw(x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()), h() - Fl::box_dh(box()));
}

int Fl_Slider::handle(int event, int X, int Y, int W, int H) {
  // The grab point inside the knob, shared by all sliders.
  static int offcenter;
  switch (event) {
    case FL_PUSH: {
      Fl_Widget_Tracker wp(this);
      if (!Fl::event_inside(X, Y, W, H)) return 0;
      handle_push();
      if (wp.deleted()) return 1;
    }
      [[fallthrough]];
    case FL_DRAG: {
      double val;
      if (minimum() == maximum()) {
        val = 0.5;
      } else {
        val = (value() - minimum()) / (maximum() - minimum());
        if (val > 1.0)
          val = 1.0;
        else if (val < 0.0)
          val = 0.0;
      }
      int ww = horizontal() ? W : H;
      int mx = horizontal() ? Fl::event_x() - X : Fl::event_y() - Y;
      int S = int(knob_size * ww + .5);
      if (S >= ww) return 0;
      int r = ww - S;
      if (event == FL_PUSH) {
        int kx = int(val * r + .5);
        offcenter = mx - kx;
        if (offcenter < 0)
          offcenter = 0;
        else if (offcenter > S)
          offcenter = S;
        else
          return 1;
      }
      int pos = mx - offcenter;
      double v = 0;
      bool tryAgain = true;
      while (tryAgain) {
        tryAgain = false;
        if (pos < 0) {
          pos = 0;
          offcenter = mx < 0 ? 0 : mx;
        } else if (pos > r) {
          pos = r;
          offcenter = mx - pos;
          if (offcenter > S) offcenter = S;
        }
        v = round(pos * (maximum() - minimum()) / r + minimum());
        if (event == FL_PUSH && v == value()) {
          offcenter = S / 2;
          event = FL_DRAG;
          pos = mx - offcenter;
          tryAgain = true;
        }
      }
      handle_drag(clamp(v));
      return 1;
    }
    case FL_RELEASE:
      handle_release();
      return 1;
    case FL_KEYBOARD: {
      int n;
      switch (Fl::event_key()) {
        case FL_Up:
          if (horizontal()) return 0;
          n = -1;
          break;
        case FL_Down:
          if (horizontal()) return 0;
          n = 1;
          break;
        case FL_Left:
          if (!horizontal()) return 0;
          n = -1;
          break;
        case FL_Right:
          if (!horizontal()) return 0;
          n = 1;
          break;
        default:
          return 0;
      }
      Fl_Widget_Tracker wp(this);
      handle_push();
      if (wp.deleted()) return 1;
      handle_drag(clamp(increment(value(), n)));
      if (!wp.deleted()) handle_release();
      return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
      if (Fl::option(Fl::OPTION_VISIBLE_FOCUS)) {
        redraw();
        return 1;
      }
      return 0;
    case FL_ENTER:
    case FL_LEAVE:
      return 1;
    default:
      return 0;
  }
}

int Fl_Slider::handle(int event) {
  if (event == FL_PUSH && Fl::option(Fl::OPTION_VISIBLE_FOCUS)) {
    Fl::focus(this);
    redraw();
  }
  return handle(event, x() + Fl::box_dx(box()), y() + Fl::box_dy(box()), w() - Fl::box_dw(box()),
                h() - Fl::box_dh(box()));
}
