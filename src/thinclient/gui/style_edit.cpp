#include "style_edit.h"

#include <algorithm>

#include "style_navigator.h"

namespace gui {

namespace {
Fl_Color themeOr(Fl_Color themed, Fl_Color fallback) { return isColor(themed) ? themed : fallback; }
}  // namespace

EditStyle::EditStyle() : GenericStyle(themeOr(theme::editColor, 0xFFFFFF00), 0) {
  _marginLeft = std::max(theme::editMarginLeft, 0);
  _marginRight = std::max(theme::editMarginRight, 0);
  _marginTop = std::max(theme::editMarginTop, 0);
  _marginBottom = std::max(theme::editMarginBottom, 0);
  _disabledFillColor = theme::editDisabledColor;
  _readOnlyFillColor = theme::editReadOnlyColor;
  _edgeColor = themeOr(theme::editEdgeColor, 0xCBCBCB00);
  _hoverEdgeColor = themeOr(theme::editHoverEdgeColor, 0x3399FF00);
  _focusEdgeColor = themeOr(theme::editFocusEdgeColor, 0x3484C400);
  _backTextColor = 45;
  _disabledEdgeColor = Colors::clNone;
  _markColor = 0;
  _borderRadius = 0;
  _frameMetric = 2;
}

// A copy derives its own navigator style again.
EditStyle::EditStyle(const EditStyle& other)
    : GenericStyle(other),
      _marginLeft(other._marginLeft),
      _marginRight(other._marginRight),
      _marginTop(other._marginTop),
      _marginBottom(other._marginBottom),
      _disabledFillColor(other._disabledFillColor),
      _readOnlyFillColor(other._readOnlyFillColor),
      _edgeColor(other._edgeColor),
      _hoverEdgeColor(other._hoverEdgeColor),
      _focusEdgeColor(other._focusEdgeColor),
      _backTextColor(other._backTextColor),
      _disabledEdgeColor(other._disabledEdgeColor),
      _markColor(other._markColor),
      _borderRadius(other._borderRadius),
      _frameMetric(other._frameMetric) {}

EditStyle::~EditStyle() {}

#define VELT_EDIT_SETTER(name, field) \
  void EditStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
VELT_EDIT_SETTER(setEdgeColor, _edgeColor)
VELT_EDIT_SETTER(setHoverEdgeColor, _hoverEdgeColor)
VELT_EDIT_SETTER(setFocusEdgeColor, _focusEdgeColor)
VELT_EDIT_SETTER(setBackTextColor, _backTextColor)
VELT_EDIT_SETTER(setDisabledEdgeColor, _disabledEdgeColor)
VELT_EDIT_SETTER(setMarkColor, _markColor)
#undef VELT_EDIT_SETTER

void EditStyle::setDisabledColor(Fl_Color c) {
  const EditStyle& d = defaultStyleRef();
  _disabledFillColor = isColor(c) ? c : isColor(d._disabledFillColor) ? d._disabledFillColor : d._color;
}

void EditStyle::setReadOnlyColor(Fl_Color c) {
  const EditStyle& d = defaultStyleRef();
  _readOnlyFillColor = isColor(c) ? c : isColor(d._readOnlyFillColor) ? d._readOnlyFillColor : d._color;
}

void EditStyle::drawBox(const SDL_Rect& r, unsigned state) const {
  Fl_Color fill = (state & EditDisabled)   ? disabledColor()
                  : (state & EditReadOnly) ? readOnlyColor()
                  : (state & EditInvalid)  ? (Fl_Color)0xFFC0CB00
                                           : _color;
  Fl_Color edge;
  if (state & EditNoFrame)
    edge = Colors::clNone;
  else if (state & EditFocus)
    edge = _focusEdgeColor;
  else if (state & EditHover)
    edge = _hoverEdgeColor;
  else if (state & EditDisabled)
    edge = isColor(_disabledEdgeColor) ? _disabledEdgeColor : _edgeColor;
  else
    edge = _edgeColor;
  int radius = (state & EditSquare) ? 0 : _borderRadius;
  gui::drawBox(r, BorderRadius{false, radius, radius}, fill, edge, (state & EditNoCorners) ? dcLeft : dcAll, deAll,
               255, false);
}

const EditNavigatorStyle& EditStyle::navigatorStyle() const {
  if (_navigatorStyleCache) return *_navigatorStyleCache;
  if (this == &defaultStyleRef()) return EditNavigatorStyle::defaultStyleRef();
  EditNavigatorStyle* s = new EditNavigatorStyle(EditNavigatorStyle::defaultStyleRef());
  s->setButtonEdgeColor(_edgeColor);
  s->setHoverButtonEdgeColor(_hoverEdgeColor);
  s->setPushedButtonEdgeColor(_focusEdgeColor);
  s->setDisabledEdgeColor(_disabledEdgeColor);
  if (_borderRadius >= 0) {
    s->_edgeRadius = s->_innerRadius = _borderRadius;
  } else {
    s->_edgeRadius = NavigatorStyle::defaultStyleRef()._edgeRadius;
    s->_innerRadius = NavigatorStyle::defaultStyleRef()._innerRadius;
  }
  _navigatorStyleCache = adt::SharedPtr<EditNavigatorStyle>(s);
  return *s;
}

}  // namespace gui
