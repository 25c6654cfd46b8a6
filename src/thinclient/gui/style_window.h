// How window frames look: fill, edge, corner radius and the margins between
// the frame and the children; draws the edge shadow, the title bar and the
// body of a window. The tooltip style is the light, plainly boxed variant.
#pragma once

#include "style_generic.h"

namespace gui {

class WindowStyle : public GenericStyle {
 public:
  // Drawing flags added to a window's construction flags.
  enum {
    FloatingLook = 0x800,
    NoCaptionLook = 0x2,
    OpenedAboveLook = 0x4000,
    PopupLook = 0x400,
    DockedLeft = 0x10000,
    DockedRight = 0x20000,
    DockedBottom = 0x40000,
    DockedTop = 0x80000,
    InplacePopup = 0x100000,
    ShortBody = 0x200000,
  };

  WindowStyle();
  WindowStyle(const WindowStyle& other) = default;

  static WindowStyle& defaultStyleRef() { return DefaultStyle<WindowStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<WindowStyle> defaultStyle() { return DefaultStyle<WindowStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  // clNone takes the default window style's edge colour.
  void setEdgeColor(Fl_Color c);

  void drawWindowEdgeShadow(const SDL_Rect& r, int count) const;
  void drawWindowHeaderBox(const SDL_Rect& r, unsigned int flags) const;
  void drawWindowBodyBox(const SDL_Rect& r, unsigned int flags) const;

  int marginX;
  int marginWidth;
  int marginY = 0;
  int marginHeight = 0;
  Fl_Color edgeColor = Colors::clNone;
  int cornerRadius = 0;

 private:
  Fl_Color edgeFor(unsigned int flags) const;
  // A box whose corners in mask (bit n for Corner n) are rounded.
  void roundedCorners(const SDL_Rect& r, unsigned mask, Fl_Color fill, Fl_Color edge) const;
};

class TooltipWindowStyle : public WindowStyle {
 public:
  TooltipWindowStyle();
  TooltipWindowStyle(const TooltipWindowStyle& other) = default;

  static TooltipWindowStyle& defaultStyleRef() { return DefaultStyle<TooltipWindowStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<TooltipWindowStyle> defaultStyle() {
    return DefaultStyle<TooltipWindowStyle, true>::defaultStyle();
  }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  void drawBox(const SDL_Rect& r) const;
};

}  // namespace gui
