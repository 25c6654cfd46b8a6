// Shared SDL surfaces: a picture stays alive until its last holder lets it go.
#pragma once

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_surface.h>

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

}  // namespace gui
