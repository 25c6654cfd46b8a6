#include "gui_utils.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>
#include <SDL2/SDL_image.h>

#include "adt/adt_assert.h"
#include "adt/adt_hooks.h"
#include "gui_paint_offscreen.h"
#include "gui_system.h"
#include "style_generic.h"

unsigned COLOR_ACTIVE_CELL_BORDER = 0x0083FF00;
unsigned COLOR_HEADER_BACKGROUND = 0xF9F9F900;
unsigned COLOR_INDICATOR_BACKGROUND = 0xF5F5F500;

namespace gui {

namespace {

void noAgentIcon(adt::MemoryBuffer& out) { out.Clear(); }
AgentIconHooks agentHooks_ = {noAgentIcon};
const adt::HookRegistrar agentRegistrar(agentHooks_, "gui::AgentIconHooks");

int toInt(double v) {
  ADT_ASSERT(v >= -2147483648.0 && v <= 2147483647.0);
  return (int)v;
}

void colour(unsigned c, bool active) { fl_color(active ? c : fl_inactive(c)); }

// One routine's cache: the parameters of the current call and the shapes
// built so far.
struct ShapeCache {
  adt::Array<int> props;
  adt::Array<CachedDrawItemEx*> items;
};

// The cached shape for the parameters in `cache.props`, built with `draw`
// into a w × h logical picture when missing.
template <class Draw>
CachedDrawItemEx* shape(ShapeCache& cache, int w, int h, Draw draw) {
  int pw = fl_pixel_width;
  int index = cachedDrawItemIndex(cache.items, cache.props, pw);
  if (index >= 0) return cache.items[(size_t)index];
  CachedDrawItemEx* item = new CachedDrawItemEx(w * pw, h * pw);
  {
    paint::OffScreen painter(0, 0, w, h);
    painter.clear();
    if (painter._surface) {
      draw(painter);
      item->_image.setSurface(painter._surface);
    }
  }
  item->props = cache.props;
  item->pixelWidth = pw;
  standardImageCache._drawItems.PushBack(item);
  cache.items.pushBack(item);
  return item;
}

double arcAnglesForCorner(Corner corner) {
  switch (corner) {
    case cornerTopLeft:
      return 90;
    case cornerTopRight:
      return 0;
    case cornerBottomLeft:
      return 180;
    case cornerBottomRight:
      return 270;
  }
  ADT_UNHANDLED_SWITCH(corner);
}

void corners(ShapeCache& cache, int x, int y, int size, Corner corner, unsigned color, unsigned edgeColor,
             unsigned char alpha, bool inverted) {
  double start = arcAnglesForCorner(corner);
  cache.props.clear();
  for (int v : {(int)color, (int)edgeColor, (int)(uint8_t)corner, size + 1, (int)alpha}) cache.props.pushBack(v);
  int n = size + 1;
  CachedDrawItemEx* item = shape(cache, n, n, [&](paint::OffScreen& p) {
    if (alpha == 0) return;
    int r = n / 2;
    auto arc = [&](bool fill) {
      if (inverted)
        p.invertedCircleArc(0, 0, r, start, 90, fill);
      else
        p.circleArc(0, 0, r, start, 90, fill);
    };
    if (color != Colors::clNone) {
      set_full_color(color, alpha);
      arc(true);
    }
    if (edgeColor != Colors::clNone) {
      set_full_color(edgeColor, alpha);
      arc(false);
    }
  });
  item->paint(x, y);
}

// Three strokes, a pixel apart, of a check mark in an S × S square.
void checkMark(paint::OffScreen& p, int S) {
  int v = (S - 6) / 3;
  int i0 = (2 * S - v - 6) / 2 - v;
  for (int i = i0 - 2; i <= i0; i++) {
    p.line(3, i, v + 3, i + v);
    p.line(v + 3, i + v, S - 4, i + 2 * v + 7 - S);
  }
}

void stateMark(paint::OffScreen& p, int S, int state, bool active, unsigned checkColor, unsigned mixedColor) {
  if (state == 1) {
    colour(checkColor, active);
    checkMark(p, S);
  } else if (state == 2) {
    colour(mixedColor, active);
    SDL_Rect r = {3, 3, S - 6, S - 6};
    p.fillRect(r);
  }
}

}  // namespace

AgentIconHooks& agentIconHooks() { return agentHooks_; }

int cachedDrawItemIndex(adt::Array<CachedDrawItemEx*>& items, adt::Array<int>& props, int pixelWidth) {
  for (size_t i = 0; i < items.count(); i++) {
    CachedDrawItemEx* item = items[i];
    if (item->pixelWidth != pixelWidth || item->props.count() != props.count()) continue;
    bool same = true;
    for (size_t k = 0; k < props.count() && same; k++) same = item->props[k] == props[k];
    if (same) return (int)i;
  }
  return -1;
}

void draw_round_box_corners(int x, int y, int size, Corner corner, unsigned color, unsigned edgeColor,
                            unsigned char alpha) {
  static ShapeCache cache;
  corners(cache, x, y, size, corner, color, edgeColor, alpha, false);
}

void draw_inverted_round_box_corners(int x, int y, int size, Corner corner, unsigned color, unsigned edgeColor,
                                     unsigned char alpha) {
  static ShapeCache cache;
  corners(cache, x, y, size, corner, color, edgeColor, alpha, true);
}

void draw_expanded_icon(int x, int y, bool expanded, unsigned color) {
  static ShapeCache cache;
  cache.props.clear();
  cache.props.pushBack((uint8_t)expanded);
  cache.props.pushBack((int)color);
  shape(cache, 11, 11, [&](paint::OffScreen& p) {
    p._lineWidth = 2 * fl_pixel_width;
    fl_color(color);
    static const SDL_Point open[3] = {{1, 5}, {5, 9}, {9, 5}};
    static const SDL_Point closed[3] = {{5, 1}, {9, 5}, {5, 9}};
    p.polylineStrip(expanded ? open : closed, 3);
  })->paint(x, y);
}

void draw_expanded_node_icon(int x, int y, bool expanded, bool active) {
  draw_expanded_icon(x, y, expanded, active ? COLOR_ACTIVE_CELL_BORDER : 0xA6A6A600);
}

void draw_check_mark_icon(int x, int y, bool enabled) {
  draw_expanded_icon(x, y, true, enabled ? 0x0000FF00 : 0x80808000);
}

void draw_radio_button_icon(int x, int y, int size, bool checked, bool active, unsigned color, unsigned markColor,
                            unsigned edgeColor) {
  static ShapeCache cache;
  cache.props.clear();
  for (int v : {size, (int)(uint8_t)checked, (int)(uint8_t)active, (int)color, (int)markColor, (int)edgeColor})
    cache.props.pushBack(v);
  int n = size, S = n + 1;
  shape(cache, S, S, [&](paint::OffScreen& p) {
    p._lineWidth = fl_pixel_width;
    colour(edgeColor, active);
    p.arc(0, 0, S, S, 0, 360, true);
    colour(color, active);
    p.arc(1, 1, S - 2, S - 2, 0, 360, true);
    if (checked) {
      int v = n / 2, d = v - 1, t = n - v + 1;
      if (t % 2 != 0) {
        d = v;
        t = n - v;
      }
      colour(markColor, active);
      p.arc(t / 2, t / 2, d + 1, d + 1, 0, 360, true);
    }
  })->paint(x, y);
}

void draw_arrow_icon(int x, int y, int w, int h, int type, int size, bool active, unsigned color, bool chevron) {
  if (type < 1 || type > 5 || w < 1 || h < 1 || size < 3) return;
  static ShapeCache cache;
  cache.props.clear();
  for (int v : {type, size, (int)(uint8_t)active, (int)color, (int)(uint8_t)chevron}) cache.props.pushBack(v);
  int k = size % 2 ? size : size - 1, half = (size + 1) / 2;
  int W, H;
  if (type <= 2) {
    W = half;
    H = k;
  } else if (type <= 4) {
    W = k;
    H = half;
  } else {
    W = k;
    H = half + 3;
  }
  int E = W - 1, F = H - 1;
  shape(cache, W, H, [&](paint::OffScreen& p) {
    colour(color, active);
    if (chevron) {
      if (E > 9 && F > 4) p._lineWidth = 2 * fl_pixel_size;
      SDL_Point pts[3];
      switch (type) {
        case 1:
          pts[0] = {E, 0}, pts[1] = {0, F / 2}, pts[2] = {E, F};
          break;
        case 2:
          pts[0] = {0, 0}, pts[1] = {E, F / 2}, pts[2] = {0, F};
          break;
        case 3:
          pts[0] = {0, F}, pts[1] = {E / 2, 0}, pts[2] = {E, F};
          break;
        default:
          pts[0] = {0, 0}, pts[1] = {E / 2, F}, pts[2] = {E, 0};
          break;
      }
      p.polylineStrip(pts, 3);
      return;
    }
    switch (type) {
      case 1:
        p.fillTriangle(E, 0, E, F, 0, E);
        break;
      case 2:
        p.fillTriangle(0, 0, 0, F, E, E);
        break;
      case 3:
        p.fillTriangle(0, F, E, F, F, 0);
        break;
      case 4:
        p.fillTriangle(0, 0, E, 0, F, F);
        break;
      default:
        p.fillTriangle(0, 3, E, 3, H - 4, F);
        p.line(0, 0, E, 0);
        break;
    }
  })->paint(x + (w - W) / 2, y + (h - H) / 2);
}

void draw_close_icon(int x, int y, int size, int state) {
  static ShapeCache cache;
  cache.props.clear();
  cache.props.pushBack(size);
  cache.props.pushBack(state);
  int n = size;
  shape(cache, n, n, [&](paint::OffScreen& p) {
    p._lineWidth = fl_pixel_width;
    if (state == 0) {
      fl_color(0);
    } else {
      fl_color(state == 2 ? fl_rgb_color(193, 53, 53) : fl_rgb_color(224, 147, 146));
      p.arc(0, 0, n, n, 0, 360, true);
      fl_color(FL_WHITE);
    }
    p.line(5, 5, n - 5, n - 5);
    p.line(5, n - 5, n - 5, 5);
  })->paint(x, y);
}

void draw_round_arrow(int x, int y, int size, Direction dir, unsigned arrowColor, unsigned circleColor) {
  static ShapeCache cache;
  cache.props.clear();
  for (int v : {size, (int)(uint8_t)dir, (int)arrowColor, (int)circleColor}) cache.props.pushBack(v);
  int n = size;
  shape(cache, n, n, [&](paint::OffScreen& p) {
    if (n <= 15 || (arrowColor == Colors::clNone && circleColor == Colors::clNone)) return;
    if (circleColor != Colors::clNone) {
      fl_color(circleColor);
      p.ellipse(0, 0, n, n, 0, 360, true);
    }
    if (arrowColor == Colors::clNone) return;
    fl_color(arrowColor);
    int a = toInt(0.2 * n), G = toInt((n - a) * 0.5), T = toInt(a * 0.75);
    int c = n / 2, F = c - T / 2;
    switch (dir) {
      case DIRECTION_LEFT:
        p.fillTriangle(a, c, 2 * a, c - a, 2 * a, c + a);
        p.fillRect({2 * a, F, G, T});
        break;
      case DIRECTION_RIGHT:
        p.fillTriangle(n - a, c, n - 2 * a, c - a, n - 2 * a, c + a);
        p.fillRect({n - G - 2 * a, F, G, T});
        break;
      case DIRECTION_UP:
        p.fillTriangle(c, a, c - a, 2 * a, c + a, 2 * a);
        p.fillRect({F, 2 * a, T, G});
        break;
      case DIRECTION_DOWN:
        p.fillTriangle(c, n - a, c - a, n - 2 * a, c + a, n - 2 * a);
        p.fillRect({F, n - G - 2 * a, T, G});
        break;
      default:
        ADT_UNHANDLED_SWITCH(dir);
    }
  })->paint(x, y);
}

void draw_empty_check_box_icon(int x, int y, int size, int state, bool active, unsigned checkColor,
                               unsigned mixedColor) {
  static ShapeCache cache;
  cache.props.clear();
  for (int v : {size, state, (int)(uint8_t)active, 0, (int)checkColor, (int)mixedColor, 0, 0})
    cache.props.pushBack(v);
  int S = size;
  shape(cache, S, S, [&](paint::OffScreen& p) {
    p._lineWidth = fl_pixel_width;
    stateMark(p, S, state, active, checkColor, mixedColor);
  })->paint(x, y);
}

void draw_check_box_icon(int x, int y, int size, int state, bool active, unsigned color, unsigned checkColor,
                         unsigned mixedColor, unsigned edgeColor, int radius) {
  static ShapeCache cache;
  cache.props.clear();
  for (int v : {size, state, (int)(uint8_t)active, (int)color, (int)checkColor, (int)mixedColor, (int)edgeColor,
                radius})
    cache.props.pushBack(v);
  int S = size;
  shape(cache, S, S, [&](paint::OffScreen& p) {
    p._lineWidth = fl_pixel_width;
    if (radius <= 0) {
      colour(color, active);
      p.fillRect({0, 0, S, S});
      stateMark(p, S, state, active, checkColor, mixedColor);
      colour(edgeColor, active);
      p.rect({0, 0, S, S});
      return;
    }
    int A = radius < 0 ? 0 : radius > S / 2 ? S / 2 : radius;
    int Q = S - 2 * A - 1;
    auto quarters = [&](bool fill) {
      p.circleArc(0, 0, A, 90, 90, fill);
      p.circleArc(0, Q, A, 180, 90, fill);
      p.circleArc(Q, Q, A, 270, 90, fill);
      p.circleArc(Q, 0, A, 0, 90, fill);
    };
    colour(color, active);
    quarters(true);
    p.fillRect({A, 0, S - 2 * A, S});
    p.fillRect({0, A, S, S - 2 * A});
    stateMark(p, S, state, active, checkColor, mixedColor);
    colour(edgeColor, active);
    quarters(false);
    p.line(A, 0, S - A, 0);
    p.line(S - 1, A, S - 1, S - A);
    p.line(A, S - 1, S - A, S - 1);
    p.line(0, A, 0, S - A);
  })->paint(x, y);
}

void draw_agent_icon(int x, int y, int size) {
  static ShapeCache cache;
  cache.props.clear();
  cache.props.pushBack(size);
  int pw = fl_pixel_width;
  int index = cachedDrawItemIndex(cache.items, cache.props, pw);
  CachedDrawItemEx* item;
  if (index >= 0) {
    item = cache.items[(size_t)index];
  } else {
    item = new CachedDrawItemEx(size * pw, size * pw);
    adt::MemoryBuffer bytes;
    agentIconHooks().getAgentIcon(bytes);
    if (!bytes.IsEmpty()) item->_image.setImage(bytes, false);
    item->props = cache.props;
    item->pixelWidth = pw;
    standardImageCache._drawItems.PushBack(item);
    cache.items.pushBack(item);
  }
  item->paint(x, y);
}

}  // namespace gui

// Seasonal window icons.

extern const unsigned char dragon_png[], ball1_png[], ball2_png[], hat_png[], tree_png[];
extern const size_t dragon_png_len, ball1_png_len, ball2_png_len, hat_png_len, tree_png_len;

namespace {

struct SeasonalIcon {
  const unsigned char* bytes;
  const size_t* length;
  SDL_Surface* surface;
};

SeasonalIcon seasonalIcons[6] = {{nullptr, nullptr, nullptr},      {dragon_png, &dragon_png_len, nullptr},
                                 {ball1_png, &ball1_png_len, nullptr}, {ball2_png, &ball2_png_len, nullptr},
                                 {hat_png, &hat_png_len, nullptr},     {tree_png, &tree_png_len, nullptr}};

}  // namespace

SDL_Surface* getNYSurface(unsigned long index) {
  if (index > 5) return nullptr;
  SeasonalIcon& icon = seasonalIcons[index];
  if (!icon.bytes) return nullptr;
  if (!icon.surface) {
    gui::SdlRWOps rw(SDL_RWFromConstMem(icon.bytes, (int)*icon.length));
    if (rw.get()) icon.surface = IMG_LoadPNG_RW(rw.get());
  }
  return icon.surface;
}
