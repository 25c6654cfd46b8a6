#include "gui_decor.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_painter.h"
#include "gui_system.h"
#include "style_generic.h"

namespace gui {
namespace decor {

Hooks& hooks() {
  static Hooks h;
  return h;
}

int imageSide(int sizeClass) {
  static const int sides[7] = {16, 24, 32, 48, 64, 128, 256};
  return sizeClass >= 0 && sizeClass < 7 ? sides[sizeClass] : 0;
}

void radioButtonIcon(int x, int y, int size, bool checked, bool active, Fl_Color color, Fl_Color markColor,
                     Fl_Color edgeColor) {
  if (hooks().radioButtonIcon) return hooks().radioButtonIcon(x, y, size, checked, active, color, markColor, edgeColor);
  if (!paint::draw) return;
  if (isColor(color)) {
    set_full_color(active ? color : fl_inactive(color), 255);
    paint::draw->arc(x, y, size, size, 0, 360, true);
  }
  if (isColor(edgeColor)) {
    set_full_color(active ? edgeColor : fl_inactive(edgeColor), 255);
    paint::draw->arc(x, y, size, size, 0, 360, false);
  }
  if (checked && isColor(markColor)) {
    int d = size - 6 - (size & 1);
    int o = (size - d) / 2;
    set_full_color(active ? markColor : fl_inactive(markColor), 255);
    paint::draw->arc(x + o, y + o, d, d, 0, 360, true);
  }
}

void checkBoxIcon(int x, int y, int size, int state, bool active, Fl_Color color, Fl_Color checkColor,
                  Fl_Color mixedColor, Fl_Color edgeColor, int radius) {
  if (hooks().checkBoxIcon)
    return hooks().checkBoxIcon(x, y, size, state, active, color, checkColor, mixedColor, edgeColor, radius);
  if (!paint::draw) return;
  auto dim = [&](Fl_Color c) { return isColor(c) && !active ? fl_inactive(c) : c; };
  drawBox(SDL_Rect{x, y, size, size}, BorderRadius{false, radius, radius}, dim(color), dim(edgeColor), dcAll, deAll,
          255, false);
  if (state == 1 && isColor(checkColor)) {
    set_full_color(dim(checkColor), 255);
    SDL_Point p[3] = {{x + 3, y + size / 2}, {x + size / 2 - 1, y + size - 4}, {x + size - 3, y + 3}};
    paint::draw->polylineStrip(p, 3);
  } else if (state == 2 && isColor(mixedColor)) {
    set_full_color(dim(mixedColor), 255);
    paint::draw->fillRect(SDL_Rect{x + 3, y + 3, size - 6, size - 6});
  }
}

void arrowIcon(int x, int y, int w, int h, int type, int size, bool active, Fl_Color color, bool chevron) {
  if (hooks().arrowIcon) return hooks().arrowIcon(x, y, w, h, type, size, active, color, chevron);
  if (!paint::draw || size < 3 || type < 1 || type > 5) return;
  set_full_color(active ? color : fl_inactive(color), 255);
  const int k = size - 1, half = (k + 1) / 2;
  const int cx = x + w / 2, cy = y + h / 2;
  SDL_Point p[3];
  switch (type) {
    case 1: p[0] = {cx + half / 2, cy - half}, p[1] = {cx - half / 2, cy}, p[2] = {cx + half / 2, cy + half}; break;
    case 2: p[0] = {cx - half / 2, cy - half}, p[1] = {cx + half / 2, cy}, p[2] = {cx - half / 2, cy + half}; break;
    case 3: p[0] = {cx - half, cy + half / 2}, p[1] = {cx, cy - half / 2}, p[2] = {cx + half, cy + half / 2}; break;
    default: p[0] = {cx - half, cy - half / 2}, p[1] = {cx, cy + half / 2}, p[2] = {cx + half, cy - half / 2}; break;
  }
  if (chevron)
    paint::draw->polylineStrip(p, 3);
  else
    paint::draw->fillTriangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
  if (type == 5) paint::draw->line(cx - half, cy - half / 2 - 2, cx + half, cy - half / 2 - 2);
}

void closeIcon(int x, int y, int size, int state) {
  if (hooks().closeIcon) return hooks().closeIcon(x, y, size, state);
  if (!paint::draw) return;
  if (state > 0) {
    set_full_color(0xE8112300, state == 2 ? 255 : 200);
    paint::draw->arc(x, y, size, size, 0, 360, true);
  }
  set_full_color(state > 0 ? 0xFFFFFF00 : 0x40404000, 255);
  paint::draw->line(x + 4, y + 4, x + size - 5, y + size - 5);
  paint::draw->line(x + size - 5, y + 4, x + 4, y + size - 5);
}

void image(int id, int sizeClass, int x, int y, bool inactive, const ImageParameters* parameters) {
  if (hooks().image) return hooks().image(id, sizeClass, x, y, inactive, parameters);
  // Without an image list nothing can be shown.
  (void)id, (void)sizeClass, (void)x, (void)y, (void)inactive, (void)parameters;
}

}  // namespace decor
}  // namespace gui
