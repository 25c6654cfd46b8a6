#include "gui_panel.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

int Panel::cornerInset() const {
  int r = panelStyle().borderRadius;
  if (r <= 0) return 0;
  return std::min(r, std::min(w(), h()) / 2);
}

void Panel::draw() {
  if (w() == 0 || h() == 0) return;
  if (damage() & ~FL_DAMAGE_CHILD) {
    panelStyle().drawBox(SDL_Rect{x(), y(), w(), h()});
    draw_label();
  }
  draw_children();
  if (globalDrawLayoutLines && _layout) _layout->draw(this);
}

Rulers::Rulers() : Group(nullptr, wsPanel) { updateRulersSize(); }

void Rulers::rulersFont(int face, int size) {
  rulersFontFace = face;
  rulersFontSize = size;
  updateRulersSize();
}

void Rulers::updateRulersSize() {
  fl_font(rulersFontFace, rulersFontSize);
  rulersSize = fl_height();
  relayout();
}

// Numbered ticks are a whole number of tens of units apart and at least
// the label room apart on screen. A scale of zero or less (or not a number)
// has no such step.
double Rulers::rulerStep(long labelRoom, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  double step = 10;
  // Past this many steps the units are far smaller than a pixel.
  for (int i = 0; i < 1000000; i++, step += 10)
    if (std::lround(step * scale) > labelRoom) return step;
  return std::ceil((labelRoom + 1) / scale / 10) * 10;
}

void Rulers::drawRulers() {
  if (!paint::draw) return;
  const int X0 = x() + Group::client_dx(), Y0 = y() + Group::client_dy();
  const int W = w() - Group::client_dw(), H = h() - Group::client_dh();
  const int t = rulersSize;
  const double s = scale;
  fl_font(labelfont(), labelsize());
  const long L = std::lround(2 * fl_width("-493"));
  const double step = rulerStep(L, s);
  if (step <= 0 || !std::isfinite(originX) || !std::isfinite(originY)) return;
  // Ticks are at least a pixel apart, so no ruler holds more ticks than
  // pixels; counting them keeps far origins from stalling the loop.
  const int cap = std::max(W, H) + 8;
  auto each = [cap](double first, double d, double end, auto&& fn) {
    for (int k = 0; k < cap; k++) {
      double v = first + k * d;
      if (v > end) break;
      if (!fn(v)) break;
    }
  };
  fl_push_clip(X0, Y0, W, H);
  const double half = step / 2, minor = half / 5;
  const bool minors = minor * s >= 2.0;
  std::vector<SDL_Point> ticks, border;
  auto tick = [&](int ax, int ay, int bx, int by) {
    ticks.push_back({ax, ay});
    ticks.push_back({bx, by});
  };
  const int longT = 5 * t / 32, shortT = 3 * t / 32;
  // Horizontal ruler.
  {
    const double first = std::round(originX / half) * half;
    const double end = originX + W / s;
    auto X = [&](double v) { return (int)std::lround((v - originX) * s) + X0 + t; };
    const int mid = Y0 + t / 2;
    if (minors)
      each(first, minor, end, [&](double v) {
        if (X(v) >= 0) tick(X(v), mid - shortT, X(v), mid + shortT);
        return true;
      });
    each(first, half, end, [&](double v) {
      if (X(v) >= 0) tick(X(v), mid - longT, X(v), mid + longT);
      return true;
    });
    each(first + step, step, end, [&](double v) {
      tick(X(v), Y0, X(v), Y0 + shortT + 1);
      return true;
    });
    border.push_back({X0 + t, Y0 + t});
    border.push_back({X0 + W, Y0 + t});
  }
  // Vertical ruler.
  {
    const double first = std::round(originY / half) * half;
    const double end = originY + H / s;
    auto Y = [&](double v) { return (int)std::lround((v - originY) * s) + Y0 + t; };
    const int mid = X0 + t / 2;
    if (minors)
      each(first, minor, end, [&](double v) {
        tick(mid - shortT, Y(v), mid + shortT, Y(v));
        return true;
      });
    each(first, half, end, [&](double v) {
      tick(mid - longT, Y(v), mid + longT, Y(v));
      return true;
    });
    each(first + step, step, end, [&](double v) {
      tick(X0, Y(v), X0 + shortT + 2, Y(v));
      return true;
    });
    border.push_back({X0 + t, Y0 + t});
    border.push_back({X0 + t, Y0 + H - t});
  }
  set_full_color(backgroundColor, 255);
  paint::draw->fillRect(SDL_Rect{X0, Y0, W, t});
  paint::draw->fillRect(SDL_Rect{X0, Y0 + t, t, H - t});
  set_full_color(tickColor, 255);
  if (!ticks.empty()) paint::draw->lines(ticks.data(), (int)ticks.size());
  set_full_color(0xD3D3D300, 255);
  paint::draw->lines(border.data(), (int)border.size());
  fl_font(labelfont(), labelsize());
  const int descent = fl_descent();
  char text[32];
  {
    const double first = std::round(originX / half) * half;
    const double end = originX + W / s;
    each(first + step, step, end, [&](double v) {
      std::snprintf(text, sizeof text, "%ld", std::lround(v));
      double tw = fl_width(text);
      int left = (int)std::lround((v - originX) * s) + X0 + t - (int)std::lround(tw / 2);
      if (left + tw > X0 + W + 2) return false;
      set_full_color(backgroundColor, 255);
      paint::draw->fillRect(SDL_Rect{left, Y0 + 1, (int)std::lround(tw), t - 2});
      fl_color(tickColor);
      fl_draw(text, left, Y0 + t - descent + 1);
      return true;
    });
  }
  {
    const double first = std::round(originY / half) * half;
    const double end = originY + H / s;
    const int ascent = fl_height() - descent;
    each(first + step, step, end, [&](double v) {
      std::snprintf(text, sizeof text, "%ld", std::lround(v));
      double tw = fl_width(text);
      int yv = (int)std::lround((v - originY) * s) + Y0 + t;
      int anchor = yv + (int)std::lround(ascent + tw / 2 + 1.0);
      if (anchor > Y0 + H + 2) return false;
      set_full_color(backgroundColor, 255);
      paint::draw->fillRect(SDL_Rect{X0 + 2, yv - (int)std::lround(tw / 2), t - 3, (int)std::lround(tw)});
      fl_color(tickColor);
      fl_draw(-90, text, X0 - 1, anchor);
      return true;
    });
  }
  set_full_color(0x3399FF00, 255);
  paint::draw->fillRect(SDL_Rect{Fl::event_x() - 1, Y0, 2, t});
  paint::draw->fillRect(SDL_Rect{X0, Fl::event_y() - 1, t, 2});
  fl_pop_clip();
}

void Rulers::draw() {
  Group::draw();
  drawRulers();
}

}  // namespace gui
