#include "gui_surface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdint.h>
#include <string.h>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_strings.h"
#include "gui_image_tools.h"
#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

namespace {

constexpr Uint32 R32 = 0x00ff0000, G32 = 0x0000ff00, B32 = 0x000000ff, A32 = 0xff000000;

bool _LIBTIFF_warning_silenced = false;

SDL_Surface* newCommon(int w, int h) { return SDL_CreateRGBSurface(0, w, h, 32, R32, G32, B32, A32); }

// An icon's pixels may live in a buffer of the decoder's; a picture that is
// shared must own them.
adt::SharedPtr<SdlSurface> owningCopy(adt::SharedPtr<SdlSurface> picture) {
  if (!picture || !picture->_sdl || !(picture->_sdl->flags & SDL_PREALLOC)) return picture;
  SDL_Surface* copy = SDL_DuplicateSurface(picture->_sdl);
  return adt::SharedPtr<SdlSurface>(new SdlSurface(copy));
}

// Picture headers from outside may declare sizes whose pixels alone take
// gigabytes, and the readers make (and clear) the whole surface before they
// read a single pixel.
constexpr size_t DECODE_ALLOCATION_LIMIT = size_t(256) << 20;
thread_local bool decoding = false;
thread_local bool decodeRefused = false;
SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;

bool refused(size_t size) {
  if (!decoding || size <= DECODE_ALLOCATION_LIMIT) return false;
  decodeRefused = true;
  return true;
}
void* limitedMalloc(size_t size) { return refused(size) ? nullptr : sdlMalloc(size); }
void* limitedCalloc(size_t count, size_t size) {
  size_t total = size && count > SIZE_MAX / size ? SIZE_MAX : count * size;
  return refused(total) ? nullptr : sdlCalloc(count, size);
}
void* limitedRealloc(void* p, size_t size) { return refused(size) ? nullptr : sdlRealloc(p, size); }

}  // namespace

PictureDecodeLimit::PictureDecodeLimit() : _outer(!decoding) {
  static const bool installed = [] {
    // The allocator underneath stays the same, so memory that SDL took
    // before is freed as before.
    SDL_free_func sdlFree;
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    return SDL_SetMemoryFunctions(limitedMalloc, limitedCalloc, limitedRealloc, sdlFree) == 0;
  }();
  (void)installed;
  if (!_outer) return;
  decoding = true;
  decodeRefused = false;
}

PictureDecodeLimit::~PictureDecodeLimit() {
  if (!_outer) return;
  decoding = false;
  if (decodeRefused) adt::WriteLog(adt::Err, "Рисунок не загружен: его размер слишком велик");
}

Surface::~Surface() {}

Surface& Surface::operator=(const Surface& other) {
  if (this != &other) {
    _pixels.Clear();
    _picture = other._picture;
  }
  return *this;
}

int Surface::w() const { return _picture && _picture->_sdl ? _picture->_sdl->w : 0; }
int Surface::h() const { return _picture && _picture->_sdl ? _picture->_sdl->h : 0; }

void Surface::clear() {
  _picture = nullptr;
  _pixels.Clear();
}

void Surface::setSurface(adt::SharedPtr<SdlSurface> picture) {
  if (!picture) return;
  _picture = nullptr;
  _pixels.Clear();
  _picture = std::move(picture);
}

