// Sizes, colours and modes of the self-drawn scroll bars.
#pragma once

#include "style_generic.h"

namespace gui {

class ScrollBarStyle : public GenericStyle {
 public:
  ScrollBarStyle();
  ScrollBarStyle(const ScrollBarStyle& other) = default;

  static ScrollBarStyle& defaultStyleRef() { return DefaultStyle<ScrollBarStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<ScrollBarStyle> defaultStyle() { return DefaultStyle<ScrollBarStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  // clNone stores the shared default's value of the field.
  void setNavButtonColor(Fl_Color c) { navButtonColor = isColor(c) ? c : defaultStyleRef().navButtonColor; }
  void setNavButtonHoverColor(Fl_Color c) {
    navButtonHoverColor = isColor(c) ? c : defaultStyleRef().navButtonHoverColor;
  }
  void setSliderColor(Fl_Color c) { sliderColor = isColor(c) ? c : defaultStyleRef().sliderColor; }
  void setSliderHoverColor(Fl_Color c) { sliderHoverColor = isColor(c) ? c : defaultStyleRef().sliderHoverColor; }
  void setSliderColorWhenScrollHovered(Fl_Color c) {
    sliderColorWhenScrollHovered = isColor(c) ? c : defaultStyleRef().sliderColorWhenScrollHovered;
  }

  int sliderRound;
  int buttonWidth;
  int width;
  int triangleWidth;
  int lineCountScrolledByMouseWheel;
  int horzSliderInset = 2;
  int vertSliderInset = 2;
  int sliderGap = 2;
  int vertButtonInset = 2;
  int horzButtonInset = 2;
  Fl_Color navButtonColor;
  Fl_Color navButtonHoverColor = 0xDADADA00;
  Fl_Color sliderColor;
  Fl_Color sliderHoverColor = 0xA6A6A600;
  Fl_Color sliderColorWhenScrollHovered = 0xC0C0C000;
  unsigned char backgroundAlpha = 255;
  unsigned char navButtonAlpha = 255;
  unsigned char sliderAlpha = 255;
  unsigned char buttonKind = 1;  // 0 triangles, 1 chevrons, 2 or more no buttons
  unsigned char alwaysVisible;   // 0 thin until activated, 1 always full, 2 always thin
};

}  // namespace gui
