// The look of the themed push button: fill, frame and text colours per state.
#pragma once

#include <SDL2/SDL_rect.h>
#include <stdint.h>

#include "style_generic.h"

namespace gui {

class ButtonStyle : public GenericStyle {
 public:
  enum State : unsigned short {
    STATE_DISABLED = 0x01,
    STATE_HOVER = 0x02,
    STATE_PUSHED = 0x04,
    STATE_FOCUSED = 0x08,
    STATE_FLAT = 0x10,
    STATE_NOTHING_WHEN_NONE = 0x20
  };
  enum Flag : uint16_t {
    PUSHED_LOOK = 0x40,
    RECOLOR_IMAGE = 0x80,
    HAND_ON_HOVER = 0x100,
    HAND_ON_PRESS = 0x200,
    IMAGE_NEVER_DIMMED = 0x400,
    KEEP_FONT_COLOR = 0x800
  };

  // Icon colours for normal, hovered, pushed and focused icons.
  Fl_Color imageColors[4] = {Colors::clNone, Colors::clNone, Colors::clNone, Colors::clNone};
  Fl_Color edgeColor = 0xC7CCD000;
  Fl_Color hoverColor = 0xE1E8FF00;
  Fl_Color hoverEdgeColor = 0x42A5F500;
  Fl_Color pushColor = 0xC1DCFC00;
  Fl_Color pushEdgeColor = 0x3484C400;
  Fl_Color focusColor = 0xFFFFFF00;
  Fl_Color focusEdgeColor = 0x3484C400;
  Fl_Color disabledBackColorValue;
  Fl_Color disabledEdgeColor = 0xC7CCD000;
  Fl_Color hoverFontColor = Colors::clNone;
  Fl_Color pushedFontColor = Colors::clNone;
  Fl_Color disabledFontColor = 0x80808000;
  Fl_Color focusFontColor = Colors::clNone;
  uint8_t opacity = 255;
  int32_t radius = 0;
  int32_t shadow = 0;
  uint16_t flags = 0;

  ButtonStyle();
  static ButtonStyle& defaultStyleRef() { return defaultOf<ButtonStyle>(); }

  Fl_Color disabledBackColor() const;
  void drawButtonBox(const SDL_Rect& r, unsigned short state) const;
};

}  // namespace gui
