// Drawing routines, text in a box, line batches and stored colours.
#include "gui_draw.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "adt/adt_assert.h"
#include "gui_painter.h"
#include "gui_text.h"

namespace gui {

// Stored colours

namespace {

struct SystemColour {
  unsigned stored;
  unsigned toolkit;
};

// Black and white are moved by one unit so that each system colour can be
// recognised again; only window text keeps black and window keeps white.
const SystemColour kSystem[] = {
    {0x20000000, 0x01010000}, {0xFF000000, 0xC8C8C800}, {0xFF000001, 0x01010100}, {0xFF000002, 0x99B4D100},
    {0xFF000003, 0xBFCDDB00}, {0xFF000004, 0xF0F0F000}, {0xFF000005, 0xFFFFFF00}, {0xFF000006, 0x64646400},
    {0xFF000007, 0x00010100}, {0xFF000008, 0x00000000}, {0xFF000009, 0x00000100}, {0xFF00000A, 0xB4B4B400},
    {0xFF00000B, 0xF4F7FC00}, {0xFF00000C, 0xABABAB00}, {0xFF00000D, 0x3399FF00}, {0xFF00000E, 0xFEFFFF00},
    {0xFF00000F, 0xEFEFEF00}, {0xFF000010, 0xA0A0A000}, {0xFF000011, 0x6D6D6D00}, {0xFF000012, 0x00010000},
    {0xFF000013, 0x434E5400}, {0xFF000014, 0xFFFEFF00}, {0xFF000015, 0x69696900}, {0xFF000016, 0xE3E3E300},
    {0xFF000017, 0x01000000}, {0xFF000018, 0xFFFFE100}, {0xFF00001B, 0xB9D1EA00}, {0xFF00001C, 0xD7E4F200},
};

constexpr unsigned kNoStored = 0x1FFFFFFF;
constexpr unsigned kNoToolkit = 0xFFFFFF1F;

unsigned rgbToToolkit(unsigned s) { return ((s & 0xFF) << 24) | (((s >> 8) & 0xFF) << 16) | (((s >> 16) & 0xFF) << 8); }
unsigned toolkitToRgb(unsigned c) { return ((c >> 24) & 0xFF) | (((c >> 16) & 0xFF) << 8) | (((c >> 8) & 0xFF) << 16); }

// The fixed values above 0xFFFFFF; false for anything else.
bool special(unsigned stored, unsigned& out) {
  if (stored == kNoStored) {
    out = kNoToolkit;
    return true;
  }
  if (stored == 0xFFFFFFFF) {
    out = 0;
    return true;
  }
  for (const SystemColour& s : kSystem)
    if (s.stored == stored) {
      out = s.toolkit;
      return true;
    }
  return false;
}

void badColour(unsigned stored) { printf("Error: bad color=%X, return Colors::clBlack\n", stored); }

}  // namespace

unsigned int delphi2fltk_color(unsigned int stored) {
  if (stored <= 0xFFFFFF) return rgbToToolkit(stored);
  unsigned out;
  if (special(stored, out)) return out;
  badColour(stored);
  return 0;
}

unsigned int delphi2fltk_color(unsigned int stored, bool& isSystem, unsigned char& alpha) {
  isSystem = stored > 0xFFFFFF;
  alpha = 0;
  if (stored <= 0xFFFFFF) return rgbToToolkit(stored);
  unsigned out;
  if (special(stored, out)) return out;
  isSystem = false;
  alpha = (unsigned char)(stored >> 24);
  return rgbToToolkit(stored & 0xFFFFFF);
}

unsigned int delphi2fltk_color(unsigned int stored, unsigned int storedDefault, unsigned int toolkitDefault) {
  if (storedDefault != kNoStored && toolkitDefault != kNoToolkit) {
    if (stored == storedDefault) return toolkitDefault;
    unsigned def = delphi2fltk_color(storedDefault);
    bool compare = true;
    unsigned colour = 0;
    if (stored == kNoStored) {
      compare = false;
    } else if (stored == 0x20000000) {
      if (def == 0x01010000) return toolkitDefault;
      compare = false;
    } else {
      colour = delphi2fltk_color(stored);
    }
    if (compare && def == colour) return toolkitDefault;
  }
  bool isSystem;
  unsigned char alpha;
  unsigned c = delphi2fltk_color(stored, isSystem, alpha);
  if (alpha) {
    badColour(stored);
    return 0;
  }
  return c;
}

unsigned int fltk2delphi_color(unsigned int colour) {
  unsigned v = Fl::get_color((Fl_Color)colour);
  if (v == kNoToolkit) return kNoStored;
  return toolkitToRgb(v);
}

unsigned int fltk2delphi_sysColor(unsigned int colour) {
  unsigned v = Fl::get_color((Fl_Color)colour);
  for (const SystemColour& s : kSystem)
    if (s.toolkit == v) return s.stored;
  return fltk2delphi_color(colour);
}

// Glyphs

void draw_check_glyph(int x, int y) {
  fl_line(x + 6, y + 8, x + 8, y + 10);
  fl_line(x + 6, y + 9, x + 8, y + 11);
  fl_line(x + 8, y + 10, x + 12, y + 6);
  fl_line(x + 8, y + 11, x + 12, y + 7);
}

namespace {

void triangle(adt::Array<int>& a, int x1, int y1, int x2, int y2, int x3, int y3) {
  const int v[6] = {x1, y1, x2, y2, x3, y3};
  a.append(v, 6);
}

// Triangles filled, then drawn again as points so that thin ones show.
void fillAndDot(adt::Array<int>& a) {
  if (!paint::draw || a.isEmpty()) return;
  int n = (int)a.count() / 2;
  paint::draw->primitive(paint::PRIMITIVE_TRIANGLES, a.data(), n, 0, 0);
  paint::draw->primitive(paint::PRIMITIVE_POINTS, a.data(), n, 0, 0);
}

}  // namespace

void draw_vert_tick(int x, int y, int along, int across, int s) {
  adt::Array<int> t;
  int cx = x + across / 2, top = y + (along - s) / 2 + 1;
  for (int i = 0; i < s; i++) {
    triangle(t, cx - s + i, top + i, cx - s + i + 1, top + i, cx - s + i, top + i + 1);
    int X = cx + s - i;
    triangle(t, X - 1, top + i, X, top + i, X, top + i + 1);
  }
  triangle(t, cx - 1, top + s - 1, cx + 1, top + s - 1, cx, top + s + 1);
  fillAndDot(t);
}

void draw_horz_tick(int x, int y, int along, int across, int s) {
  adt::Array<int> t;
  int left = x + (along - s) / 2 + 1, right = left + s, cy = y + across / 2;
  for (int i = 0; i < s; i++) {
    int X = left + i;
    triangle(t, X, cy - s + i, X + 1, cy - s + i, X, cy - s + i + 1);
    triangle(t, X, cy + s - i, X + 1, cy + s - i, X, cy + s - i - 1);
  }
  triangle(t, right + 1, cy, right - 1, cy - 1, right - 1, cy + 1);
  fillAndDot(t);
}

void draw_diagonal_cross(int x, int y, int w, int h, int s) {
  if (s < 1 || !paint::draw) return;
  adt::Array<int> t;
  int cx = x + w / 2, cy = y + h / 2;
  for (int i = 0; i <= 2 * s - 2; i++) {
    int X = cx - s + i, Y = cy - s + i;  // top left of a falling square
    triangle(t, X, Y, X + 2, Y, X + 2, Y + 2);
    triangle(t, X, Y, X + 2, Y + 2, X, Y + 2);
    Y = cy + s - i;  // bottom left of a rising square
    triangle(t, X, Y - 2, X + 2, Y - 2, X + 2, Y);
    triangle(t, X, Y - 2, X + 2, Y, X, Y);
  }
  paint::draw->primitive(paint::PRIMITIVE_TRIANGLES, t.data(), (int)t.count() / 2, 0, 0);
}

void draw_frame_rect(int x, int y, int w, int h) {
  if (paint::draw) paint::draw->overRect(SDL_Rect{x, y, w, h});
}

void draw_selection_bg(unsigned colour, int x, int y, int w, int h) {
  fl_color((Fl_Color)colour);
  if (paint::draw) paint::draw->selectionRect(SDL_Rect{x, y, w, h});
}

void draw_hover_bg(int x, int y, int w, int h) {
  fl_color(240, 243, 255);
  if (paint::draw) paint::draw->selectionRect(SDL_Rect{x, y, w, h});
}

void draw_tab_frame(int x, int y, int w, int h, bool bottom) {
  if (!paint::draw) return;
  SDL_Point top[] = {{x, y + h - 1}, {x, y}, {x + w - 1, y}, {x + w - 1, y + h - 1}};
  SDL_Point low[] = {{x, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}, {x + w - 1, y}};
  paint::draw->polylineStrip(bottom ? low : top, 4);
}

void draw_chrome_tab_frame(unsigned frame, unsigned fill, int x, int y, int w, int h) {
  int s = h / 2 - 1;
  fl_color((Fl_Color)fill);
  if (paint::draw) {
    paint::draw->fillTriangle(x - s, y + h - 2, x, y, x, y + h - 2);
    paint::draw->fillQuad(x, y + h - 2, x, y, x + w - s, y, x + w - s, y + h - 2);
    paint::draw->fillTriangle(x + w - s, y + h - 2, x + w - s, y, x + w, y + h - 2);
  }
  fl_color((Fl_Color)frame);
  SDL_Point pts[] = {{x - s, y + h - 3}, {x, y}, {x + w - s, y}, {x + w, y + h - 3}};
  if (paint::draw) paint::draw->polylineStrip(pts, 4);
}

void draw_appended_record_mark(int x, int y, int w, int h) {
  fl_color(FL_BLACK);
  int cx = x + w - 5;
  if (cx < x) cx = x + w / 2;
  int cy = y + h / 2;
  fl_line(cx - 2, cy - 2, cx + 3, cy + 3);
  fl_line(cx - 2, cy + 2, cx + 3, cy - 3);
  fl_line(cx - 3, cy, cx + 3, cy);
  fl_line(cx, cy - 3, cx, cy + 3);
}

void draw_modified_record_mark(int x, int y, int w, int h) {
  fl_color(FL_BLACK);
  int k = (h - 7) | 1;
  if (k < 7) k = 7;
  int top = y + (h - k) / 2, r = x + w;
  fl_line(r - 8, top, r - 2, top);
  fl_line(r - 8, top + k - 1, r - 2, top + k - 1);
  fl_line(r - 5, top, r - 5, top + k - 1);
}

void draw_hint_mark(int x, int y, int w, int lines, unsigned colour) {
  if (w < 1 || lines < 1) return;
  fl_color((Fl_Color)colour);
  int r = x + w;
  int d = w >= 3 ? 2 : w == 2 ? 1 : 0;
  fl_line(r, y, r - d, y);
  if (lines >= 2) fl_line(r, y + 1, r - (w == 1 ? 0 : 1), y + 1);
  if (lines >= 3) fl_point(r, y + 2);
}

void wavyUnderline(int x, int y, int w, unsigned colour) {
  fl_color((Fl_Color)colour);
  int n = w / 3;
  for (int i = 0; i < n; i++) fl_rectf(x + 3 * i, (i & 1) ? y - 1 : y, 3, 1);
  int rest = w % 3;
  if (rest) fl_rectf(x + 3 * n, (n & 1) ? y - 1 : y, rest, 1);
}

// Text in a box

namespace {

constexpr int kLineBuffer = 4096;
const char kEllipsis[] = "\xE2\x80\xA6";

}  // namespace

void draw_text(const char* text, int x, int y, int w, int h, unsigned align, bool ellipsis, int clipX, int clipY,
               int clipW, int clipH) {
  if (!text || !*text) return;
  if (w && h && (align & FL_ALIGN_INSIDE) && !fl_not_clipped(clipX, clipY, clipW, clipH)) return;
  const bool clip = (align & FL_ALIGN_CLIP) != 0;
  if (clip) fl_push_clip(clipX, clipY, clipW, clipH);
  static char line[kLineBuffer];
  const int wrap = (align & FL_ALIGN_WRAP) ? 1 : 0;
  int n = 0;
  double width = 0;
  int lines = 0;
  const char* single = nullptr;
  for (const char* p = text;;) {
    const char* e = fl_expand_text(p, line, kLineBuffer, w, n, width, wrap);
    lines++;
    if (lines == 1) single = e;
    if (!*e || e == p) break;
    p = e;
  }
  const int lh = fl_height(), d = fl_descent();
  int baseline;
  if (align & FL_ALIGN_BOTTOM)
    baseline = y + h - (lines - 1) * lh - d;
  else if (align & FL_ALIGN_TOP)
    baseline = y + lh - d;
  else
    baseline = y + (h - lines * lh) / 2 + lh - d;
  const char* p = text;
  for (int i = 0; i < lines; i++) {
    // One line is still in the buffer from counting.
    if (lines > 1) single = fl_expand_text(p, line, kLineBuffer, w, n, width, wrap);
    const char* next = single;
    int start;
    if (ellipsis) {
      int len = n;
      if (updateForEllipsis(line, len, kLineBuffer - 1, w, kEllipsis, 3)) {
        n = len;
        int lw = (int)floor(fl_width(line, n) + 0.5);
        start = (align & FL_ALIGN_RIGHT) ? x + w - lw : x;
      } else {
        if (fl_width(kEllipsis, 3) > w) {
          n = 0;
        } else if (n > 0) {
          char probe[8];
          int first = fl_utf8len1(line[0]);
          if (first < 1 || first > n) first = 1;
          memcpy(probe, line, (size_t)first);
          memcpy(probe + first, kEllipsis, 3);
          if (fl_width(probe, first + 3) > w) {
            memcpy(line, kEllipsis, 3);
            n = 3;
            width = fl_width(line, n);
          }
        }
        int lw = (int)floor(width + 0.5);
        start = (align & FL_ALIGN_LEFT) ? x : (align & FL_ALIGN_RIGHT) ? x + w - lw : x + (w - lw) / 2;
      }
    } else {
      int lw = (int)floor(width + 0.5);
      start = (align & FL_ALIGN_LEFT) ? x : (align & FL_ALIGN_RIGHT) ? x + w - lw : x + (w - lw) / 2;
    }
    if (n > 0) fl_draw(line, n, start, baseline);
    baseline += lh;
    p = next;
  }
  if (clip) fl_pop_clip();
}

void draw_text(const char* text, int x, int y, int w, int h, unsigned align, bool ellipsis) {
  draw_text(text, x, y, w, h, align, ellipsis, x, y, w, h);
}

// Line batches

int Lines::addLayer(unsigned colour) {
  Layer* l = new Layer;
  l->colour = colour;
  layers.pushBack(l);
  return (int)layers.count() - 1;
}

int Lines::getLayer(unsigned colour) {
  for (size_t i = 0; i < layers.count(); i++)
    if (layers[i]->colour == colour) return (int)i;
  return addLayer(colour);
}

void Lines::enabled(int layer, bool on) {
  if (Layer* l = at(layer)) l->enabled = on;
}

void Lines::addLine(int layer, int x1, int y1, int x2, int y2) {
  if (Layer* l = at(layer)) {
    const int v[4] = {x1, y1, x2, y2};
    l->lines.append(v, 4);
  }
}

void Lines::addLine(int layer, int x1, int y1, int x2, int y2, int x3, int y3) {
  addLine(layer, x1, y1, x2, y2);
  addLine(layer, x2, y2, x3, y3);
}

void Lines::addTriangle(int layer, int x1, int y1, int x2, int y2, int x3, int y3) {
  if (Layer* l = at(layer)) triangle(l->triangles, x1, y1, x2, y2, x3, y3);
}

void Lines::addRect(int layer, int x, int y, int w, int h) {
  addLine(layer, x, y, x, y + h - 1);
  addLine(layer, x, y + h - 1, x + w - 1, y + h - 1);
  addLine(layer, x + w - 1, y + h - 1, x + w - 1, y);
  addLine(layer, x + w - 1, y, x, y);
}

void Lines::addFilledRect(int layer, int x, int y, int w, int h) {
  // Both diagonals, so that the cover does not depend on the rasteriser's
  // rule for shared edges.
  addTriangle(layer, x, y, x + w, y, x + w, y + h);
  addTriangle(layer, x, y, x + w, y + h, x, y + h);
  addTriangle(layer, x, y, x + w, y, x, y + h);
  addTriangle(layer, x + w, y, x + w, y + h, x, y + h);
}

void Lines::drawLayers(int dx, int dy) {
  for (size_t i = layers.count(); i-- > 0;) {
    Layer* l = layers[i];
    if (!l->enabled) continue;
    fl_color((Fl_Color)l->colour);
    if (paint::draw && !l->triangles.isEmpty()) {
      int n = (int)l->triangles.count() / 2;
      paint::draw->primitive(paint::PRIMITIVE_TRIANGLES, l->triangles.data(), n, dx, dy);
      paint::draw->primitive(paint::PRIMITIVE_POINTS, l->triangles.data(), n, dx, dy);
    }
    if (online) l->triangles.clear();
    if (paint::draw && !l->lines.isEmpty())
      paint::draw->primitive(paint::PRIMITIVE_LINES, l->lines.data(), (int)l->lines.count() / 2, dx, dy);
    if (online) l->lines.clear();
  }
}

void Lines::draw() {
  ADT_ASSERT(online);
  drawLayers(0, 0);
}

void Lines::draw(int dx, int dy) { drawLayers(dx, dy); }

void Lines::clear() {
  for (Layer* l : layers) delete l;
  layers.clear();
}

}  // namespace gui
