#include "style_button.h"

#include <FL/fl_draw.H>

gui::ButtonStyle::ButtonStyle() : disabledBackColorValue(0xFFFFFF00) { color = 0xFFFFFF00; }

Fl_Color gui::ButtonStyle::disabledBackColor() const {
  if (isColor(disabledBackColorValue)) return disabledBackColorValue;
  if (isColor(color)) return fl_inactive(color);
  return defaultStyleRef().color;
}

void gui::ButtonStyle::drawButtonBox(const SDL_Rect& r, unsigned short state) const {
  Fl_Color fill, edge;
  bool flat = state & STATE_FLAT;
  if (state & STATE_PUSHED) {
    fill = (flags & PUSHED_LOOK) ? fl_color_average(FL_BACKGROUND_COLOR, FL_DARK3, 0.5f) : pushColor;
    edge = pushEdgeColor;
  } else if (state & STATE_HOVER) {
    fill = hoverColor;
    edge = hoverEdgeColor;
  } else if (state & STATE_FOCUSED) {
    fill = focusColor;
    edge = flat ? Colors::clNone : focusEdgeColor;
  } else if (state & STATE_DISABLED) {
    fill = disabledBackColor();
    edge = flat ? Colors::clNone : disabledEdgeColor;
  } else {
    fill = color;
    edge = flat ? Colors::clNone : edgeColor;
  }
  if (!isColor(fill)) {
    if (!isColor(edge) && (state & STATE_NOTHING_WHEN_NONE)) return;
    edge = (state & STATE_DISABLED) ? fl_inactive(FL_LIGHT1) : FL_LIGHT1;
  }
  if (radius > 0) {
    if (isColor(fill)) fl_rounded_rect(r.x, r.y, r.w, r.h, fill, radius);
    if (isColor(edge)) {
      fl_color(edge);
      fl_rounded_rect(r.x, r.y, r.w, r.h, radius);
    }
    return;
  }
  if (isColor(fill)) fl_rectf(r.x, r.y, r.w, r.h, fill);
  if (isColor(edge)) fl_rect(r.x, r.y, r.w, r.h, edge);
}
