// The standard image cache.
#include "gui_std_img_cache.h"

#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

StandardImageCache standardImageCache;

uint32_t StandardImageKey::hashCode() const {
  uint32_t h = (uint32_t)_imageId * 31u + (uint32_t)_dimension;
  h = h * 31u + (_colored ? 1u : 0u);
  h = h * 31u + _parameters.color;
  h = h * 31u + _parameters.hover_color;
  h = h * 31u + _parameters.push_color;
  h = h * 31u + _parameters.focus_color;
  h = h * 31u + _parameters.state;
  return h * 31u + _parameters.setMask;
}

void CachedImage::paint(int x, int y) {
  if (!_image || !_image->sdl() || !paint::draw) return;
  paint::draw->unscaled_image(_image, x + _offset, y + _offset);
}

void StandardImageCache::clear() {
  _items.Clear();
  damage_viewport();
}

}  // namespace gui