void Surface::setImage(const adt::MemoryBuffer& bytes, bool bmpTransparency) {
  clear();
  PictureDecodeLimit limit;
  tools::ImageFormat format = imageToolHooks().determineImageFormat(bytes, nullptr);
  const char* type = nullptr;
  switch (format) {
    case tools::IMAGE_BMP: {
      SdlRWOps rw(SDL_RWFromConstMem(bytes.Data(), (int)bytes.Size()));
      SDL_Surface* s = rw.get() ? SDL_LoadBMP_RW(rw.get(), 0) : nullptr;
      if (bmpTransparency && s && s->w > 0 && s->h > 0 &&
          (s->format->BytesPerPixel == 1 || s->format->BytesPerPixel == 2)) {
        Uint32 key = s->format->BytesPerPixel == 1 ? *(const Uint8*)s->pixels : *(const Uint16*)s->pixels;
        SDL_SetColorKey(s, SDL_TRUE, key);
      }
      _picture = new SdlSurface(s);
      return;
    }
    case tools::IMAGE_ICON:
      _picture = owningCopy(imageToolHooks().iconSurface(bytes, _pixels, -1));
      if (_picture && !(_picture->_sdl && (_picture->_sdl->flags & SDL_PREALLOC))) _pixels.Clear();
      return;
    case tools::IMAGE_WMF:
    case tools::IMAGE_EMF:
      return;
    case tools::IMAGE_GIF:
      type = "GIF";
      break;
    case tools::IMAGE_JPEG:
      type = "JPG";
      break;
    case tools::IMAGE_PNG:
      type = "PNG";
      break;
    case tools::IMAGE_TIFF: {
      if (!_LIBTIFF_warning_silenced) {
        imageToolHooks().silenceTiffErrors();
        _LIBTIFF_warning_silenced = true;
      }
      adt::MemoryBuffer copy;
      copy.Assign(bytes.Data(), bytes.Size());
      adt::SharedPtr<SdlSurface> picture;
      if (imageToolHooks().replaceTiffWithPngAndCreateSurface(copy, picture))
        _picture = owningCopy(picture);
      else
        adt::WriteLog(adt::Err, "Ошибка загрузки Tiff");
      return;
    }
    default:
      break;
  }
  SdlRWOps rw(SDL_RWFromConstMem(bytes.Data(), (int)bytes.Size()));
  SDL_Surface* s = rw.get() ? IMG_LoadTyped_RW(rw.get(), 0, type) : nullptr;
  _picture = new SdlSurface(s);
}

void Surface::setImageEx(unsigned char* pixels, int width, int height, int bytesPerPixel, const Uint32* redMask,
                         const Uint32* greenMask, const Uint32* blueMask, const Uint32* alphaMask, bool bottomUp) {
  if (!pixels) throw adt::Exception("The pixel data is empty! ");
  Uint32 r, g, b, a;
  if (redMask && greenMask && blueMask && alphaMask) {
    r = *redMask;
    g = *greenMask;
    b = *blueMask;
    a = *alphaMask;
  } else if (bytesPerPixel == 4) {
    r = 0x0000ff00;
    g = 0x00ff0000;
    b = 0xff000000;
    a = 0x000000ff;
  } else {
    r = 0x000000ff;
    g = 0x0000ff00;
    b = 0x00ff0000;
    a = 0;
  }
  SDL_Surface* sdlSurface = SDL_CreateRGBSurface(0, width, height, 8 * bytesPerPixel, r, g, b, a);
  if (!sdlSurface) {
    adt::StringBuffer text;
    text << "The surface isn't created: " << SDL_GetError();
    throw adt::Exception(text.c_str());
  }
  adt::SharedPtr<SdlSurface> holder(new SdlSurface(sdlSurface));
  Uint64 h = (Uint64)height;
  Uint64 mPitch = (Uint64)width * bytesPerPixel;
  Uint64 appBytes = 4 - mPitch % 4;
  if (appBytes == 4) appBytes = 0;
  adt::MemoryBuffer staging;
  const unsigned char zeros[4] = {0, 0, 0, 0};
  for (int row = 0; row < height; row++) {
    int from = bottomUp ? height - 1 - row : row;
    staging.Append(pixels + (size_t)from * mPitch, mPitch);
    staging.Append(zeros, appBytes);
  }
  Uint64 sizePixelBytes = staging.Size();
  ADT_ASSERT(sizePixelBytes == h * (mPitch + appBytes));
  ADT_ASSERT(static_cast<Uint64>(sdlSurface->h) * sdlSurface->pitch == h * (mPitch + appBytes));
  if (sizePixelBytes) memcpy(sdlSurface->pixels, staging.Data(), sizePixelBytes);
  _picture = nullptr;
  _pixels.Clear();
  _picture = holder;
}

