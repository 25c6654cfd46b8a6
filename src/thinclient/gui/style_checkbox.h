// The look of the themed check box: a square box with a third, null state.
#pragma once

#include "style_radiobutton.h"

namespace gui {

class CheckboxStyle : public RadioButtonStyle {
 public:
  Fl_Color nullColor = FL_SELECTION_COLOR;
  int radius = 0;

  static CheckboxStyle& defaultStyleRef() { return defaultOf<CheckboxStyle>(); }
  void drawBox(int x, int y, unsigned char state) const override;
};

}  // namespace gui
