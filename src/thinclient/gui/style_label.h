// How labels look: text colour, paddings round the text and an optional frame.
#pragma once

#include "style_generic.h"

namespace gui {

class LabelStyle : public GenericStyle {
 public:
  LabelStyle();
  LabelStyle(const LabelStyle& other) = default;

  static LabelStyle& defaultStyleRef() { return DefaultStyle<LabelStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<LabelStyle> defaultStyle() { return DefaultStyle<LabelStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  void setEdgeColor(Fl_Color c) { edgeColor = isColor(c) ? c : defaultStyleRef().edgeColor; }

  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Fl_Color edgeColor = Colors::clNone;
};

}  // namespace gui
