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

  void setEdgeColor(Fl_Color c) { _edgeColor = isColor(c) ? c : defaultStyleRef()._edgeColor; }
  void drawBox(const SDL_Rect& r) const {
    if (!isColor(_color) && !isColor(_edgeColor)) return;
    gui::drawBox(r, BorderRadius{false, _borderRadius, _borderRadius}, _color, _edgeColor, dcAll, deAll, 255, false);
  }

  Fl_Color _edgeColor = Colors::clNone;
  int _borderRadius = 0;
};

}  // namespace gui
