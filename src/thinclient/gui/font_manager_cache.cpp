// Fonts by number, their metrics and text operations, the font cache and its
// rebuild, and the font start-up of the GUI system.
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <limits.h>
#include <math.h>
#include <string.h>

#include "adt/adt_assert.h"
#include "font_manager.h"
#include "gui_html_render.h"
#include "gui_system.h"
#include "gui_widget_services.h"
#include "gui_text.h"

FontCache fontCache;

namespace {

bool registryStarted = false;
bool hooksInstalled = false;

int whole(double v) { return v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : (int)v; }
int roundHalfAway(double v) { return whole(v < 0 ? ceil(v - 0.5) : floor(v + 0.5)); }

}  // namespace

uint32_t FontHandle::hashCode() const { return desc.hashCode() ^ adt::DoubleHashCode(height * 8); }

// Fonts

Font::Font(int n, const FontHandle& handle, const FontFileType::Desc& d)
    : number(n), desc(handle.desc), height(handle.height), nameCopy(handle.desc.name ? handle.desc.name : ""),
      fileType(d) {
  desc.name = nameCopy.c_str();
  resolve();
}

Font::~Font() { Fl::remove_timeout(checkInProcessTimeout, this); }

void Font::resolve(bool fromPoll) {
  inProcess = false;
  _file = fontFileCache.getFile(fileType, height, desc.size == 0, desc.style, inProcess);
  if (!_file) adt::assertFailHook("_file != nullptr", __FILE__, __LINE__, __func__);
  // One poll at a time, however often the font is used while it waits. The
  // running poll still counts as armed, so it re-arms itself.
  if (inProcess && (fromPoll || !Fl::has_timeout(checkInProcessTimeout, this)))
    Fl::repeat_timeout(0.2, checkInProcessTimeout, this);
  updateMetrics();
}

void Font::check() {
  if (_file && !inProcess) return;
  resolve();
}

void Font::checkInProcessTimeout(void* data) {
  Font* f = static_cast<Font*>(data);
  if (f->_file && !f->inProcess) return;
  f->resolve(true);
}

void Font::updateMetrics() {
  if (_file && _file->vectorFace) {
    gui::AggFont* a = _file->vectorFace;
    ascent = whole(a->ascender);
    descent = roundHalfAway(-a->descender);
    lineHeight = whole(a->lineHeight);
  } else if (_file && _file->rasterFace) {
    gui::RasterFontHooks& r = gui::rasterFontHooks();
    ascent = whole(r.ascender(_file->rasterFace));
    descent = roundHalfAway(-r.descender(_file->rasterFace));
    lineHeight = whole(r.lineHeight(_file->rasterFace));
  }
  if ((long)lineHeight < (long)ascent + descent) lineHeight = whole((double)ascent + descent);
}

gui::AggFont* Font::aggFont() {
  check();
  return _file ? _file->vectorFace : nullptr;
}

gui::RasterFont* Font::rasterFont() {
  check();
  return _file ? _file->rasterFace : nullptr;
}

int Font::textWidth(const char* text, int length, gui::DrawOffset offset, double scale) {
  check();
  int w = 0, h = 0;
  if (_file->rasterFace) {
    gui::rasterFontHooks().calcTextSize(_file->rasterFace, adt::LongString(text ? text : "", text ? length : 0), w, h);
    return w;
  }
  if (!_file->vectorFace) return 0;
  gui::PaintInfo::calcTextSize(_file->vectorFace, text, length, offset, w, h, scale);
  return w;
}

double Font::textDoubleWidth(const char* text, int length, gui::DrawOffset offset, double scale) {
  check();
  if (_file->rasterFace) return textWidth(text, length, offset, scale);
  if (!_file->vectorFace) return 0;
  double w = 0, h = 0;
  gui::PaintInfo::calcTextDoubleSize(_file->vectorFace, text, length, offset, w, h, scale);
  return w;
}

double Font::textWidthInLine(const char* text, int length, double& width, double& pen, bool newLine) {
  check();
  if (_file->rasterFace) {
    double before = pen;
    if (newLine) before = pen = 0;
    gui::rasterFontHooks().calcTextWidth(_file->rasterFace, adt::LongString(text ? text : "", text ? length : 0),
                                          width, pen, newLine);
    return pen - before;
  }
  if (!_file->vectorFace) return 0;
  return gui::PaintInfo::calcTextWitdh(_file->vectorFace, text, length, width, pen, newLine);
}

