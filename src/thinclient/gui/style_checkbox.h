// A radio-button style whose box is square and has a third, null state.
#pragma once

#include "style_radiobutton.h"

#include <stdint.h>

// The state of a check box.
enum CheckBoxState : int32_t { CheckBoxUnchecked = 0, CheckBoxChecked = 1, CheckBoxNull = 2 };

namespace gui {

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
