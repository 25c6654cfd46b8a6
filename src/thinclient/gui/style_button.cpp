#include "style_button.h"

#include <FL/Fl.H>

#include "gui_system.h"

namespace gui {

namespace {
Fl_Color themeOr(Fl_Color themed, Fl_Color fallback) { return isColor(themed) ? themed : fallback; }
}  // namespace

Fl_Color colorAverageWide(Fl_Color a, Fl_Color b, float weight) {
  unsigned ra = Fl::get_color(a), rb = Fl::get_color(b);
  unsigned out = 0;
  for (int shift = 24; shift >= 8; shift -= 8) {
    float ca = (float)((ra >> shift) & 0xFF), cb = (float)((rb >> shift) & 0xFF);
    float v = ca * weight + cb * (1 - weight);
    int32_t i = (v >= 2147483647.0f || v <= -2147483648.0f) ? 0 : (int32_t)v;
    out |= ((uint32_t)i & 0xFF) << shift;
  }
  return out;
}

ButtonStyle::ButtonStyle() : SvgStyle(themeOr(theme::buttonColor, 0xFFFFFF00), 0) {
  edgeColor = 0xC7CCD000;
  hoverColor = themeOr(theme::buttonHoverColor, 0xE1E8FF00);
  hoverEdgeColor = themeOr(theme::buttonHoverEdgeColor, 0x42A5F500);
  pushColor = themeOr(theme::buttonPushColor, 0xC1DCFC00);
  pushEdgeColor = themeOr(theme::buttonPushEdgeColor, 0x3484C400);
  focusColor = themeOr(theme::buttonFocusColor, 0xFFFFFF00);
  focusEdgeColor = themeOr(theme::buttonFocusEdgeColor, pushEdgeColor);
  disabledBackColorValue = color;
  disabledEdgeColorValue = 0xC7CCD000;
  hoverFontColor = Colors::clNone;
  pushedFontColor = Colors::clNone;
  disabledFontColor = 0x80808000;
  focusFontColor = Colors::clNone;
  opacity = 255;
  radius = 0;
  shadow = 0;
  flags = 0;
}

#define VELT_BUTTON_SETTER(name, field) \
  void ButtonStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
VELT_BUTTON_SETTER(setEdgeColor, edgeColor)
VELT_BUTTON_SETTER(setHoverColor, hoverColor)
VELT_BUTTON_SETTER(setHoverEdgeColor, hoverEdgeColor)
VELT_BUTTON_SETTER(setPushColor, pushColor)
VELT_BUTTON_SETTER(setPushEdgeColor, pushEdgeColor)
VELT_BUTTON_SETTER(setFocusColor, focusColor)
VELT_BUTTON_SETTER(setFocusEdgeColor, focusEdgeColor)
VELT_BUTTON_SETTER(setHoverFontColor, hoverFontColor)
VELT_BUTTON_SETTER(setPushedFontColor, pushedFontColor)
VELT_BUTTON_SETTER(setDisabledFontColor, disabledFontColor)
VELT_BUTTON_SETTER(setFocusFontColor, focusFontColor)
#undef VELT_BUTTON_SETTER

void ButtonStyle::setDisabledBackColor(Fl_Color c) {
  disabledBackColorValue = isColor(c) ? c : defaultStyleRef().disabledBackColor();
}

void ButtonStyle::setDisabledEdgeColor(Fl_Color c) {
  disabledEdgeColorValue = isColor(c) ? c : defaultStyleRef().disabledEdgeColor();
}

Fl_Color ButtonStyle::disabledBackColor() const {
  if (isColor(disabledBackColorValue)) return disabledBackColorValue;
  if (isColor(color)) return fl_inactive(color);
  return defaultStyleRef().color;
}

Fl_Color ButtonStyle::disabledEdgeColor() const {
  if (isColor(disabledEdgeColorValue)) return disabledEdgeColorValue;
  if (isColor(edgeColor)) return fl_inactive(edgeColor);
  return defaultStyleRef().edgeColor;
}

void ButtonStyle::drawShadow(const SDL_Rect& rect) const {
  if (shadow == 0) return;
  Fl_Color c = colorAverageWide(0x80808000, 0xFFFFFF00, (float)shadow * 255.0f / 100.0f);
  drawBox(SDL_Rect{rect.x + 2, rect.y + 2, rect.w, rect.h}, BorderRadius{false, radius, radius}, c, c, dcAll,
          deAll, 255, false);
}

void ButtonStyle::drawButtonBox(const SDL_Rect& rect, unsigned short state) const {
  Fl_Color fill, edge;
  const bool noFrame = state & STATE_FLAT;
  if (state & STATE_PUSHED) {
    fill = (flags & PUSHED_LOOK) ? colorAverageWide(FL_BACKGROUND_COLOR, FL_DARK3, 50.0f) : pushColor;
    edge = pushEdgeColor;
  } else if (state & STATE_HOVER) {
    fill = hoverColor;
    edge = hoverEdgeColor;
  } else if (state & STATE_FOCUSED) {
    fill = focusColor;
    edge = noFrame ? Colors::clNone : focusEdgeColor;
  } else if (state & STATE_DISABLED) {
    fill = disabledBackColor();
    edge = noFrame ? Colors::clNone : disabledEdgeColor();
  } else {
    fill = color;
    edge = noFrame ? Colors::clNone : edgeColor;
  }
  if (!isColor(fill)) {
    if (!isColor(edge) && (state & STATE_NOTHING_WHEN_NONE)) return;
    edge = (state & STATE_DISABLED) ? fl_inactive(FL_LIGHT1) : (Fl_Color)FL_LIGHT1;
  }
  drawShadow(rect);
  drawBox(rect, BorderRadius{false, radius, radius}, fill, edge, dcAll, deAll, opacity, false);
}

}  // namespace gui