double Font::textWidthInLine(const adt::LongString& text, double& width, double& pen, bool newLine) {
  return textWidthInLine(text.c_str(), text.Length(), width, pen, newLine);
}

bool Font::updateForEllipsis(char* buffer, int& length, int maxLen, double width, const char* ellipsis,
                             int ellipsisLen) {
  check();
  if (_file->rasterFace)
    return gui::rasterFontHooks().updateForEllipsis(_file->rasterFace, buffer, length, maxLen, width, ellipsis,
                                                     ellipsisLen);
  return gui::PaintInfo::updateForEllipsis(_file->vectorFace, buffer, length, maxLen, width, ellipsis, ellipsisLen);
}

bool Font::existUnknownGlyph(const char* text, int length) {
  check();
  if (_file->rasterFace)
    return gui::rasterFontHooks().existUnknownGlyph(_file->rasterFace, text, (unsigned)(length > 0 ? length : 0));
  return gui::PaintInfo::existUnknownGlyph(_file->vectorFace, text, (unsigned)(length > 0 ? length : 0));
}

SDL_Surface* Font::createSurface(const adt::LongString& text, unsigned colour, gui::DrawOffset offset, double scale,
                                 bool vectorWhenScaled, int sizeFactor, unsigned textFlags) {
  check();
  const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
  const int limit = gui::maxFontSurfaceSize(sizeFactor);
  gui::AggFont* vector = _file->vectorFace;
  gui::RasterFont* raster = _file->rasterFace;
  int w = 0, h = 0;
  if (raster && (!vector || !vectorWhenScaled || vector->options.glyphHorzScale == 1)) {
    gui::rasterFontHooks().calcTextSize(raster, text, w, h);
  } else if (vector) {
    gui::PaintInfo::calcTextSize(vector, text.c_str(), text.Length(), offset, w, h, scale);
    raster = nullptr;
  } else {
    return nullptr;
  }
  if (w > limit) w = limit;
  if (h > limit) h = limit;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  SDL_Surface* s = SDL_CreateRGBSurface(0, w, h + 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  if (!s) return nullptr;
  if (raster) {
    gui::rasterFontHooks().textOut(s, raster, 0, 0, text, r, g, b, a);
  } else {
    gui::Painter p(s->pixels, s->w, s->h, s->pitch);
    p.clear(255, 255, 255, 0);
    p.textOut(vector, text.c_str(), text.Length(), 0, 0, offset, scale, r, g, b, a, textFlags);
  }
  return s;
}

// The cache

// Fonts remove their polls when they go, so the toolkit's timer storage must
// outlive the cache: touching it first makes it go last.
FontCache::FontCache() { Fl::has_timeout(nullptr, nullptr); }

Font* FontCache::create(const FontHandle& handle, const FontFileType::Desc& desc) {
  Font* f = new Font((int)byNumber.count(), handle, desc);
  fonts.Insert(f);
  byNumber.pushBack(f);
  return f;
}

int FontCache::getFontHandle(const gui::FontDesc& desc, bool* pending) {
  FontFileType::Desc* d = FontFileType::findFontFileType(desc.name, desc.style);
  FontHandle handle{desc, gui::fontSizeToHeight(desc.size, d->options)};
  Font* f = fonts.FindKey(handle);
  if (!f) f = create(handle, *d);
  f->check();
  if (pending) *pending = f->inProcess;
  return f->number;
}

Font* FontCache::getFont(const gui::FontDesc& desc) { return getFont(getFontHandle(desc)); }

Font* FontCache::getFont(const FontHandle& handle) {
  Font* f = fonts.FindKey(handle);
  if (!f) f = create(handle, *FontFileType::findFontFileType(handle.desc.name, handle.desc.style));
  f->check();
  return f;
}

Font* FontCache::getFont(int number) {
  if (number < 0 || number >= (int)byNumber.count()) number = 0;
  Font* f = byNumber[(size_t)number];
  f->check();
  return f;
}

void FontCache::reset() {
  fonts.Clear();
  byNumber.clear();
}

void clearFontAndTextureCache(bool full) {
  gui::TextCacheHooks& caches = gui::textCacheHooks();
  caches.clearTextures();
  int current = hooksInstalled && sdl_currentFont ? sdl_currentFont->number : -1;
  if (full) {
    fontFileCache.clear();
    caches.clearSchemeFonts();
    caches.clearScanlines();
    struct Entry {
      adt::LongString name;
      uint8_t size;
      uint8_t style;
      double height;
    };
    adt::Array<Entry> entries;
    for (Font* f : fontCache.byNumber) entries.pushBack(Entry{f->nameCopy, f->desc.size, f->desc.style, f->height});
    fontCache.byNumber.clear();
    fontCache.fonts.Clear();
    for (const Entry& e : entries) {
      gui::FontDesc desc;
      desc.name = e.name.c_str();
      desc.size = e.size;
      desc.style = e.style;
      FontFileType::Desc* d = FontFileType::findFontFileType(desc.name, desc.style);
      // Fonts asked for by pixel height keep their height; the others follow
      // the new pixel scale.
      FontHandle handle{desc, e.size ? gui::fontSizeToHeight(e.size, d->options) : e.height};
      Font* existing = fontCache.fonts.FindKey(handle);
      if (existing) {
        // Numbers keep naming the fonts they named.
        fontCache.byNumber.pushBack(existing);
        continue;
      }
      fontCache.create(handle, *d);
    }
  } else {
    caches.clearSchemeFonts();
    caches.clearScanlines();
    for (Font* f : fontCache.byNumber) f->_file = nullptr;
    fontFileCache.clear();
  }
  gui::clearAggFontCache();
  gui::rasterFontHooks().clearCache();
  if (hooksInstalled && current >= 0 && fontCache.count()) sdl_currentFont = fontCache.getFont(current);
}

// Public face

namespace gui {

int get_font(const FontDesc& desc) { return fontCache.getFontHandle(desc); }

int get_font(const FontDesc& desc, bool& pending) { return fontCache.getFontHandle(desc, &pending); }

int get_font(const char* name, uint8_t size, uint8_t style) {
  FontDesc d;
  d.name = name;
  d.size = size;
  d.style = style;
  return fontCache.getFontHandle(d);
}

int get_font(const char* name, int size, uint8_t style) { return get_font(name, (uint8_t)(size & 0xFF), style); }

int get_font(const char* name, uint8_t size, uint8_t style, bool& pending) {
  FontDesc d;
  d.name = name;
  d.size = size;
  d.style = style;
  return fontCache.getFontHandle(d, &pending);
}

int get_font(const char* name, int size, uint8_t style, bool& pending) {
  return get_font(name, (uint8_t)(size & 0xFF), style, pending);
}

int get_font(int number, uint8_t size, uint8_t style, bool& pending) {
  Font* f = fontCache.getFont(number);
  if (f->desc.size == size && f->desc.style == style) {
    pending = f->inProcess;
    return f->number;
  }
  return get_font(f->nameCopy.c_str(), size, style, pending);
}

int get_font(int number, uint8_t size, uint8_t style) {
  bool pending = false;
  return get_font(number, size, style, pending);
}

int get_font(int number, int size, uint8_t style) { return get_font(number, (uint8_t)(size & 0xFF), style); }

int get_font(int number, int size, uint8_t style, bool& pending) {
  return get_font(number, (uint8_t)(size & 0xFF), style, pending);
}

int get_font(int number, FontDesc& desc) {
  Font* f = fontCache.getFont(number);
  desc = f->desc;
  return f->number;
}

double get_font_charSize(int number) { return fontCache.getFont(number)->height; }

uint8_t get_font_style(int number) { return fontCache.getFont(number)->desc.style; }

namespace {

Fl_Graphics_Driver* driver() {
  if (!fl_graphics_driver) Fl_Display_Device::display_device();
  return fl_graphics_driver;
}

}  // namespace

void set_font(int number) {
  Font* f = fontCache.getFont(number);
  driver()->font(f->number, f->desc.size);
}

void set_font(int number, uint8_t size) { driver()->font(number, size); }

void set_font(int number, int size) { driver()->font(number, size); }

void set_font(int number, uint8_t size, uint8_t style) { driver()->font(get_font(number, size, style), size); }

void set_font(int number, int size, uint8_t style) { driver()->font(get_font(number, size, style), size); }

void set_font(int number, uint8_t size, uint8_t style, bool& pending) {
  driver()->font(get_font(number, size, style, pending), size);
}

void set_font(int number, int size, uint8_t style, bool& pending) {
  driver()->font(get_font(number, size, style, pending), size);
}

// The toolkit's view of the registry.

namespace {

Font* byNumber(int n) { return fontCache.getFont(n); }
Font* withSize(Font* f, int size, int style) {
  return fontCache.getFont(get_font(f->number, size, (uint8_t)style));
}
Font* atHeight(Font* f, int height, int style) {
  FontDesc d;
  d.name = f->nameCopy.c_str();
  d.size = 0;
  d.style = (uint8_t)style;
  return fontCache.getFont(FontHandle{d, (double)height});
}
Font* systemFont(int size, int style) { return fontCache.getFont(get_font(SYSTEM_FONT_NAME, size, (uint8_t)style)); }
Font* systemAtHeight(int height, int style) {
  FontDesc d;
  d.name = SYSTEM_FONT_NAME;
  d.size = 0;
  d.style = (uint8_t)style;
  return fontCache.getFont(FontHandle{d, (double)height});
}
int numberOf(Font* f) { return f->number; }
int sizeOf(Font* f) { return f->desc.size; }
int styleOf(Font* f) { return f->desc.style; }
double heightOf(Font* f) { return f->height; }
bool pendingOf(Font* f) { return f->inProcess; }
int lineHeightOf(Font* f) {
  f->check();
  return f->lineHeight;
}
int descentOf(Font* f) {
  f->check();
  return f->descent;
}
int width(Font* f, const char* text, int n, int offset, double scale) {
  return f->textWidth(text, n, (DrawOffset)offset, scale);
}
double doubleWidth(Font* f, const char* text, int n, int offset, double scale) {
  return f->textDoubleWidth(text, n, (DrawOffset)offset, scale);
}
double widthInLine(Font* f, const char* text, int n, double& width, double& pen, bool newLine) {
  return f->textWidthInLine(text, n, width, pen, newLine);
}
bool ellipsis(Font* f, char* buffer, int& length, int maxLen, int width, const char* e, int eLen) {
  return f->updateForEllipsis(buffer, length, maxLen, width, e, eLen);
}
bool unknownGlyph(Font* f, const char* text, int n) { return f->existUnknownGlyph(text, n); }
bool vectorFace(Font* f, double& height, double& leading) {
  AggFont* a = f->aggFont();
  if (!a) return false;
  height = a->height;
  leading = a->internalLeading;
  return true;
}

void installHooks() {
  FontHooks& h = fontHooks();
  h = FontHooks{byNumber,   withSize,    atHeight,     systemFont,  systemAtHeight, numberOf,
                sizeOf,     styleOf,     heightOf,     pendingOf,   lineHeightOf,   descentOf,
                width,      doubleWidth, widthInLine,  ellipsis,    unknownGlyph,   vectorFace};
  hooksInstalled = true;
}

}  // namespace

void startFontSystem(const char* rootPath) {
  setFontRootFolder(rootPath);
  if (!registryStarted) {
    fontFileCache.loadSystemConf();
    registryStarted = true;
  }
  int number = get_font(SYSTEM_FONT_NAME, FL_NORMAL_SIZE, (uint8_t)0);
  installHooks();
  installMarkupServices();
  sdl_currentFont = fontCache.getFont(number);
  sdl_currentFont_atCharSize = false;
  if (fl_graphics_driver) fl_graphics_driver->record_font(number, FL_NORMAL_SIZE);
}

void resetFontSystem() {
  resetFontHooks();
  resetWidgetServices();
  hooksInstalled = false;
  registryStarted = false;
  fontCache.reset();
  fontFileCache.files.Clear();
  fontFileList->Clear();
  fontFileCache.confAnswered = false;
  fontFileCache.localFontsLoaded = false;
  FontFileType::loaders.Clear();
  FontFileType::descFonts.clear();
  FontFileType::monoDescFonts.clear();
  FontFileType::defaultFondDesc = nullptr;
  FontFileType::absentFonts.clear();
  FontFileType::rasterFiles.clear();
  core::resetFontLists();
  globalFontOptions = FontOptions();
  useAbsentFontsLog = false;
  setFontRootFolder(nullptr);
}

}  // namespace gui