void Surface::draw(int x, int y) {
  if (!_picture || !_picture->_sdl || !paint::draw) return;
  paint::draw->image(_picture, x, y, 0);
}

void Surface::draw(int x, int y, int dw, int dh) {
  if (!_picture || !_picture->_sdl || !paint::draw) return;
  paint::draw->image(_picture, x, y, dw, dh);
}

void Surface::draw(int x, int y, int sx, int sy, int dw, int dh) {
  if (!_picture || !_picture->_sdl || !paint::draw || dw <= 0 || dh <= 0) return;
  SDL_Surface* part = newCommon(dw, dh);
  if (!part) return;
  SDL_Surface* src = _picture->_sdl;
  // The part is copied as it is, not blended onto the empty copy.
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_Rect from = {sx, sy, dw, dh};
  SDL_UpperBlit(src, &from, part, nullptr);
  SDL_SetSurfaceBlendMode(src, mode);
  SDL_SetSurfaceBlendMode(part, mode);
  paint::draw->image(adt::SharedPtr<SdlSurface>(new SdlSurface(part)), x, y, dw, dh);
}

int Surface::scaleInto(const SDL_Rect& target, const SDL_Rect* source, int tw, int th) {
  SDL_Surface* src = _picture->_sdl;
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_Surface* from = src;
  SDL_Surface* converted = nullptr;
  if (src->format->BitsPerPixel <= 8) {
    converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) return -1;
    from = converted;
  }
  SDL_Surface* out = SDL_CreateRGBSurface(0, tw, th, from->format->BitsPerPixel, from->format->Rmask,
                                          from->format->Gmask, from->format->Bmask, from->format->Amask);
  if (!out) {
    if (converted) SDL_FreeSurface(converted);
    return -1;
  }
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Rect to = target;
  SDL_Rect part = source ? *source : SDL_Rect{0, 0, from->w, from->h};
  int rc = SDL_UpperBlitScaled(from, &part, out, &to);
  SDL_SetSurfaceBlendMode(src, mode);
  if (converted) SDL_FreeSurface(converted);
  if (rc != 0) {
    SDL_FreeSurface(out);
    return rc;
  }
  SDL_SetSurfaceBlendMode(out, mode);
  _picture = nullptr;
  _pixels.Clear();
  _picture = new SdlSurface(out);
  return 0;
}

int Surface::scaled(int x, int y, int sw, int sh) {
  if (!_picture || !_picture->_sdl) return 1;
  return scaleInto(SDL_Rect{x, y, sw, sh}, nullptr, sw, sh);
}

int Surface::scaledWithCut(int cx, int cy, int sw, int sh, int& dx, int& dy) {
  dx = dy = 0;
  if (!_picture || !_picture->_sdl || sw <= 0 || sh <= 0) return 1;
  SDL_Surface* src = _picture->_sdl;
  SDL_Rect target = {0, 0, sw, sh};
  SDL_Rect source = {0, 0, src->w, src->h};
  int vw = viewport_w(), vh = viewport_h();
  if (sw > vw) {
    double half = sw * 0.5 + 0.5, ratio = (double)src->w / sw;
    if (cx - half < 0) {
      target.x += (int)(half - cx);
      source.x += (int)((half - cx) * ratio);
    }
    double o = cx + half - vw;
    if (o > 0) {
      target.w = (int)(sw - o);
      source.w -= (int)(ratio * o + 0.5);
      dx = -(int)(o * 0.5 + 0.5);
    }
  }
  if (sh > vh) {
    double half = sh * 0.5 + 0.5, ratio = (double)src->h / sh;
    if (cy - half < 0) {
      target.y += (int)(half - cy);
      source.y += (int)((half - cy) * ratio);
    }
    double o = cy + half - vh;
    if (o > 0) {
      target.h = (int)(sh - o);
      source.h -= (int)(ratio * o + 0.5);
      dy = -(int)(o * 0.5 + 0.5);
    }
  }
  if (target.w < 0 || target.h < 0) return 1;
  return scaleInto(target, &source, target.w, target.h);
}

}  // namespace gui
