// The colour map and colour arithmetic.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <math.h>

#include "fl_private.h"

namespace {

unsigned* build_cmap() {
  static unsigned cmap[256];
  static const unsigned first[32] = {
      0x00000000, 0xff000000, 0x00ff0000, 0xffff0000, 0x0000ff00, 0xff00ff00, 0x00ffff00, 0xffffff00,
      0x55555500, 0xc6717100, 0x71c67100, 0x8e8e3800, 0x7171c600, 0x8e388e00, 0x388e8e00, 0x00008000,
      0xa8a89800, 0xe8e8d800, 0x68685800, 0x98a8a800, 0xd8e8e800, 0x58686800, 0x9c9cb000, 0xdcdcf000,
      0x5c5c7000, 0xb09cb000, 0xf0dcf000, 0x705c7000, 0x9cb09c00, 0xdcf0dc00, 0x5c705c00, 0xb0b0b000};
  for (int i = 0; i < 32; i++) cmap[i] = first[i];
  // The grey ramp puts 0xC0 at entry 49.
  double powr = log(0xc0 / 255.0) / log((FL_GRAY - FL_GRAY_RAMP) / (double)(FL_NUM_GRAY - 1));
  for (int i = 0; i < FL_NUM_GRAY; i++) {
    unsigned g = (unsigned)(255 * pow(i / (double)(FL_NUM_GRAY - 1), powr) + .5);
    cmap[FL_GRAY_RAMP + i] = (g << 24) | (g << 16) | (g << 8);
  }
  for (int b = 0; b < FL_NUM_BLUE; b++)
    for (int r = 0; r < FL_NUM_RED; r++)
      for (int g = 0; g < FL_NUM_GREEN; g++) {
        unsigned rr = r * 255 / (FL_NUM_RED - 1);
        unsigned gg = g * 255 / (FL_NUM_GREEN - 1);
        unsigned bb = b * 255 / (FL_NUM_BLUE - 1);
        cmap[fl_color_cube(r, g, b)] = (rr << 24) | (gg << 16) | (bb << 8);
      }
  return cmap;
}

unsigned* fl_cmap = build_cmap();

unsigned rgb_of(Fl_Color c) { return (c & 0xffffff00) ? c : fl_cmap[c & 255]; }

}  // namespace

unsigned Fl::get_color(Fl_Color i) { return rgb_of(i); }

void Fl::get_color(Fl_Color i, uchar& red, uchar& green, uchar& blue) {
  unsigned c = rgb_of(i);
  red = (uchar)(c >> 24);
  green = (uchar)(c >> 16);
  blue = (uchar)(c >> 8);
}

void Fl::set_color(Fl_Color i, unsigned c) {
  if (!(i < 256)) fl_internal::assert_fail("i<256", __FILE__, __LINE__, "void fl_color_sdl(Fl_Color, unsigned)");
  fl_cmap[i] = c;
}

void Fl::set_color(Fl_Color i, uchar red, uchar green, uchar blue) {
  fl_cmap[i & 255] = ((unsigned)red << 24) | ((unsigned)green << 16) | ((unsigned)blue << 8);
}

Fl_Color fl_color_average(Fl_Color color1, Fl_Color color2, float weight) {
  unsigned rgb1 = rgb_of(color1);
  unsigned rgb2 = rgb_of(color2);
  uchar r = (uchar)((uchar)(rgb1 >> 24) * weight + (uchar)(rgb2 >> 24) * (1 - weight));
  uchar g = (uchar)((uchar)(rgb1 >> 16) * weight + (uchar)(rgb2 >> 16) * (1 - weight));
  uchar b = (uchar)((uchar)(rgb1 >> 8) * weight + (uchar)(rgb2 >> 8) * (1 - weight));
  return fl_rgb_color(r, g, b);
}

Fl_Color fl_inactive(Fl_Color c) { return fl_color_average(c, FL_GRAY, .33f); }

Fl_Color fl_contrast(Fl_Color fg, Fl_Color bg) {
  unsigned c1 = rgb_of(fg);
  unsigned c2 = rgb_of(bg);
  int l1 = ((c1 >> 24) * 30 + ((c1 >> 16) & 255) * 59 + ((c1 >> 8) & 255) * 11) / 100;
  int l2 = ((c2 >> 24) * 30 + ((c2 >> 16) & 255) * 59 + ((c2 >> 8) & 255) * 11) / 100;
  if ((l1 - l2) > 99) return fg;
  if ((l2 - l1) > 99) return fg;
  if (l2 > 127) return FL_BLACK;
  return FL_WHITE;
}
