// How push buttons look in each state: fill, frame and text colours,
// corner radius, shadow, cursor and image flags.
#pragma once

#include "style_generic.h"

namespace gui {

class ButtonStyle : public SvgStyle {
 public:
  // Bits of _flags.
  enum {
    PushedLook = 0x40,       // a dark fill instead of the push colour
    RecolourImage = 0x80,    // the image takes the four icon colours
    HandOnHover = 0x100,
    HandWhilePressed = 0x200,
    NeverGreyImage = 0x400,
    KeepFontColor = 0x800,   // no contrast adjustment of the text
  };
  // Bits of the state word of drawButtonBox.
  enum {
    StateInactive = 0x01,
    StateHovered = 0x02,
    StatePressed = 0x04,
    StateFocused = 0x08,
    StateNoFrame = 0x10,
    StateSkipEmpty = 0x20,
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

  Fl_Color _edgeColor;
  Fl_Color _hoverColor;
  Fl_Color _hoverEdgeColor;
  Fl_Color _pushColor;
  Fl_Color _pushEdgeColor;
  Fl_Color _focusColor;
  Fl_Color _focusEdgeColor;
  Fl_Color _disabledBackColor;
  Fl_Color _disabledEdgeColor;
  Fl_Color _hoverFontColor;
  Fl_Color _pushedFontColor;
  Fl_Color _disabledFontColor;
  Fl_Color _focusFontColor;
  unsigned char _opacity;
  int _radius;
  int _shadow;
  unsigned short _flags;
};

// The toolkit's colour average computed wide: each channel a x w + b x (1 - w),
// truncated to a 32-bit integer of which the low 8 bits are kept, so weights
// outside 0..1 wrap instead of saturating.
Fl_Color colorAverageWide(Fl_Color a, Fl_Color b, float weight);

}  // namespace gui
