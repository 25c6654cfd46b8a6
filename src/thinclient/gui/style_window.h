// The look of windows drawn inside the application window, and of tooltips.
#pragma once

#include <SDL2/SDL_rect.h>

#include "style_generic.h"

namespace gui {

class WindowStyle : public GenericStyle {
 public:
  Fl_Color edgeColor = 0xC7CCD000;
  int corner = 0;

  WindowStyle() { color = FL_BACKGROUND_COLOR; }
  static WindowStyle& defaultStyleRef() { return defaultOf<WindowStyle>(); }
  virtual void drawBox(const SDL_Rect& r) const;
};

class TooltipWindowStyle : public WindowStyle {
 public:
  TooltipWindowStyle() {
    color = 0xFEFEFE00;
    edgeColor = 0xC7CCD000;
  }
  static TooltipWindowStyle& defaultStyleRef() { return defaultOf<TooltipWindowStyle>(); }
};

}  // namespace gui
