#include "style_window.h"

#include <FL/fl_draw.H>

void gui::WindowStyle::drawBox(const SDL_Rect& r) const {
  if (isColor(color)) fl_rectf(r.x, r.y, r.w, r.h, color);
  if (isColor(edgeColor)) fl_rect(r.x, r.y, r.w, r.h, edgeColor);
}
