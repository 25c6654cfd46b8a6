#include "style_navigator.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "style_edit.h"

namespace gui {

namespace {
Fl_Color themeOr(Fl_Color themed, Fl_Color fallback) { return isColor(themed) ? themed : fallback; }
Fl_Color inactiveOf(Fl_Color c) { return isColor(c) ? fl_inactive(c) : c; }
}  // namespace

NavigatorStyle::NavigatorStyle() : SvgStyle(0xFFFFFF00, 0) {
  _paddingLeft = std::max(theme::navPaddingLeft, 0);
  _paddingRight = std::max(theme::navPaddingRight, 0);
  _paddingTop = std::max(theme::navPaddingTop, 0);
  _paddingBottom = std::max(theme::navPaddingBottom, 0);
  _buttonColor = theme::navColor;
  _buttonEdgeColor = Colors::clNone;
  _hoverButtonColor = themeOr(theme::navHoverColor, 0xF0F3FF00);
  _hoverButtonEdgeColor = themeOr(theme::navHoverEdgeColor, 0x7F9DB900);
  _pushedButtonColor = themeOr(theme::navPushColor, 0xC1DCFC00);
  _pushedButtonEdgeColor = themeOr(theme::navPushEdgeColor, 0x7F9DB900);
  _checkedButtonColor = themeOr(theme::navCheckColor, 0xDBE2EA00);
  _checkedButtonEdgeColor = themeOr(theme::navCheckEdgeColor, 0x7DA2CE00);
  _dividerLineColor = themeOr(theme::navSeparatorColor, 0xA0A0A400);
}

NavigatorStyle::NavigatorStyle(const NavigatorStyleColors& c) : NavigatorStyle() {
  _buttonColor = c.button;
  _buttonEdgeColor = c.buttonEdge;
  _hoverButtonColor = c.hover;
  _hoverButtonEdgeColor = c.hoverEdge;
  _pushedButtonColor = c.pushed;
  _pushedButtonEdgeColor = c.pushedEdge;
  _checkedButtonColor = c.checked;
  _checkedButtonEdgeColor = c.checkedEdge;
  _dividerLineColor = c.divider;
}

#define VELT_NAV_SETTER(name, field) \
  void NavigatorStyle::name(Fl_Color c) { field = isColor(c) ? c : NavigatorStyle::defaultStyleRef().field; }
VELT_NAV_SETTER(setButtonColor, _buttonColor)
VELT_NAV_SETTER(setButtonEdgeColor, _buttonEdgeColor)
VELT_NAV_SETTER(setHoverButtonColor, _hoverButtonColor)
VELT_NAV_SETTER(setPushedButtonColor, _pushedButtonColor)
VELT_NAV_SETTER(setCheckedButtonColor, _checkedButtonColor)
VELT_NAV_SETTER(setHoverButtonEdgeColor, _hoverButtonEdgeColor)
VELT_NAV_SETTER(setPushedButtonEdgeColor, _pushedButtonEdgeColor)
VELT_NAV_SETTER(setCheckedButtonEdgeColor, _checkedButtonEdgeColor)
VELT_NAV_SETTER(setDividerLineColor, _dividerLineColor)
#undef VELT_NAV_SETTER

void NavigatorStyle::stateColors(unsigned short state, Fl_Color& fill, Fl_Color& edge) const {
  if (state & NavDisabled) {
    fill = inactiveOf(_buttonColor);
    edge = inactiveOf(_buttonEdgeColor);
  } else if (state & NavPushed) {
    fill = _pushedButtonColor;
    edge = _pushedButtonEdgeColor;
  } else if (state & NavHover) {
    fill = _hoverButtonColor;
    edge = _hoverButtonEdgeColor;
  } else if (state & NavChecked) {
    fill = _checkedButtonColor;
    edge = _checkedButtonEdgeColor;
  } else {
    fill = _buttonColor;
    edge = _buttonEdgeColor;
  }
}

void NavigatorStyle::drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const {
  Fl_Color fill, edge;
  stateColors(state, fill, edge);
  if (!isColor(fill) && !isColor(edge)) return;
  BorderRadius br{(state & NavVertical) != 0, (state & NavAtStart) ? _edgeRadius : _innerRadius,
                  (state & NavAtEnd) ? _edgeRadius : _innerRadius};
  drawBox(r, br, fill, edge, dcAll, deAll, 255, false);
}

void NavigatorStyle::drawNavigatorBox(const SDL_Rect& r, unsigned char state) const {
  if (!isColor(_color)) return;
  drawBox(r, BorderRadius{(state & 0x01) != 0, _edgeRadius, _edgeRadius}, _color, Colors::clNone, dcAll, deAll, 255,
          false);
}

EditNavigatorStyle::EditNavigatorStyle() {
  _color = _buttonColor = 0xEDEDED00;
  const EditStyle& edit = EditStyle::defaultStyleRef();
  _buttonEdgeColor = edit._edgeColor;
  _hoverButtonEdgeColor = edit._hoverEdgeColor;
  _pushedButtonEdgeColor = edit._focusEdgeColor;
  if (edit._borderRadius >= 0) {
    _edgeRadius = _innerRadius = edit._borderRadius;
  } else {
    _edgeRadius = NavigatorStyle::defaultStyleRef()._edgeRadius;
    _innerRadius = NavigatorStyle::defaultStyleRef()._innerRadius;
  }
}

EditNavigatorStyle& EditNavigatorStyle::defaultStyleRef() { return *defaultStyle(); }

adt::SharedPtr<EditNavigatorStyle> EditNavigatorStyle::defaultStyle() {
  static adt::SharedPtr<EditNavigatorStyle> style(new EditNavigatorStyle());
  return style;
}

void EditNavigatorStyle::setDisabledColor(Fl_Color c) {
  _disabledColor = isColor(c) ? c : defaultStyleRef()._disabledColor;
}

void EditNavigatorStyle::setDisabledEdgeColor(Fl_Color c) {
  _disabledEdgeColor = isColor(c) ? c : defaultStyleRef()._disabledEdgeColor;
}

void EditNavigatorStyle::drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const {
  Fl_Color fill, edge;
  if (state & NavDisabled) {
    fill = isColor(_disabledColor) ? _disabledColor : inactiveOf(_buttonColor);
    edge = isColor(_disabledEdgeColor) ? _disabledEdgeColor : inactiveOf(_buttonEdgeColor);
  } else {
    stateColors(state, fill, edge);
  }
  if (state & NavEditFocus)
    edge = _pushedButtonEdgeColor;
  else if (state & NavEditHover)
    edge = _hoverButtonEdgeColor;
  if (!isColor(fill) && !isColor(edge)) return;
  int radius = ((state & NavEditButton) && !(state & NavEditRight)) ? 0 : _edgeRadius;
  if (state & (NavEditUpper | NavEditLower)) {
    drawEditNavigatorButton(r, radius, fill, edge, (state & NavEditUpper) != 0);
    return;
  }
  drawBox(r, BorderRadius{(state & NavVertical) != 0, 0, radius}, fill, edge, dcAll,
          (_editOptions & PlainEdges2) ? 2 : 3, 255, false);
}

void drawEditNavigatorButton(const SDL_Rect& rect, int radius, Fl_Color fill, Fl_Color edge, bool upper) {
  if (!isColor(fill) && !isColor(edge)) return;
  ADT_ASSERT(radius >= 0);
  if (!paint::draw) return;
  const int x = rect.x, y = rect.y, w = rect.w, h = rect.h, x2 = x + w, y2 = y + h;
  if (radius == 0) {
    if (isColor(fill)) {
      set_full_color(fill, 255);
      paint::draw->fillRect(rect);
    }
    if (isColor(edge)) {
      set_full_color(edge, 255);
      SDL_Point seg[6] = {{x, y}, {x, y2}, {x2, y}, {x2, y2}, {x, upper ? y : y2}, {x2, upper ? y : y2}};
      paint::draw->lines(seg, 6);
    }
    return;
  }
  const int r = std::min(radius, h), d = 2 * r;
  if (isColor(fill)) {
    set_full_color(fill, 255);
    paint::draw->fillRect(SDL_Rect{x, y, w - r, h});
    paint::draw->fillRect(SDL_Rect{x2 - r, upper ? y + r : y, r, h - r});
    if (r <= 128)
      drawRoundBoxCornerHook(x2 - d, upper ? y : y2 - d, d, upper ? cornerTopRight : cornerBottomRight, fill, edge,
                             255);
    else if (upper)
      paint::draw->arc(x2 - d, y, d, d, 0, 90, true);
    else
      paint::draw->arc(x2 - d, y2 - d, d, d, 270, 90, true);
  }
  if (isColor(edge)) {
    set_full_color(edge, 255);
    if (upper) {
      SDL_Point seg[6] = {{x, y2}, {x, y}, {x, y}, {x2 - r, y}, {x2, y + r}, {x2, y2}};
      paint::draw->lines(seg, 6);
    } else {
      SDL_Point seg[6] = {{x, y}, {x, y2}, {x, y2}, {x2 - r, y2}, {x2, y}, {x2, y2 - r}};
      paint::draw->lines(seg, 6);
    }
    if (r > 128) {
      if (upper)
        paint::draw->arc(x2 - d, y, d, d, 0, 90, false);
      else
        paint::draw->arc(x2 - d, y2 - d, d, d, 270, 90, false);
    }
  }
}

}  // namespace gui
