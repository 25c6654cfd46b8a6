// Text runs rendered once and reused: the font texture cache of the painters,
// the scheme font cache, the scanline cache of rotated or stretched runs, and
// the per-scale caches of zoomed text.
#pragma once

#include <stdint.h>

#include "adt/adt_hash.h"
#include "adt/adt_list.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_surface.h"

class Font;

namespace gui {
class Painter;
}

// The scale of text drawn at the moment (1 except for zoomed text), and the
// current font's extra flags.
extern double fl_font_scale;
extern unsigned fl_font_extra_flags;

// A text run: its bytes, font and colour (red | green << 8 | blue << 16 |
// alpha << 24).
class FontCacheItem : public adt::HashListItem {
 public:
  using KeyType = FontCacheItem;
  FontCacheItem() = default;
  FontCacheItem(const char* text, int length, Font* font, unsigned color);
  uint32_t HashCode() const override;
  static uint32_t KeyHashCode(const FontCacheItem& key) { return key.HashCode(); }
  bool EqualsKey(const FontCacheItem& key) const { return sameRun(key); }
  bool sameRun(const FontCacheItem& other) const;

  adt::LongString _text;
  Font* _font = nullptr;
  unsigned _color = 0;
};

// The colour of the toolkit's current colour bytes as a run key holds it.
unsigned currentTextColor();

class FontTexture : public FontCacheItem {
 public:
  using KeyType = FontCacheItem;
  // Renders the run at `scale`.
  FontTexture(const FontCacheItem& key, double scale);
  ~FontTexture() override;

  // Device pixels; the texture is made on first use.
  void draw(int x, int y, int angle);
  void createTexture();
  // Gives the GL texture back; the surface stays.
  void releaseTexture();

  adt::ListItem* _listItem = nullptr;
  adt::SharedPtr<gui::SdlSurface> _surface;
  adt::UniquePtr<Fl_Texture> _texture;
  double _scale = 1.0;
  int32_t _width = 0;
  int32_t _height = 0;
};

class SchemeFontItem : public FontCacheItem {
 public:
  using KeyType = SchemeFontItem;
  SchemeFontItem() = default;
  SchemeFontItem(const char* text, int length, Font* font, unsigned color, double zoom, double scale, unsigned flags)
      : FontCacheItem(text, length, font, color), _zoom(zoom), _scale(scale), _flags(flags) {}
  // Renders the run into the surface.
  void render();
  uint32_t HashCode() const override;
  static uint32_t KeyHashCode(const SchemeFontItem& key) { return key.HashCode(); }
  bool EqualsKey(const SchemeFontItem& key) const;
  double scale() const { return _scale; }

  adt::ListItem* _listItem = nullptr;
  adt::SharedPtr<gui::SdlSurface> _surface;
  int32_t _width = 0;
  int32_t _height = 0;
  double _zoom = 1.0;
  double _scale = 1.0;
  unsigned _flags = 0;
};

class ScanlineFontItem : public FontCacheItem {
 public:
  using KeyType = ScanlineFontItem;
  ScanlineFontItem() = default;
  ScanlineFontItem(const char* text, int length, Font* font, unsigned color, double zoom, int angle)
      : FontCacheItem(text, length, font, color), _zoom(zoom), _angle(angle) {}
  uint32_t HashCode() const override;
  static uint32_t KeyHashCode(const ScanlineFontItem& key) { return key.HashCode(); }
  bool EqualsKey(const ScanlineFontItem& key) const;

  // Rasterises the run with `painter` (a painter without target).
  void render(gui::Painter& painter);
  // Blends the block into the target so that the text origin lands at (x, y).
  void paint(gui::SdlSurface& target, int x, int y);

  adt::ListItem* _listItem = nullptr;
  int32_t _width = -1;
  int32_t _height = -1;
  double _zoom = 1.0;
  int32_t _angle = 0;
  int32_t _originX = 0;
  int32_t _originY = 0;
  adt::SharedPtr<gui::SdlSurface> _surface;
};

