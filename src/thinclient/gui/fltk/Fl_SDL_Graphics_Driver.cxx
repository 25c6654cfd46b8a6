// Text, fonts and colour of the live driver.
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <string.h>

#include <memory>
#include <vector>

#include "gui_system.h"
#include "gui_text.h"
#include "gui_painter.h"
#include "adt/adt_hooks.h"

unsigned char fl_color_r, fl_color_g, fl_color_b, fl_color_a;
int fl_global_alpha = 255;
Font* sdl_currentFont = nullptr;
bool sdl_currentFont_atCharSize = false;

namespace {

// Fonts with fixed metrics that stand in for the registry's until it
// installs its hooks: every character is half the pixel height wide.
struct StandIn {
  int number;
  int size;
  int style;
  int height;
};

std::vector<std::unique_ptr<StandIn>>& standins() {
  static std::vector<std::unique_ptr<StandIn>> v;
  return v;
}

StandIn* S(Font* f) { return reinterpret_cast<StandIn*>(f); }
Font* F(StandIn* s) { return reinterpret_cast<Font*>(s); }

int sizeToHeight(int size) { return ((size * 96 * 1000) / 72 + 505) / 1000 * fl_pixel_width; }

Font* standinGet(int size, int style, int height) {
  for (auto& s : standins())
    if (s->size == size && s->style == style && s->height == height) return F(s.get());
  standins().push_back(std::make_unique<StandIn>(StandIn{(int)standins().size(), size, style, height}));
  return F(standins().back().get());
}

Font* siByNumber(int number) {
  if (standins().empty()) standinGet(FL_NORMAL_SIZE, 0, sizeToHeight(FL_NORMAL_SIZE));
  if (number < 0 || number >= (int)standins().size()) number = 0;
  return F(standins()[number].get());
}
Font* siWithSize(Font*, int size, int style) {
  size &= 255;
  return standinGet(size, style, sizeToHeight(size));
}
Font* siAtHeight(Font*, int height, int style) { return standinGet(0, style, height); }
Font* siSystem(int size, int style) { return siWithSize(nullptr, size, style); }
Font* siSystemAtHeight(int height, int style) { return standinGet(0, style, height); }
int siNumber(Font* f) { return S(f)->number; }
int siSize(Font* f) { return S(f)->size; }
int siStyle(Font* f) { return S(f)->style; }
double siHeight(Font* f) { return S(f)->height; }
bool siPending(Font*) { return false; }
int siLineHeight(Font* f) { return S(f)->height + S(f)->height / 5; }
int siDescent(Font* f) { return S(f)->height / 4; }
double siDoubleWidth(Font* f, const char* text, int n, int, double scale) {
  return fl_utf_nb_char((const unsigned char*)text, n) * S(f)->height * 0.5 * scale;
}
int siWidth(Font* f, const char* text, int n, int offset, double scale) {
  return (int)siDoubleWidth(f, text, n, offset, scale);
}
double siWidthInLine(Font* f, const char* text, int n, double& width, double& pen, bool newLine) {
  if (newLine) pen = 0;
  double w = siDoubleWidth(f, text, n, 0, 1.0);
  pen += w;
  width = pen;
  return w;
}
bool siEllipsis(Font* f, char* buffer, int& length, int maxLen, int width, const char* ellipsis, int ellipsisLen) {
  if (siDoubleWidth(f, buffer, length, 0, 1.0) <= width) return false;
  double ew = siDoubleWidth(f, ellipsis, ellipsisLen, 0, 1.0);
  int n = length;
  while (n > 0 && siDoubleWidth(f, buffer, n, 0, 1.0) + ew > width) {
    n--;
    while (n > 0 && ((unsigned char)buffer[n] & 0xc0) == 0x80) n--;
  }
  if (n + ellipsisLen > maxLen) n = maxLen - ellipsisLen;
  if (n < 0) n = 0;
  memcpy(buffer + n, ellipsis, (size_t)ellipsisLen);
  length = n + ellipsisLen;
  return true;
}
bool siUnknown(Font*, const char*, int) { return false; }
bool siVector(Font* f, double& height, double& leading) {
  height = S(f)->height;
  leading = S(f)->height / 5;
  return true;
}

const gui::FontHooks standinHooks = {siByNumber,    siWithSize,    siAtHeight, siSystem,        siSystemAtHeight,
                                     siNumber,      siSize,        siStyle,    siHeight,        siPending,
                                     siLineHeight,  siDescent,     siWidth,    siDoubleWidth,   siWidthInLine,
                                     siEllipsis,    siUnknown,     siVector};

gui::FontHooks hooks_ = standinHooks;
const adt::HookRegistrar registrar(hooks_, "gui::FontHooks");

// The first glyph's left bearing is not counted.
constexpr int DRAW_OFFSET = 1;

Font* cur() {
  if (!sdl_currentFont) sdl_currentFont = hooks_.byNumber(0);
  return sdl_currentFont;
}

}  // namespace

