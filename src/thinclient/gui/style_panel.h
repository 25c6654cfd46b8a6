// How panels look: a rounded, optionally framed box in the theme's panel colour.
#pragma once

#include "style_generic.h"

namespace gui {

class PanelStyle : public GenericStyle {
 public:
  PanelStyle() : GenericStyle(theme::panelColor, 0) {}
  PanelStyle(const PanelStyle& other) = default;

  static PanelStyle& defaultStyleRef() { return DefaultStyle<PanelStyle, true>::defaultStyleRef(); }
  static adt::SharedPtr<PanelStyle> defaultStyle() { return DefaultStyle<PanelStyle, true>::defaultStyle(); }
  const GenericStyle& getDefaultStyleRef() const override { return defaultStyleRef(); }

  void setEdgeColor(Fl_Color c) { edgeColor = isColor(c) ? c : defaultStyleRef().edgeColor; }
  void drawBox(const SDL_Rect& r) const {
    if (!isColor(color) && !isColor(edgeColor)) return;
    gui::drawBox(r, BorderRadius{false, borderRadius, borderRadius}, color, edgeColor, dcAll, deAll, 255, false);
  }

  Fl_Color edgeColor = Colors::clNone;
  int borderRadius = 0;
};

}  // namespace gui