// The recency order shared by the three caches: least recently used first.
template <class Entry>
class RunCache {
 public:
  struct Node : public adt::ListItem {
    Entry* _entry = nullptr;
  };
  using Key = typename Entry::KeyType;

  ~RunCache() { clear(); }

  Entry* find(const Key& key);
  Entry* insert(Entry* entry);
  // Evicts least recently used runs until at most `limit` remain.
  void trim(int limit);
  void clear();
  int count() const { return _entries ? _entries->Count() : 0; }

  adt::UniquePtr<adt::HashList<Entry>> _entries;
  adt::UniquePtr<adt::LinkedList<Node>> _order;

 protected:
  void ensure();
};

class FontTextureCache : public RunCache<FontTexture> {
 public:
  using TextureItem = Node;
  static constexpr int ENTRY_LIMIT = 8000;
  static constexpr int TEXTURE_LIMIT = 800;

  // Never null; a hit ignores the scale.
  FontTexture* getTexture(const FontCacheItem& key, double scale);
  void update();
  // The entry limit and the texture release of `update` with another limit.
  void trimTo(int entryLimit);
  // Gives back textures, least recently used first, while more than the
  // limit live.
  void releaseTextures();

  // Live GL textures of all font texture caches.
  static int _textureCount;
};

class SchemeFontCache : public RunCache<SchemeFontItem> {
 public:
  using TextureItem = Node;
  static constexpr int ENTRY_LIMIT = 8000;
  SchemeFontItem* getTexture(const SchemeFontItem& key);
  void update() { trim(ENTRY_LIMIT); }
};

class ScanlineFontCache : public RunCache<ScanlineFontItem> {
 public:
  using ScanlineItem = Node;
  static constexpr int ENTRY_LIMIT = 4000;
  ScanlineFontCache();
  ~ScanlineFontCache();
  ScanlineFontItem* item(const ScanlineFontItem& key);
  void update() { trim(ENTRY_LIMIT); }

  adt::UniquePtr<gui::Painter> _painter;
};

// The caches of one text scale other than 1.
class ScalableFontTextureEntry : public adt::RcObject {
 public:
  explicit ScalableFontTextureEntry(double scale) : _scale(scale) {}
  double _scale;
  adt::UniquePtr<FontTextureCache> _textures;
  adt::UniquePtr<SchemeFontCache> _schemeTextures;
  // The frame of the last lookup.
  uint32_t _lastUse = 0;
};

struct ScalableFontTextureTraits {
  using ItemType = adt::SharedPtr<ScalableFontTextureEntry>;
  using KeyType = double;
  static uint32_t HashKey(double key) { return adt::DoubleHashCode(key); }
  static bool MatchKey(const ItemType& item, double key) { return item->_scale == key; }
  static double GetKey(const ItemType& item) { return item->_scale; }
};

extern FontTextureCache textureCache;
extern SchemeFontCache schemeFontCache;
extern ScanlineFontCache scanlineFontCache;
extern adt::HashTable<ScalableFontTextureTraits, 4> scalableTextureCache;

namespace gui {

FontTexture* getScalableTexture(const FontCacheItem& key, double scale);
SchemeFontItem* getScalableSchemeTexture(const SchemeFontItem& key, double scale);

// After a painted frame: the per-scale caches keep the scales used most
// recently and are trimmed like the global ones; then the global caches.
void updateTextCaches();
// Empties the three global caches and every per-scale cache.
void clearTextCaches();

// Limits of the per-scale caches.
constexpr int SCALABLE_CACHE_SCALES = 8;
constexpr int SCALABLE_CACHE_ENTRIES = 2000;

// The number of trims so far: the age of per-scale caches.
uint32_t textFrame();

// The current font's ascent in device pixels (0 without a font).
int currentFontAscent();

}  // namespace gui