gui::FontHooks& gui::fontHooks() { return hooks_; }

void gui::resetFontHooks() {
  hooks_ = standinHooks;
  standins().clear();
  sdl_currentFont = nullptr;
  sdl_currentFont_atCharSize = false;
}

Font* gui::current_font() { return cur(); }
bool gui::current_font_at_char_size() { return sdl_currentFont_atCharSize; }

// Colour.

void Fl_SDL_Graphics_Driver::color(uchar r, uchar g, uchar b) {
  fl_color_r = r;
  fl_color_g = g;
  fl_color_b = b;
  fl_color_a = (uchar)(fl_global_alpha == 255 ? 255 : fl_global_alpha);
  record_color(((unsigned)r << 24) | ((unsigned)g << 16) | ((unsigned)b << 8));
}

void Fl_SDL_Graphics_Driver::color(Fl_Color c) {
  uchar r, g, b;
  Fl::get_color(c, r, g, b);
  color(r, g, b);
  record_color(c);
}

void gui::set_full_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
  fl_color_r = r;
  fl_color_g = g;
  fl_color_b = b;
  fl_color_a = (unsigned char)(fl_global_alpha == 255 ? a : a * fl_global_alpha / 255);
  fl_graphics_driver->record_color(((unsigned)r << 24) | ((unsigned)g << 16) | ((unsigned)b << 8));
}

void gui::set_full_color(unsigned colour, unsigned char a) {
  uchar r, g, b;
  Fl::get_color(colour, r, g, b);
  set_full_color(r, g, b, a);
}

void gui::set_inverse_color(unsigned colour, bool invert) {
  uchar r, g, b;
  Fl::get_color(colour, r, g, b);
  if (invert) {
    r = (uchar)~r;
    g = (uchar)~g;
    b = (uchar)~b;
  }
  fl_color_r = r;
  fl_color_g = g;
  fl_color_b = b;
}

gui::TempGlobalAlpha::TempGlobalAlpha(int alpha) : previous_(fl_global_alpha) { fl_global_alpha = alpha; }
gui::TempGlobalAlpha::~TempGlobalAlpha() { fl_global_alpha = previous_; }

// Text drawing.

void Fl_SDL_Graphics_Driver::draw(const char* str, int n, int x, int y) {
  if (paint::draw) paint::draw->text(str, n, x, y);
}

void Fl_SDL_Graphics_Driver::draw(int angle, const char* str, int n, int x, int y) {
  if (paint::draw) paint::draw->text(angle, str, n, x, y);
}

void Fl_SDL_Graphics_Driver::rtl_draw(const char*, int, int, int) {}

// Fonts.

void Fl_SDL_Graphics_Driver::font(int face, int fsize) {
  if (sdl_currentFont && !sdl_currentFont_atCharSize && hooks_.number(sdl_currentFont) == face &&
      hooks_.size(sdl_currentFont) == fsize) {
    record_font(face, fsize);
    return;
  }
  Font* f = hooks_.byNumber(face);
  if (hooks_.pending(f)) f = hooks_.system(hooks_.size(f), hooks_.style(f));
  if (hooks_.size(f) != fsize) {
    f = hooks_.withSize(f, fsize, hooks_.style(f));
    fsize = hooks_.size(f);
  }
  sdl_currentFont = f;
  sdl_currentFont_atCharSize = false;
  record_font(face, fsize);
}

