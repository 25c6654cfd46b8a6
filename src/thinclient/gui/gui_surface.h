// Pictures: the shared SDL surface holder, the stream closer, and the value
// object that decodes, scales and draws one picture.
#pragma once

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_surface.h>
#include <stdint.h>

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"

namespace gui {

class SdlSurface : public adt::RcObject {
 public:
  // Takes ownership; a null surface means "no picture".
  explicit SdlSurface(SDL_Surface* s) : _sdl(s) {}
  ~SdlSurface() override { free(); }
  SdlSurface(const SdlSurface&) = delete;
  SdlSurface& operator=(const SdlSurface&) = delete;

  void free() {
    if (_sdl) SDL_FreeSurface(_sdl);
    _sdl = nullptr;
  }
  SDL_Surface* sdl() const { return _sdl; }

  SDL_Surface* _sdl;
};

// Closes an SDL stream when it goes out of scope.
class SdlRWOps {
 public:
  explicit SdlRWOps(SDL_RWops* ops) : _ops(ops) {}
  ~SdlRWOps() {
    if (_ops) SDL_RWclose(_ops);
  }
  SdlRWOps(const SdlRWOps&) = delete;
  SdlRWOps& operator=(const SdlRWOps&) = delete;
  SDL_RWops* get() const { return _ops; }

  SDL_RWops* _ops;
};

// While one lives, the allocations of SDL and its image readers on this
// thread are bounded, so that a picture whose header declares a huge size
// fails like a broken one instead of taking gigabytes. Scopes may nest.
class PictureDecodeLimit {
 public:
  PictureDecodeLimit();
  ~PictureDecodeLimit();
  PictureDecodeLimit(const PictureDecodeLimit&) = delete;
  PictureDecodeLimit& operator=(const PictureDecodeLimit&) = delete;

 private:
  bool _outer;
};

// One picture, shared with the painters and caches it is handed to.
class Surface {
 public:
  Surface() = default;
  virtual ~Surface();
  Surface(const Surface& other) : _picture(other._picture) {}
  Surface& operator=(const Surface& other);

  int w() const;
  int h() const;
  bool empty() const { return w() == 0 || h() == 0; }
  const adt::SharedPtr<SdlSurface>& picture() const { return _picture; }

  void clear();
  // A null picture changes nothing.
  void setSurface(adt::SharedPtr<SdlSurface> picture);
  // Decodes encoded bytes (BMP, ICO, GIF, JPEG, PNG, TIFF and what SDL2_image
  // knows); with bmpTransparency a palettised BMP's top-left colour is
  // transparent.
  void setImage(const adt::MemoryBuffer& bytes, bool bmpTransparency);
  // Tightly packed rows; without masks 4-byte pixels are alpha, red, green,
  // blue in memory and other sizes red, green, blue. Throws adt::Exception.
  void setImageEx(unsigned char* pixels, int width, int height, int bytesPerPixel, const Uint32* redMask,
                  const Uint32* greenMask, const Uint32* blueMask, const Uint32* alphaMask, bool bottomUp);
  void setImage(unsigned char* pixels, int width, int height, int bytesPerPixel, bool bottomUp) {
    setImageEx(pixels, width, height, bytesPerPixel, nullptr, nullptr, nullptr, nullptr, bottomUp);
  }

  // Through the current painter, in logical coordinates.
  void draw(int x, int y);
  void draw(int x, int y, int w, int h);
  void draw(int x, int y, int sx, int sy, int w, int h);

  // Replaces the picture by a resized copy: 0 on success, 1 without a
  // picture, else SDL's error code.
  int scaled(int x, int y, int w, int h);
  // The same, cut to the viewport round the picture's centre (cx, cy) on the
  // screen; (dx, dy) is how far the picture moved.
  int scaledWithCut(int cx, int cy, int w, int h, int& dx, int& dy);

  adt::MemoryBuffer _pixels;
  adt::SharedPtr<SdlSurface> _picture;

 private:
  int scaleInto(const SDL_Rect& target, const SDL_Rect* source, int w, int h);
};

}  // namespace gui
