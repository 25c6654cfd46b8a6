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
  paddingLeft = std::max(theme::navPaddingLeft, 0);
  paddingRight = std::max(theme::navPaddingRight, 0);
  paddingTop = std::max(theme::navPaddingTop, 0);
  paddingBottom = std::max(theme::navPaddingBottom, 0);
  buttonColor = theme::navColor;
  buttonEdgeColor = Colors::clNone;
  hoverButtonColor = themeOr(theme::navHoverColor, 0xF0F3FF00);
  hoverButtonEdgeColor = themeOr(theme::navHoverEdgeColor, 0x7F9DB900);
  pushedButtonColor = themeOr(theme::navPushColor, 0xC1DCFC00);
  pushedButtonEdgeColor = themeOr(theme::navPushEdgeColor, 0x7F9DB900);
  checkedButtonColor = themeOr(theme::navCheckColor, 0xDBE2EA00);
  checkedButtonEdgeColor = themeOr(theme::navCheckEdgeColor, 0x7DA2CE00);
  dividerLineColor = themeOr(theme::navSeparatorColor, 0xA0A0A400);
}

NavigatorStyle::NavigatorStyle(const NavigatorStyleColors& c) : NavigatorStyle() {
  buttonColor = c.button;
  buttonEdgeColor = c.buttonEdge;
  hoverButtonColor = c.hover;
  hoverButtonEdgeColor = c.hoverEdge;
  pushedButtonColor = c.pushed;
  pushedButtonEdgeColor = c.pushedEdge;
  checkedButtonColor = c.checked;
  checkedButtonEdgeColor = c.checkedEdge;
  dividerLineColor = c.divider;
}

#define VELT_NAV_SETTER(name, field) \
  void NavigatorStyle::name(Fl_Color c) { field = isColor(c) ? c : NavigatorStyle::defaultStyleRef().field; }
VELT_NAV_SETTER(setButtonColor, buttonColor)
VELT_NAV_SETTER(setButtonEdgeColor, buttonEdgeColor)
VELT_NAV_SETTER(setHoverButtonColor, hoverButtonColor)
VELT_NAV_SETTER(setPushedButtonColor, pushedButtonColor)
VELT_NAV_SETTER(setCheckedButtonColor, checkedButtonColor)
VELT_NAV_SETTER(setHoverButtonEdgeColor, hoverButtonEdgeColor)
VELT_NAV_SETTER(setPushedButtonEdgeColor, pushedButtonEdgeColor)
VELT_NAV_SETTER(setCheckedButtonEdgeColor, checkedButtonEdgeColor)
VELT_NAV_SETTER(setDividerLineColor, dividerLineColor)
#undef VELT_NAV_SETTER

void NavigatorStyle::stateColors(unsigned short state, Fl_Color& fill, Fl_Color& edge) const {
  if (state & NavDisabled) {
    fill = inactiveOf(buttonColor);
    edge = inactiveOf(buttonEdgeColor);
  } else if (state & NavPushed) {
    fill = pushedButtonColor;
    edge = pushedButtonEdgeColor;
  } else if (state & NavHover) {
    fill = hoverButtonColor;
    edge = hoverButtonEdgeColor;
  } else if (state & NavChecked) {
    fill = checkedButtonColor;
    edge = checkedButtonEdgeColor;
  } else {
    fill = buttonColor;
    edge = buttonEdgeColor;
  }
}

void NavigatorStyle::drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const {
  Fl_Color fill, edge;
  stateColors(state, fill, edge);
  if (!isColor(fill) && !isColor(edge)) return;
  BorderRadius br{(state & NavVertical) != 0, (state & NavAtStart) ? edgeRadius : innerRadius,
                  (state & NavAtEnd) ? edgeRadius : innerRadius};
  drawBox(r, br, fill, edge, dcAll, deAll, 255, false);
}

void NavigatorStyle::drawNavigatorBox(const SDL_Rect& r, unsigned char state) const {
  if (!isColor(color)) return;
  drawBox(r, BorderRadius{(state & 0x01) != 0, edgeRadius, edgeRadius}, color, Colors::clNone, dcAll, deAll, 255,
          false);
}

EditNavigatorStyle::EditNavigatorStyle() {
  color = buttonColor = 0xEDEDED00;
  const EditStyle& edit = EditStyle::defaultStyleRef();
  buttonEdgeColor = edit.edgeColor;
  hoverButtonEdgeColor = edit.hoverEdgeColor;
  pushedButtonEdgeColor = edit.focusEdgeColor;
  if (edit.borderRadius >= 0) {
    edgeRadius = innerRadius = edit.borderRadius;
  } else {
    edgeRadius = NavigatorStyle::defaultStyleRef().edgeRadius;
    innerRadius = NavigatorStyle::defaultStyleRef().innerRadius;
  }
}

EditNavigatorStyle& EditNavigatorStyle::defaultStyleRef() { return *defaultStyle(); }

adt::SharedPtr<EditNavigatorStyle> EditNavigatorStyle::defaultStyle() {
  static adt::SharedPtr<EditNavigatorStyle> style(new EditNavigatorStyle());
  return style;
}

void EditNavigatorStyle::setDisabledColor(Fl_Color c) {
  disabledColor = isColor(c) ? c : defaultStyleRef().disabledColor;
}

void EditNavigatorStyle::setDisabledEdgeColor(Fl_Color c) {
  disabledEdgeColor = isColor(c) ? c : defaultStyleRef().disabledEdgeColor;
}

void EditNavigatorStyle::drawNavigatorButtonBox(const SDL_Rect& r, unsigned short state) const {
  Fl_Color fill, edge;
  if (state & NavDisabled) {
    fill = isColor(disabledColor) ? disabledColor : inactiveOf(buttonColor);
    edge = isColor(disabledEdgeColor) ? disabledEdgeColor : inactiveOf(buttonEdgeColor);
  } else {
    stateColors(state, fill, edge);
  }
  if (state & NavEditFocus)
    edge = pushedButtonEdgeColor;
  else if (state & NavEditHover)
    edge = hoverButtonEdgeColor;
  if (!isColor(fill) && !isColor(edge)) return;
  int radius = ((state & NavEditButton) && !(state & NavEditRight)) ? 0 : edgeRadius;
  if (state & (NavEditUpper | NavEditLower)) {
    drawEditNavigatorButton(r, radius, fill, edge, (state & NavEditUpper) != 0);
    return;
  }
  drawBox(r, BorderRadius{(state & NavVertical) != 0, 0, radius}, fill, edge, dcAll,
          (editOptions & PlainEdges2) ? 2 : 3, 255, false);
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