void gui::set_font_charSize(int face, int charSize) {
  int height = charSize * fl_pixel_width;
  Font* c = sdl_currentFont;
  if (!(c && sdl_currentFont_atCharSize && hooks_.number(c) == face && hooks_.height(c) == height)) {
    Font* f = hooks_.byNumber(face);
    if (hooks_.pending(f)) f = hooks_.systemAtHeight(height, hooks_.style(f));
    if (hooks_.height(f) != height) f = hooks_.atHeight(f, height, hooks_.style(f));
    sdl_currentFont = f;
    sdl_currentFont_atCharSize = true;
  }
  fl_graphics_driver->record_font(hooks_.number(sdl_currentFont), hooks_.size(sdl_currentFont));
}

void gui::set_font_charSize(int face, int charSize, int style) {
  int height = charSize * fl_pixel_width;
  Font* c = sdl_currentFont;
  if (!(c && sdl_currentFont_atCharSize && hooks_.number(c) == face && hooks_.height(c) == height &&
        hooks_.style(c) == style)) {
    Font* f = hooks_.byNumber(face);
    if (hooks_.pending(f)) f = hooks_.systemAtHeight(height, style);
    if (hooks_.height(f) != height || hooks_.style(f) != style) f = hooks_.atHeight(f, height, style);
    sdl_currentFont = f;
    sdl_currentFont_atCharSize = true;
  }
  fl_graphics_driver->record_font(hooks_.number(sdl_currentFont), hooks_.size(sdl_currentFont));
}

bool gui::get_font_charSize(int& charSize) {
  if (!sdl_currentFont || !sdl_currentFont_atCharSize) return false;
  charSize = (int)(hooks_.height(sdl_currentFont) / fl_pixel_width);
  return true;
}

// Measuring, in logical pixels.

double Fl_SDL_Graphics_Driver::width(const char* str, int n) {
  return (double)(hooks_.textWidth(cur(), str, n, DRAW_OFFSET, 1.0) / fl_pixel_width);
}

double Fl_SDL_Graphics_Driver::width(unsigned int c) {
  if (c >= 0x80) return 0;
  char ch = (char)c;
  return width(&ch, 1);
}

void Fl_SDL_Graphics_Driver::text_extents(const char*, int, int&, int&, int&, int&) {}

int Fl_SDL_Graphics_Driver::height() { return hooks_.lineHeight(cur()) / fl_pixel_width; }

int Fl_SDL_Graphics_Driver::descent() { return hooks_.descent(cur()) / fl_pixel_width; }

int gui::textWidthEx(const char* text, int n, double scale) {
  return hooks_.textWidth(cur(), text, n, DRAW_OFFSET, scale) / fl_pixel_width;
}

double gui::textDoubleWidth(const char* text, int n, double scale) {
  return hooks_.textDoubleWidth(cur(), text, n, DRAW_OFFSET, scale) / fl_pixel_width;
}

double gui::textWidthInLine(const char* text, int n, double& width, double& pen, bool newLine) {
  if (newLine) pen = 0;
  if (fl_pixel_width == 1) return hooks_.textWidthInLine(cur(), text, n, width, pen, newLine);
  width *= fl_pixel_width;
  double r = hooks_.textWidthInLine(cur(), text, n, width, pen, newLine);
  width /= fl_pixel_width;
  return r / fl_pixel_width;
}

double gui::textWidthInLine(const char* text, double& width, double& pen, bool newLine) {
  return textWidthInLine(text, text ? (int)strlen(text) : 0, width, pen, newLine);
}

bool gui::updateForEllipsis(char* buffer, int& length, int maxLen, int width, const char* ellipsis,
                            int ellipsisLen) {
  return hooks_.updateForEllipsis(cur(), buffer, length, maxLen, width * fl_pixel_width, ellipsis, ellipsisLen);
}

bool gui::existUnknownGlyph(const char* text, int n) { return hooks_.existUnknownGlyph(cur(), text, n); }

double gui::internalHeight(Font* font) {
  double h, l;
  if (!font || !hooks_.vectorFace(font, h, l)) return 0;
  return h / fl_pixel_width;
}

double gui::internalLeading(Font* font) {
  double h, l;
  if (!font || !hooks_.vectorFace(font, h, l)) return 0;
  return l / fl_pixel_width;
}

double gui::internalHeight() { return internalHeight(cur()); }
double gui::internalLeading() { return internalLeading(cur()); }
