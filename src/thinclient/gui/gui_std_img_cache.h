// Rasterised standard icons kept by key, drawn through the current painter.
#pragma once

#include <stdint.h>

#include "adt/adt_hash.h"
#include "adt/adt_rcobject.h"
#include "common/svg_params.h"
#include "gui_surface.h"

namespace gui {

// An edge length in device pixels (icons are square).
typedef int64_t ImageDimension;

struct StandardImageKey {
  int _imageId = 0;
  ImageDimension _dimension = 0;
  bool _colored = true;
  SvgParameters _parameters;
  bool operator==(const StandardImageKey& o) const {
    return _imageId == o._imageId && _dimension == o._dimension && _colored == o._colored &&
           _parameters == o._parameters;
  }
  uint32_t hashCode() const;
};

// A picture drawn with its top left moved by the offset.
class CachedImage {
 public:
  CachedImage(adt::SharedPtr<SdlSurface> picture, int width, int height, int offset)
      : _offset(offset), _width(width), _height(height), _image(picture) {}
  // Logical coordinates; one picture pixel per device pixel.
  void paint(int x, int y);

  int _offset;
  int _useCount = 0;
  int _width;
  int _height;
  adt::SharedPtr<SdlSurface> _image;
};

class StandardImageCacheItem : public adt::HashListItem, public CachedImage {
 public:
  using KeyType = StandardImageKey;
  static uint32_t KeyHashCode(const StandardImageKey& key) { return key.hashCode(); }
  bool EqualsKey(const StandardImageKey& key) const { return _key == key; }
  uint32_t HashCode() const override { return _key.hashCode(); }

  StandardImageCacheItem(const StandardImageKey& key, adt::SharedPtr<SdlSurface> picture, int width, int height,
                         int offset)
      : CachedImage(picture, width, height, offset), _key(key) {}

  StandardImageKey _key;
};

class StandardImageCache {
 public:
  // A found item moves to the front of its bucket.
  StandardImageCacheItem* FindKey(const StandardImageKey& key) { return _items.FindKey(key); }
  void Insert(StandardImageCacheItem* item) { _items.Insert(item); }
  int count() const { return _items.Count(); }
  // Drops every item and repaints the whole window.
  void clear();
  // Ages the cache after a painted frame.
  void update() {}

  adt::HashList<StandardImageCacheItem> _items;
};

extern StandardImageCache standardImageCache;

}  // namespace gui
