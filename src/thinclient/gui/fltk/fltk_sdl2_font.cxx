// Text run caches of the painters and of the scheme engine.
#include "fltk_sdl2_font.h"

#include <SDL2/SDL.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "adt/adt_array.h"
#include "font_manager.h"
#include "gui_agg_draw.h"
#include "gui_system.h"
#include "gui_text.h"

double fl_font_scale = 1.0;
unsigned fl_font_extra_flags = 0;

namespace {

inline uint32_t rotl3(uint32_t h) { return (h << 3) | (h >> 29); }

constexpr int TEXT_OFFSET_MODE = 1;
constexpr int TEXT_SIZE_FACTOR = 4;

uint32_t frameNo = 0;

SDL_Surface* renderRun(Font* font, const adt::LongString& text, unsigned colour, double scale, bool scheme,
                       unsigned flags) {
  if (!font) return nullptr;
  return font->createSurface(text, colour, (gui::DrawOffset)TEXT_OFFSET_MODE, scale, scheme, TEXT_SIZE_FACTOR,
                             flags);
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys.

FontCacheItem::FontCacheItem(const char* text, int length, Font* font, unsigned color) : _font(font), _color(color) {
  _text.Assign(text ? text : "", text ? length : 0);
}

uint32_t FontCacheItem::HashCode() const {
  uint32_t h = rotl3(adt::StringHashCode(_text.c_str())) ^ _color;
  return rotl3(h) ^ (uint32_t)(uintptr_t)_font;
}

bool FontCacheItem::sameRun(const FontCacheItem& other) const {
  return _font == other._font && _color == other._color && _text.Length() == other._text.Length() &&
         memcmp(_text.c_str(), other._text.c_str(), (size_t)_text.Length()) == 0;
}

unsigned currentTextColor() {
  return (unsigned)fl_color_r | (unsigned)fl_color_g << 8 | (unsigned)fl_color_b << 16 | (unsigned)fl_color_a << 24;
}

uint32_t SchemeFontItem::HashCode() const {
  uint32_t h = FontCacheItem::HashCode();
  h = rotl3(h) ^ adt::DoubleHashCode(_zoom);
  return rotl3(h) ^ _flags;
}

bool SchemeFontItem::EqualsKey(const SchemeFontItem& key) const {
  return sameRun(key) && _zoom == key._zoom && _scale == key._scale && _flags == key._flags;
}

uint32_t ScanlineFontItem::HashCode() const {
  uint32_t h = FontCacheItem::HashCode();
  h = rotl3(h) ^ adt::DoubleHashCode(_zoom);
  return rotl3(h) ^ (uint32_t)_angle;
}

bool ScanlineFontItem::EqualsKey(const ScanlineFontItem& key) const {
  return sameRun(key) && _zoom == key._zoom && _angle == key._angle;
}

// ---------------------------------------------------------------------------
// Entries.

FontTexture::FontTexture(const FontCacheItem& key, double scale) : FontCacheItem(key), _scale(scale) {
  _surface = new gui::SdlSurface(renderRun(_font, _text, _color, scale, false, 0));
  if (SDL_Surface* s = _surface->_sdl) {
    _width = s->w;
    _height = s->h;
  }
}

FontTexture::~FontTexture() { releaseTexture(); }

void FontTexture::createTexture() {
  if (_texture || !_surface || !_surface->_sdl) return;
  _texture = Fl_Texture::create();
  _texture->createFrom(_surface);
  FontTextureCache::_textureCount++;
}

void FontTexture::releaseTexture() {
  if (!_texture) return;
  _texture.free();
  FontTextureCache::_textureCount--;
}

void FontTexture::draw(int x, int y, int angle) {
  createTexture();
  if (_texture) _texture->draw(x, y, angle);
}

void SchemeFontItem::render() {
  _surface = new gui::SdlSurface(renderRun(_font, _text, _color, _scale, true, _flags));
  _width = _height = 0;
  if (SDL_Surface* s = _surface->_sdl) {
    _width = s->w;
    _height = s->h;
  }
}

void ScanlineFontItem::render(gui::Painter& painter) {
  gui::AggFont* agg = _font ? _font->aggFont() : nullptr;
  if (!agg) return;
  gui::ScanlineStorage storage;
  storage.reset();
  painter.rasterizeText(agg, _text.c_str(), _text.Length(), (double)_angle, storage);
  if (storage.max_x() < storage.min_x() || storage.max_y() < storage.min_y()) return;

  // One buffer serves every rotated run; it only grows.
  static adt::Array<uint8_t> covers;
  unsigned size = storage.byte_size();
  if (covers.count() < size) covers.setCount(size);
  storage.serialize(covers.data());

  _originX = storage.min_x();
  _originY = storage.min_y();
  int limit = gui::maxFontSurfaceSize(4);
  _width = std::min(storage.max_x() - storage.min_x() + 2, limit);
  _height = std::min(storage.max_y() - storage.min_y() + 2, limit);
  SDL_Surface* s =
      SDL_CreateRGBSurface(0, _width, _height + 1, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
  _surface = new gui::SdlSurface(s);
  if (!s) return;
  gui::Painter target(s->pixels, s->w, s->h, s->pitch);
  target.clear(255, 255, 255, 0);
  target.flushScanlines(covers.data(), size, -_originX, -_originY, (uint8_t)(_color & 0xff),
                        (uint8_t)((_color >> 8) & 0xff), (uint8_t)((_color >> 16) & 0xff), (uint8_t)(_color >> 24));
}

void ScanlineFontItem::paint(gui::SdlSurface& target, int x, int y) {
  if (_width < 0 || !_surface || !_surface->_sdl || !target._sdl) return;
  SDL_Rect src = {0, 0, _width, _height};
  SDL_Rect dst = {_originX + x, _originY + y, _width, _height};
  SDL_UpperBlit(_surface->_sdl, &src, target._sdl, &dst);
}

// ---------------------------------------------------------------------------
// Caches.

template <class Entry>
void RunCache<Entry>::ensure() {
  if (!_entries) _entries = new adt::HashList<Entry>;
  if (!_order) _order = new adt::LinkedList<Node>;
}

template <class Entry>
Entry* RunCache<Entry>::find(const Key& key) {
  ensure();
  Entry* e = _entries->FindKey(key);
  if (e) _order->MoveToBack(e->_listItem);
  return e;
}

template <class Entry>
Entry* RunCache<Entry>::insert(Entry* entry) {
  ensure();
  Node* node = new Node;
  node->_entry = entry;
  entry->_listItem = node;
  _entries->Insert(entry);
  _order->PushBack(node);
  return entry;
}

template <class Entry>
void RunCache<Entry>::trim(int limit) {
  if (!_entries || !_order) return;
  while (_entries->Count() > limit) {
    Node* node = _order->First();
    if (!node) break;
    Entry* entry = node->_entry;
    _entries->UnlinkItem(entry);
    delete entry;
    _order->DeleteItem(node);
  }
}

template <class Entry>
void RunCache<Entry>::clear() {
  _order.free();
  _entries.free();
}

template class RunCache<FontTexture>;
template class RunCache<SchemeFontItem>;
template class RunCache<ScanlineFontItem>;

int FontTextureCache::_textureCount = 0;

FontTexture* FontTextureCache::getTexture(const FontCacheItem& key, double scale) {
  if (FontTexture* hit = find(key)) return hit;
  return insert(new FontTexture(key, scale));
}

void FontTextureCache::releaseTextures() {
  if (!_order) return;
  for (Node* n = _order->First(); n && _textureCount > TEXTURE_LIMIT; n = adt::LinkedList<Node>::Next(n))
    n->_entry->releaseTexture();
}

void FontTextureCache::trimTo(int entryLimit) {
  trim(entryLimit);
  releaseTextures();
}

void FontTextureCache::update() { trimTo(ENTRY_LIMIT); }

SchemeFontItem* SchemeFontCache::getTexture(const SchemeFontItem& key) {
  if (SchemeFontItem* hit = find(key)) return hit;
  SchemeFontItem* entry = new SchemeFontItem(key);
  entry->_listItem = nullptr;
  entry->_surface = nullptr;
  entry->render();
  return insert(entry);
}

ScanlineFontCache::ScanlineFontCache() : _painter(new gui::Painter(nullptr, 0, 0, 0)) {}
ScanlineFontCache::~ScanlineFontCache() { clear(); }

ScanlineFontItem* ScanlineFontCache::item(const ScanlineFontItem& key) {
  if (ScanlineFontItem* hit = find(key)) return hit;
  ScanlineFontItem* entry = new ScanlineFontItem(key);
  entry->_listItem = nullptr;
  entry->_surface = nullptr;
  entry->_width = entry->_height = -1;
  entry->_originX = entry->_originY = 0;
  entry->render(*_painter);
  return insert(entry);
}

FontTextureCache textureCache;
SchemeFontCache schemeFontCache;
ScanlineFontCache scanlineFontCache;
adt::HashTable<ScalableFontTextureTraits, 4> scalableTextureCache(31);

// ---------------------------------------------------------------------------
// Per-scale caches.

namespace {

ScalableFontTextureEntry* scalable(double scale) {
  adt::SharedPtr<ScalableFontTextureEntry>* found = scalableTextureCache.FindKey(scale);
  ScalableFontTextureEntry* entry;
  if (found) {
    entry = found->get();
  } else {
    adt::SharedPtr<ScalableFontTextureEntry> created(new ScalableFontTextureEntry(scale));
    entry = created.get();
    scalableTextureCache.Insert(created);
  }
  entry->_lastUse = frameNo;
  return entry;
}

}  // namespace

FontTexture* gui::getScalableTexture(const FontCacheItem& key, double scale) {
  ScalableFontTextureEntry* entry = scalable(scale);
  if (!entry->_textures) entry->_textures = new FontTextureCache;
  return entry->_textures->getTexture(key, scale);
}

SchemeFontItem* gui::getScalableSchemeTexture(const SchemeFontItem& key, double scale) {
  using std::abs;
  ADT_ASSERT(abs(key.scale() - scale) < 1e-12);
  ScalableFontTextureEntry* entry = scalable(scale);
  if (!entry->_schemeTextures) entry->_schemeTextures = new SchemeFontCache;
  return entry->_schemeTextures->getTexture(key);
}

uint32_t gui::textFrame() { return frameNo; }

void gui::updateTextCaches() {
  // Zoomed text gets caches per scale; without a bound every zoom step
  // would keep its runs and textures for the rest of the run.
  std::vector<ScalableFontTextureEntry*> scales;
  for (auto& e : scalableTextureCache) scales.push_back(e.get());
  if ((int)scales.size() > SCALABLE_CACHE_SCALES) {
    std::sort(scales.begin(), scales.end(),
              [](ScalableFontTextureEntry* a, ScalableFontTextureEntry* b) { return a->_lastUse > b->_lastUse; });
    for (size_t i = SCALABLE_CACHE_SCALES; i < scales.size(); i++) scalableTextureCache.DeleteKey(scales[i]->_scale);
    scales.resize(SCALABLE_CACHE_SCALES);
  }
  // Zoomed runs give up their textures before the window's own text does.
  for (ScalableFontTextureEntry* e : scales) {
    if (e->_textures) e->_textures->trimTo(SCALABLE_CACHE_ENTRIES);
    if (e->_schemeTextures) e->_schemeTextures->trim(SCALABLE_CACHE_ENTRIES);
  }
  textureCache.update();
  schemeFontCache.update();
  scanlineFontCache.update();
  frameNo++;
}

void gui::clearTextCaches() {
  textureCache.clear();
  schemeFontCache.clear();
  scanlineFontCache.clear();
  // Keys hold font pointers, which do not survive a rebuild of the fonts.
  scalableTextureCache.Clear();
}

int gui::currentFontAscent() { return sdl_currentFont ? sdl_currentFont->ascent : 0; }
