// Pictures drawn again and again: cached images with a texture made on first
// use, and the cache of the standard icons that releases textures not drawn
// in the last frame.
#pragma once

#include <stdint.h>

#include "adt/adt_hash.h"
#include "adt/adt_list.h"
#include "adt/adt_rcobject.h"
#include "common/svg_params.h"
#include "gui_surface.h"

class Fl_Texture;

namespace gui {

// The side of a standard image's square in device pixels.
using ImageDimension = int64_t;

class CachedImage {
 public:
  CachedImage(int width, int height, int offset);
  CachedImage(adt::SharedPtr<SdlSurface> picture, int width, int height, int offset);
  ~CachedImage();
  CachedImage(const CachedImage&) = delete;
  CachedImage& operator=(const CachedImage&) = delete;

  // Top left at logical (x + offset, y + offset), one picture pixel per
  // device pixel.
  void paint(int x, int y);
  void createTexture();
  // After a frame: the paints since the last update, or 0 after the texture
  // was given back.
  int updateTexture();
  void releaseTexture();

  int32_t _offset;
  int32_t _useCount = 0;
  int32_t _width;
  int32_t _height;
  Surface _image;
  Fl_Texture* _texture = nullptr;
};

struct StandardImageKey {
  int32_t _imageId = 0;
  ImageDimension _dimension = 0;
  bool _colored = true;
  SvgParameters _parameters;

  uint32_t hashCode() const;
  bool operator==(const StandardImageKey& o) const {
    return _imageId == o._imageId && _dimension == o._dimension && _colored == o._colored &&
           _parameters == o._parameters;
  }
};

class StandardImageCacheItem : public adt::HashListItem, public CachedImage {
 public:
  using KeyType = StandardImageKey;
  StandardImageCacheItem(const StandardImageKey& key, adt::SharedPtr<SdlSurface> picture, int width, int height,
                         int offset);
  uint32_t HashCode() const override { return _key.hashCode(); }
  static uint32_t KeyHashCode(const StandardImageKey& key) { return key.hashCode(); }
  bool EqualsKey(const StandardImageKey& key) const { return _key == key; }

  StandardImageKey _key;
};

// A decoration shape kept for the rest of the run.
class CachedDrawItem : public adt::ListItem, public CachedImage {
 public:
  CachedDrawItem(int width, int height) : CachedImage(width, height, 0) {}
};

class StandardImageCache {
 public:
  struct CacheItem : public adt::ListItem {
    CachedImage* _entry = nullptr;
  };

  ~StandardImageCache();
  // After each painted frame: textures of images not painted since the last
  // update are given back.
  void update();
  // Drops every entry and texture and repaints the window.
  void clear();
  // An image that made a texture registers it here.
  void registerTexture(CachedImage* image);
  // An image that goes away forgets its node.
  void forget(CachedImage* image);

  adt::HashList<StandardImageCacheItem> _items;
  adt::LinkedList<CacheItem> _textured;
  adt::LinkedList<CachedDrawItem> _drawItems;
  int32_t _liveTextures = 0;
};

extern StandardImageCache standardImageCache;

// The painted-frame step of the rendering caches: standard images, then the
// text caches.
void ageRenderCaches();

}  // namespace gui
