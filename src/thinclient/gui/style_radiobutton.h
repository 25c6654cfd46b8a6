// How radio buttons look and where their box and text go.
#pragma once

#include "style_generic.h"

namespace gui {

class RadioButtonStyle : public GenericStyle {
 public:
  // Layout of one control, relative to the control.
  struct Metrics {
    int boxX = 0, boxY = 0;
    int textX = 0, textY = 0;
    int textW = 0, textH = 0;
  };
  // Bits of the 8-bit state.
  enum State : unsigned char {
    STATE_ACTIVE = 0x01,
    STATE_HOVER = 0x02,
    STATE_PUSHED = 0x04,
    STATE_FOCUSED = 0x08,
    STATE_CHECKED = 0x10,
    STATE_BOX_RIGHT = 0x20,
    STATE_CENTERED = 0x40,
    STATE_NULL = 0x80,
  };

  RadioButtonStyle();
  RadioButtonStyle(const RadioButtonStyle& other) = default;

  static RadioButtonStyle& defaultStyleRef() { return DefaultStyle<RadioButtonStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<RadioButtonStyle> defaultStyle() { return DefaultStyle<RadioButtonStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  virtual void drawBox(int x, int y, unsigned char state) const;

  // clNone stores the radio-button default's value.
  void setBoxColor(Fl_Color c);
  void setEdgeColor(Fl_Color c);
  void setMarkColor(Fl_Color c);
  void setHoverEdgeColor(Fl_Color c);
  void setPushEdgeColor(Fl_Color c);
  void setFocusEdgeColor(Fl_Color c);

  // Width of a control for the label in the current font (after calcHeight).
  int calcWidth(const char* label) const;
  // Selects the style's font, which stays current, and returns the height.
  int calcHeight(int minimum) const;
  void measure(int w, int h, const char* label, unsigned char state, Metrics& m) const;
  void draw(const Metrics& m, int x, int y, int w, int h, const char* label, unsigned char state) const;
  bool checkHit(int ex, int ey, const Metrics& m, int x, int y, int w, int h) const;

  Fl_Color boxColor;
  Fl_Color edgeColor;
  Fl_Color markColor;
  Fl_Color hoverEdgeColor;
  Fl_Color pushEdgeColor;
  Fl_Color focusColor;
  Fl_Color focusEdgeColor;
  bool drawFocus;
  int boxSize;

 protected:
  // The fill and frame of the box for a state.
  void boxColors(unsigned char state, Fl_Color& fill, Fl_Color& frame) const;
};

}  // namespace gui
