// The look of the themed radio button: a round box beside its caption.
#pragma once

#include "style_generic.h"

namespace gui {

class RadioButtonStyle : public GenericStyle {
 public:
  // Where the box and the text sit inside the control.
  struct Metrics {
    int boxX = 0, boxY = 0;
    int textX = 0, textY = 0;
    int textW = 0, textH = 0;
  };
  enum State : unsigned char {
    STATE_ACTIVE = 0x01,
    STATE_HOVER = 0x02,
    STATE_PUSHED = 0x04,
    STATE_FOCUSED = 0x08,
    STATE_CHECKED = 0x10,
    STATE_BOX_RIGHT = 0x20,
    STATE_CENTERED = 0x40,
    STATE_NULL = 0x80
  };

  Fl_Color boxColor = 0xFFFFFF00;
  Fl_Color edgeColor = 0x7F7F7F00;
  Fl_Color markColor = FL_SELECTION_COLOR;
  Fl_Color hoverEdgeColor = FL_SELECTION_COLOR;
  Fl_Color pushEdgeColor = FL_SELECTION_COLOR;
  Fl_Color focusColor = 0;
  Fl_Color focusEdgeColor = Colors::clNone;
  bool drawFocus = true;
  int boxSize = 13;

  RadioButtonStyle() {}
  ~RadioButtonStyle() override {}
  static RadioButtonStyle& defaultStyleRef() { return defaultOf<RadioButtonStyle>(); }

  int calcWidth(const char* label) const;
  int calcHeight(int minimum) const;
  void measure(int w, int h, const char* label, unsigned char state, Metrics& m) const;
  void draw(const Metrics& m, int x, int y, int w, int h, const char* label, unsigned char state) const;
  virtual void drawBox(int x, int y, unsigned char state) const;

 protected:
  void boxColors(unsigned char state, Fl_Color& fill, Fl_Color& frame) const;
};

}  // namespace gui
