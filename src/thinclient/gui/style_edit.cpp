#include "style_edit.h"

#include <algorithm>

#include "style_navigator.h"

namespace gui {

namespace {
Fl_Color themeOr(Fl_Color themed, Fl_Color fallback) { return isColor(themed) ? themed : fallback; }
}  // namespace

EditStyle::EditStyle() : GenericStyle(themeOr(theme::editColor, 0xFFFFFF00), 0) {
  marginLeft = std::max(theme::editMarginLeft, 0);
  marginRight = std::max(theme::editMarginRight, 0);
  marginTop = std::max(theme::editMarginTop, 0);
  marginBottom = std::max(theme::editMarginBottom, 0);
  disabledFillColor = theme::editDisabledColor;
  readOnlyFillColor = theme::editReadOnlyColor;
  edgeColor = themeOr(theme::editEdgeColor, 0xCBCBCB00);
  hoverEdgeColor = themeOr(theme::editHoverEdgeColor, 0x3399FF00);
  focusEdgeColor = themeOr(theme::editFocusEdgeColor, 0x3484C400);
  backTextColor = 45;
  disabledEdgeColor = Colors::clNone;
  markColor = 0;
  borderRadius = 0;
  frameMetric = 2;
}

// A copy derives its own navigator style again.
EditStyle::EditStyle(const EditStyle& other)
    : GenericStyle(other),
      marginLeft(other.marginLeft),
      marginRight(other.marginRight),
      marginTop(other.marginTop),
      marginBottom(other.marginBottom),
      disabledFillColor(other.disabledFillColor),
      readOnlyFillColor(other.readOnlyFillColor),
      edgeColor(other.edgeColor),
      hoverEdgeColor(other.hoverEdgeColor),
      focusEdgeColor(other.focusEdgeColor),
      backTextColor(other.backTextColor),
      disabledEdgeColor(other.disabledEdgeColor),
      markColor(other.markColor),
      borderRadius(other.borderRadius),
      frameMetric(other.frameMetric) {}

EditStyle::~EditStyle() {}

#define VELT_EDIT_SETTER(name, field) \
  void EditStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
VELT_EDIT_SETTER(setEdgeColor, edgeColor)
VELT_EDIT_SETTER(setHoverEdgeColor, hoverEdgeColor)
VELT_EDIT_SETTER(setFocusEdgeColor, focusEdgeColor)
VELT_EDIT_SETTER(setBackTextColor, backTextColor)
VELT_EDIT_SETTER(setDisabledEdgeColor, disabledEdgeColor)
VELT_EDIT_SETTER(setMarkColor, markColor)
#undef VELT_EDIT_SETTER

void EditStyle::setDisabledColor(Fl_Color c) {
  const EditStyle& d = defaultStyleRef();
  disabledFillColor = isColor(c) ? c : isColor(d.disabledFillColor) ? d.disabledFillColor : d.color;
}

void EditStyle::setReadOnlyColor(Fl_Color c) {
  const EditStyle& d = defaultStyleRef();
  readOnlyFillColor = isColor(c) ? c : isColor(d.readOnlyFillColor) ? d.readOnlyFillColor : d.color;
}

void EditStyle::drawBox(const SDL_Rect& r, unsigned state) const {
  Fl_Color fill = (state & EditDisabled)   ? disabledColor()
                  : (state & EditReadOnly) ? readOnlyColor()
                  : (state & EditInvalid)  ? (Fl_Color)0xFFC0CB00
                                           : color;
  Fl_Color edge;
  if (state & EditNoFrame)
    edge = Colors::clNone;
  else if (state & EditFocus)
    edge = focusEdgeColor;
  else if (state & EditHover)
    edge = hoverEdgeColor;
  else if (state & EditDisabled)
    edge = isColor(disabledEdgeColor) ? disabledEdgeColor : edgeColor;
  else
    edge = edgeColor;
  int radius = (state & EditSquare) ? 0 : borderRadius;
  gui::drawBox(r, BorderRadius{false, radius, radius}, fill, edge, (state & EditNoCorners) ? dcLeft : dcAll, deAll,
               255, false);
}

const EditNavigatorStyle& EditStyle::navigatorStyle() const {
  if (navigatorStyleCache) return *navigatorStyleCache;
  if (this == &defaultStyleRef()) return EditNavigatorStyle::defaultStyleRef();
  EditNavigatorStyle* s = new EditNavigatorStyle(EditNavigatorStyle::defaultStyleRef());
  s->setButtonEdgeColor(edgeColor);
  s->setHoverButtonEdgeColor(hoverEdgeColor);
  s->setPushedButtonEdgeColor(focusEdgeColor);
  s->setDisabledEdgeColor(disabledEdgeColor);
  if (borderRadius >= 0) {
    s->edgeRadius = s->innerRadius = borderRadius;
  } else {
    s->edgeRadius = NavigatorStyle::defaultStyleRef().edgeRadius;
    s->innerRadius = NavigatorStyle::defaultStyleRef().innerRadius;
  }
  navigatorStyleCache = adt::SharedPtr<EditNavigatorStyle>(s);
  return *s;
}

}  // namespace gui
