// The look of edit fields: for the toolkit's inputs, their text margins.
#pragma once

#include "style_generic.h"

namespace gui {

class EditStyle : public GenericStyle {
 public:
  int marginLeft, marginRight, marginTop, marginBottom;

  EditStyle();
  static EditStyle& defaultStyleRef() { return defaultOf<EditStyle>(); }
};

}  // namespace gui
