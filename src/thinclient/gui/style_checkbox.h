// A radio-button style whose box is square and has a third, null state.
#pragma once

#include "style_radiobutton.h"

namespace gui {

// 0 unchecked, 1 checked, 2 null.
enum CheckBoxState { cbUnchecked = 0, cbChecked = 1, cbNull = 2 };

class CheckboxStyle : public RadioButtonStyle {
 public:
  CheckboxStyle();
  CheckboxStyle(const CheckboxStyle& other) = default;

  static CheckboxStyle& defaultStyleRef() { return DefaultStyle<CheckboxStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<CheckboxStyle> defaultStyle() { return DefaultStyle<CheckboxStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  void drawBox(int x, int y, unsigned char state) const override;
  // A check box outside a check-button widget (grids, trees, inspectors).
  void drawCheckBox(int x, int y, CheckBoxState value, bool active, bool hovered, bool pressed) const;
  void setNullColor(Fl_Color c);

  Fl_Color nullColor;
  int radius;
};

}  // namespace gui
