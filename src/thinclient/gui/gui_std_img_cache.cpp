#include "gui_std_img_cache.h"

#include "fltk/fltk_sdl2_font.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

StandardImageCache standardImageCache;

CachedImage::CachedImage(int width, int height, int offset) : _offset(offset), _width(width), _height(height) {}

CachedImage::CachedImage(adt::SharedPtr<SdlSurface> picture, int width, int height, int offset)
    : CachedImage(width, height, offset) {
  _image.setSurface(std::move(picture));
}

CachedImage::~CachedImage() {
  if (_texture) {
    standardImageCache.forget(this);
    releaseTexture();
  }
}

void CachedImage::releaseTexture() {
  delete _texture;
  _texture = nullptr;
}

void CachedImage::createTexture() {
  if (_texture || !_image.picture() || !_image.picture()->_sdl) return;
  _texture = Fl_Texture::create();
  _texture->createFrom(_image.picture());
  standardImageCache.registerTexture(this);
}

int CachedImage::updateTexture() {
  if (_useCount != 0) {
    int n = _useCount;
    _useCount = 0;
    return n;
  }
  releaseTexture();
  return 0;
}

void CachedImage::paint(int x, int y) {
  x += _offset;
  y += _offset;
  paint::Painter* painter = paint::draw;
  if (!painter) return;
  if (painter->usesTextures) {
    createTexture();
    if (_texture) {
      _useCount++;
      _texture->draw(x * fl_pixel_width, y * fl_pixel_width, _width, _height);
    }
  } else if (_image.picture() && _image.picture()->_sdl) {
    painter->unscaled_image(_image.picture(), x, y);
  }
}

uint32_t StandardImageKey::hashCode() const {
  uint32_t h = (uint32_t)_imageId * 2654435761u;
  h ^= (uint32_t)_dimension * 40503u + (_colored ? 0x9e37u : 0);
  h ^= _parameters.color ^ (_parameters.hover_color >> 3) ^ (_parameters.push_color >> 5) ^
       (_parameters.focus_color >> 7);
  h ^= (uint32_t)_parameters.state << 8 | _parameters.setMask;
  return h;
}

StandardImageCacheItem::StandardImageCacheItem(const StandardImageKey& key, adt::SharedPtr<SdlSurface> picture,
                                               int width, int height, int offset)
    : CachedImage(std::move(picture), width, height, offset), _key(key) {}

StandardImageCache::~StandardImageCache() {
  _drawItems.Clear();
  _textured.Clear();
  _items.Clear();
}

void StandardImageCache::registerTexture(CachedImage* image) {
  CacheItem* node = new CacheItem;
  node->_entry = image;
  _textured.PushBack(node);
}

void StandardImageCache::forget(CachedImage* image) {
  for (CacheItem* n = _textured.First(); n; n = adt::LinkedList<CacheItem>::Next(n))
    if (n->_entry == image) {
      _textured.DeleteItem(n);
      return;
    }
}

void StandardImageCache::update() {
  _liveTextures = 0;
  for (CacheItem* n = _textured.First(); n;) {
    CacheItem* next = adt::LinkedList<CacheItem>::Next(n);
    n->_entry->updateTexture();
    if (!n->_entry->_texture)
      _textured.DeleteItem(n);
    else
      _liveTextures++;
    n = next;
  }
}

void StandardImageCache::clear() {
  _liveTextures = 0;
  for (CacheItem* n = _textured.First(); n; n = adt::LinkedList<CacheItem>::Next(n)) n->_entry->releaseTexture();
  _textured.Clear();
  _items.Clear();
  damage_viewport();
}

void ageRenderCaches() {
  standardImageCache.update();
  updateTextCaches();
}

}  // namespace gui
