#include "style_generic.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_hooks.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "gui_utils.h"
#include "gui_utils.h"

namespace gui {

GenericStyle::GenericStyle(Fl_Color color, Fl_Color fontColor)
    : color(color), font(0), fontSize(FL_NORMAL_SIZE), fontColor(fontColor), copied(false) {}

GenericStyle::GenericStyle(const GenericStyle& other)
    : adt::RcObject(),
      color(other.color),
      font(other.font),
      fontSize(other.fontSize),
      fontColor(other.fontColor),
      copied(true) {}

void GenericStyle::setColor(Fl_Color c) { color = isColor(c) ? c : getDefaultStyleRef().color; }

void GenericStyle::setFontColor(Fl_Color c) { fontColor = isColor(c) ? c : getDefaultStyleRef().fontColor; }

void GenericStyle::setFontSize(int s) { fontSize = s < 0 ? FL_NORMAL_SIZE : s; }

void GenericStyle::drawFocus(int x, int y, int w, int h, Fl_Color color) {
  if (!isColor(color) || !paint::draw) return;
  std::vector<int> xy;
  int n = 0;
  auto visit = [&](int px, int py) {
    if (++n % 2) {
      xy.push_back(px);
      xy.push_back(py);
    }
  };
  if (w > 0)
    for (int i = x; i <= x + w - 1; i++) visit(i, y);
  if (h > 0)
    for (int j = y; j <= y + h - 1; j++) visit(x + w, j);
  if (w > 0)
    for (int i = x + w; i >= x + 1; i--) visit(i, y + h);
  if (h > 0)
    for (int j = y + h; j >= y + 1; j--) visit(x, j);
  if (xy.empty()) return;
  fl_color(color);
  paint::draw->primitive(paint::PRIMITIVE_POINTS, xy.data(), (int)xy.size() / 2, 0, 0);
}

SvgStyle::SvgStyle(Fl_Color color, Fl_Color fontColor) : GenericStyle(color, fontColor) {
  for (Fl_Color& c : imageColors) c = Colors::clNone;
}

namespace {

const double cornerStart[4] = {90, 0, 180, 270};

void fill(int x, int y, int w, int h) {
  if (w > 0 && h > 0) paint::draw->fillRect(SDL_Rect{x, y, w, h});
}

}  // namespace

void (*drawRoundBoxCornerHook)(int, int, int, Corner, Fl_Color, Fl_Color, unsigned char) = draw_round_box_corners;
static const adt::HookRegistrar cornerRegistrar(drawRoundBoxCornerHook, "drawRoundBoxCornerHook");

void drawBox(const SDL_Rect& rect, const BorderRadius& br, Fl_Color color, Fl_Color edgeColor,
             DrawCorners drawCorners, DrawEdges drawEdges, unsigned char alpha, bool allowLargeRadius) {
  if (!isColor(color) && !isColor(edgeColor)) return;
  if (!paint::draw) return;
  ADT_ASSERT(br.leftSideRadius >= 0);
  ADT_ASSERT(br.rightSideRadius >= 0);
  const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  if (br.leftSideRadius == 0 && br.rightSideRadius == 0) {
    if (isColor(color)) {
      set_full_color(color, alpha);
      paint::draw->fillRect(rect);
    }
    if (isColor(edgeColor)) {
      set_full_color(edgeColor, alpha);
      if (drawEdges >= 3) {
        paint::draw->rect(rect);
      } else {
        SDL_Point p[4];
        if (drawEdges == 0) {
          p[0] = {x, y + h}, p[1] = {x, y}, p[2] = {x + w, y}, p[3] = {x + w, y + h + 1};
        } else if (drawEdges == 1) {
          p[0] = {x, y}, p[1] = {x, y + h}, p[2] = {x + w, y + h}, p[3] = {x + w, y - 1};
        } else {
          p[0] = {x, y}, p[1] = {x + w, y}, p[2] = {x + w, y + h - 1}, p[3] = {x - 1, y + h - 1};
        }
        paint::draw->polylineStrip(p, 4);
      }
    }
    return;
  }
  const int half = std::min(w, h) / 2;
  if (half <= 0) return;
  int r1 = br.leftSideRadius, r2 = br.rightSideRadius;
  if (!allowLargeRadius) {
    r1 = std::min(r1, half);
    r2 = std::min(r2, half);
  }
  SDL_Point seg[8];
  int n = 0;
  auto add = [&](int ax, int ay, int bx, int by) {
    seg[n++] = {ax, ay};
    seg[n++] = {bx, by};
  };
  if (!br.verticalOrientation) {
    if (isColor(color)) {
      set_full_color(color, alpha);
      fill(x + r1, y, w - r1 - r2, r1);
      fill(x + r1, y + h - r1, w - r1 - r2, r1);
      fill(x, y + r1, r1, h - 2 * r1);
      fill(x + w - r2, y + r2, r2, h < 2 * r2 ? h - r2 : h - 2 * r2);
      fill(x + r1, y + r1, w - r1 - r2, h - 2 * r1);
    }
    if (isColor(edgeColor)) {
      set_full_color(edgeColor, alpha);
      add(x + r1, y, x + w - r2, y);
      add(x + r1, y + h, x + w - r2, y + h);
      if (drawEdges != 2) add(x, y + r1, x, y + h - r1);
      add(x + w, y + r2, x + w, y + h - r2);
      paint::draw->lines(seg, n);
    }
  } else {
    if (isColor(color)) {
      set_full_color(color, alpha);
      fill(x + r1, y, w - 2 * r1, r1);
      fill(x + r2, y + h - r2, w - 2 * r2, r2);
      fill(x, y + r1, r1, h - r1 - r2);
      fill(x + w - r1, y + r1, r1, h - r1 - r2);
      fill(x + r1, y + r1, w - 2 * r1, h - r1 - r2);
    }
    if (isColor(edgeColor)) {
      set_full_color(edgeColor, alpha);
      if (drawEdges != 1) add(x + r1, y, x + w - r1, y);
      add(x, y + r1, x, y + h - r2);
      add(x + w, y + r1, x + w, y + h - r2);
      if (drawEdges != 0) add(x + r2, y + h, x + w - r2, y + h);
      paint::draw->lines(seg, n);
    }
  }
  if (drawCorners == dcNone) return;
  struct Item {
    int cx, cy, r;
    Corner corner;
  };
  Item first[2], second[2];
  const int s1 = 2 * r1, s2 = 2 * r2;
  if (!br.verticalOrientation) {
    first[0] = {x, y, r1, cornerTopLeft};
    first[1] = {x, y + h - s1, r1, cornerBottomLeft};
    second[0] = {x + w - s2, y, r2, cornerTopRight};
    second[1] = {x + w - s2, y + h - s2, r2, cornerBottomRight};
  } else {
    first[0] = {x, y, r1, cornerTopLeft};
    first[1] = {x + w - s1, y, r1, cornerTopRight};
    second[0] = {x, y + h - s2, r2, cornerBottomLeft};
    second[1] = {x + w - s2, y + h - s2, r2, cornerBottomRight};
  }
  // In the vertical orientation each pair has one corner on each side.
  auto wanted = [&](const Item& it) {
    if (drawCorners == dcLeft) return it.cx == x;
    if (drawCorners == dcRight) return it.cx + 2 * it.r == x + w;
    return true;
  };
  auto drawPair = [&](const Item* pair) {
    bool big = pair[0].r > 128;
    if (!big) {
      for (int i = 0; i < 2; i++)
        if (pair[i].r > 0 && wanted(pair[i]))
          drawRoundBoxCornerHook(pair[i].cx, pair[i].cy, 2 * pair[i].r, pair[i].corner, color, edgeColor, alpha);
      return;
    }
    if (isColor(color)) {
      set_full_color(color, alpha);
      for (int i = 0; i < 2; i++)
        if (wanted(pair[i]))
          paint::draw->arc(pair[i].cx, pair[i].cy, 2 * pair[i].r, 2 * pair[i].r, cornerStart[pair[i].corner], 90, true);
    }
    if (isColor(edgeColor)) {
      set_full_color(edgeColor, alpha);
      for (int i = 0; i < 2; i++)
        if (wanted(pair[i]))
          paint::draw->arc(pair[i].cx, pair[i].cy, 2 * pair[i].r, 2 * pair[i].r, cornerStart[pair[i].corner], 90, false);
    }
  };
  drawPair(first);
  drawPair(second);
}

}  // namespace gui
