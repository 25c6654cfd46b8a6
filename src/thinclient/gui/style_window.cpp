#include "style_window.h"

#include <algorithm>

#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

namespace {

// A negative theme margin means "as the default style"; the default itself
// then falls back to the built-in 2.
int themeMargin() { return theme::formMargin >= 0 ? theme::formMargin : 2; }

}  // namespace

WindowStyle::WindowStyle() : GenericStyle(0xFFFFFF00, 0) {
  if (theme::formMargin >= 0 || !DefaultStyle<WindowStyle, true>::Style) {
    marginX = marginWidth = themeMargin();
  } else {
    marginX = defaultStyleRef().marginX;
    marginWidth = defaultStyleRef().marginWidth;
  }
}

void WindowStyle::setEdgeColor(Fl_Color c) { edgeColor = isColor(c) ? c : defaultStyleRef().edgeColor; }

void WindowStyle::drawWindowEdgeShadow(const SDL_Rect& r, int count) const {
  for (int i = 1; i <= count; i++) {
    int alpha = (i * i - i / count + 4) % 256;
    drawBox(SDL_Rect{r.x + i + 3, r.y + i + 3, r.w - 2 * i - 2, r.h - 2 * i - 2},
            BorderRadius{false, cornerRadius, cornerRadius}, Colors::clNone, theme::formEdgeColor, dcAll, deAll,
            (unsigned char)alpha, false);
  }
}

Fl_Color WindowStyle::edgeFor(unsigned int flags) const {
  if (isColor(edgeColor)) return edgeColor;
  if (flags & PopupLook) return 0x99999900;
  Fl_Color e = isColor(theme::formEdgeColor) ? theme::formEdgeColor : FL_BLACK;
  if (flags & FloatingLook) e = fl_color_average(15, e, 0.8f);
  return e;
}

void WindowStyle::roundedCorners(const SDL_Rect& r, unsigned mask, Fl_Color fill, Fl_Color edge) const {
  const int x = r.x, y = r.y, w = r.w, h = r.h;
  const int half = std::min(w, h) / 2;
  if (half <= 0 || !paint::draw) return;
  const int R = std::min(cornerRadius, half);
  auto has = [&](Corner c) { return (mask >> c) & 1; };
  const int tl = has(cornerTopLeft) ? R : 0, tr = has(cornerTopRight) ? R : 0;
  const int bl = has(cornerBottomLeft) ? R : 0, br = has(cornerBottomRight) ? R : 0;
  if (isColor(fill)) {
    set_full_color(fill, 255);
    auto rect = [](int rx, int ry, int rw, int rh) {
      if (rw > 0 && rh > 0) paint::draw->fillRect(SDL_Rect{rx, ry, rw, rh});
    };
    rect(x, y + R, w, h - 2 * R);
    rect(x + tl, y, w - tl - tr, R);
    rect(x + bl, y + h - R, w - bl - br, R);
  }
  if (isColor(edge)) {
    set_full_color(edge, 255);
    SDL_Point seg[8] = {{x + tl, y}, {x + w - tr, y},         {x + bl, y + h},     {x + w - br, y + h},
                        {x, y + tl}, {x, y + h - bl},         {x + w, y + tr},     {x + w, y + h - br}};
    paint::draw->lines(seg, 8);
  }
  static const double start[4] = {90, 0, 180, 270};
  const int s = 2 * R;
  for (int c = 0; c < 4; c++) {
    if (!has(Corner(c))) continue;
    int cx = (c == cornerTopLeft || c == cornerBottomLeft) ? x : x + w - s;
    int cy = (c == cornerTopLeft || c == cornerTopRight) ? y : y + h - s;
    if (R < 129) {
      drawRoundBoxCornerHook(cx, cy, s, Corner(c), fill, edge, 255);
      continue;
    }
    if (isColor(fill)) {
      set_full_color(fill, 255);
      paint::draw->arc(cx, cy, s, s, start[c], 90, true);
    }
    if (isColor(edge)) {
      set_full_color(edge, 255);
      paint::draw->arc(cx, cy, s, s, start[c], 90, false);
    }
  }
}

void WindowStyle::drawWindowHeaderBox(const SDL_Rect& r, unsigned int flags) const {
  const Fl_Color E = edgeFor(flags);
  const Fl_Color F = (flags & FloatingLook) ? (Fl_Color)FL_BACKGROUND_COLOR : color;
  const int R = cornerRadius;
  const bool shortBody = flags & ShortBody;
  if (R == 0) {
    drawBox(r, BorderRadius{false, 0, 0}, F, E, dcAll, shortBody ? 3 : 0, 255, false);
    return;
  }
  if (flags & DockedLeft) {
    roundedCorners(r, (1u << cornerTopRight) | (shortBody ? 1u << cornerBottomRight : 0), F, E);
  } else if (flags & DockedRight) {
    roundedCorners(r, (1u << cornerTopLeft) | (shortBody ? 1u << cornerBottomLeft : 0), F, E);
  } else if (flags & DockedBottom) {
    drawBox(r, BorderRadius{true, R, 0}, F, E, dcAll, deAll, 255, false);
  } else if (flags & DockedTop) {
    if (!shortBody)
      drawBox(SDL_Rect{r.x, r.y, r.w + 1, r.h}, BorderRadius{false, 0, 0}, F, E, dcAll, deAll, 255, false);
    else
      drawBox(r, BorderRadius{true, 0, R}, F, E, dcAll, deAll, 255, false);
  } else if (shortBody) {
    drawBox(r, BorderRadius{true, R, R}, F, E, dcAll, deAll, 255, false);
  } else {
    drawBox(r, BorderRadius{true, R, 0}, F, E, dcAll, 0, 255, true);
  }
}

void WindowStyle::drawWindowBodyBox(const SDL_Rect& r, unsigned int flags) const {
  const Fl_Color E = edgeFor(flags);
  const int R = cornerRadius;
  if (R == 0) {
    bool bare = (flags & PopupLook) && (flags & NoCaptionLook);
    drawBox(r, BorderRadius{true, 0, 0}, color, E, dcAll, bare ? 3 : 1, 255, false);
    return;
  }
  if (flags & DockedLeft) {
    roundedCorners(r, 1u << cornerBottomRight, color, E);
  } else if (flags & DockedRight) {
    roundedCorners(r, 1u << cornerBottomLeft, color, E);
  } else if (flags & DockedBottom) {
    drawBox(r, BorderRadius{false, 0, 0}, color, E, dcAll, 1, 255, false);
  } else if ((flags & PopupLook) && !(flags & InplacePopup)) {
    if (flags & NoCaptionLook)
      drawBox(r, BorderRadius{true, R, R}, color, E, dcAll, deAll, 255, false);
    else
      drawBox(r, BorderRadius{true, 0, R}, color, E, dcAll, 1, 255, false);
  } else if (flags & InplacePopup) {
    if (flags & OpenedAboveLook)
      drawBox(r, BorderRadius{true, R, 0}, color, E, dcAll, deAll, 255, false);
    else
      drawBox(r, BorderRadius{true, 0, R}, color, E, dcAll, deAll, 255, false);
  } else {
    drawBox(r, BorderRadius{true, 0, R}, color, E, dcAll, 1, 255, false);
  }
}

TooltipWindowStyle::TooltipWindowStyle() {
  setColor(0xFEFEFE00);
  edgeColor = 0xC7CCD000;
}

void TooltipWindowStyle::drawBox(const SDL_Rect& r) const {
  gui::drawBox(r, BorderRadius{false, cornerRadius, cornerRadius}, color, edgeColor, dcAll, deAll, 255, false);
}

}  // namespace gui
