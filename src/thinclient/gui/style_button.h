// How push buttons look in each state: fill, frame and text colours,
// corner radius, shadow, cursor and image flags.
#pragma once

#include "style_generic.h"

namespace gui {

class ButtonStyle : public SvgStyle {
 public:
  // Bits of flags.
  enum Flag : uint16_t {
    PUSHED_LOOK = 0x40,       // a dark fill instead of the push colour
    RECOLOR_IMAGE = 0x80,    // the image takes the four icon colours
    HAND_ON_HOVER = 0x100,
    HAND_ON_PRESS = 0x200,
    IMAGE_NEVER_DIMMED = 0x400,
    KEEP_FONT_COLOR = 0x800,   // no contrast adjustment of the text
  };
  // Bits of the state word of drawButtonBox.
  enum State : unsigned short {
    STATE_DISABLED = 0x01,
    STATE_HOVER = 0x02,
    STATE_PUSHED = 0x04,
    STATE_FOCUSED = 0x08,
    STATE_FLAT = 0x10,
    STATE_NOTHING_WHEN_NONE = 0x20,
  };

  ButtonStyle();
  ButtonStyle(const ButtonStyle& other) = default;

  static ButtonStyle& defaultStyleRef() { return DefaultStyle<ButtonStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<ButtonStyle> defaultStyle() { return DefaultStyle<ButtonStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  // clNone stores the class default's value of the same field.
  void setEdgeColor(Fl_Color c);
  void setHoverColor(Fl_Color c);
  void setHoverEdgeColor(Fl_Color c);
  void setPushColor(Fl_Color c);
  void setPushEdgeColor(Fl_Color c);
  void setFocusColor(Fl_Color c);
  void setFocusEdgeColor(Fl_Color c);
  void setDisabledBackColor(Fl_Color c);
  void setDisabledEdgeColor(Fl_Color c);
  void setHoverFontColor(Fl_Color c);
  void setPushedFontColor(Fl_Color c);
  void setDisabledFontColor(Fl_Color c);
  void setFocusFontColor(Fl_Color c);

  // The disabled colours, falling back to the inactive form of the normal ones.
  Fl_Color disabledBackColor() const;
  Fl_Color disabledEdgeColor() const;

  void drawButtonBox(const SDL_Rect& rect, unsigned short state) const;
  void drawShadow(const SDL_Rect& rect) const;

  Fl_Color edgeColor;
  Fl_Color hoverColor;
  Fl_Color hoverEdgeColor;
  Fl_Color pushColor;
  Fl_Color pushEdgeColor;
  Fl_Color focusColor;
  Fl_Color focusEdgeColor;
  Fl_Color disabledBackColorValue;
  Fl_Color disabledEdgeColorValue;
  Fl_Color hoverFontColor;
  Fl_Color pushedFontColor;
  Fl_Color disabledFontColor;
  Fl_Color focusFontColor;
  unsigned char opacity;
  int radius;
  int shadow;
  unsigned short flags;
};

// The toolkit's colour average computed wide: each channel a x w + b x (1 - w),
// truncated to a 32-bit integer of which the low 8 bits are kept, so weights
// outside 0..1 wrap instead of saturating.
Fl_Color colorAverageWide(Fl_Color a, Fl_Color b, float weight);

}  // namespace gui
