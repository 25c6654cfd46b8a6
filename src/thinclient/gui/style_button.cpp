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
  _edgeColor = 0xC7CCD000;
  _hoverColor = themeOr(theme::buttonHoverColor, 0xE1E8FF00);
  _hoverEdgeColor = themeOr(theme::buttonHoverEdgeColor, 0x42A5F500);
  _pushColor = themeOr(theme::buttonPushColor, 0xC1DCFC00);
  _pushEdgeColor = themeOr(theme::buttonPushEdgeColor, 0x3484C400);
  _focusColor = themeOr(theme::buttonFocusColor, 0xFFFFFF00);
  _focusEdgeColor = themeOr(theme::buttonFocusEdgeColor, _pushEdgeColor);
  _disabledBackColor = _color;
  _disabledEdgeColor = 0xC7CCD000;
  _hoverFontColor = Colors::clNone;
  _pushedFontColor = Colors::clNone;
  _disabledFontColor = 0x80808000;
  _focusFontColor = Colors::clNone;
  _opacity = 255;
  _radius = 0;
  _shadow = 0;
  _flags = 0;
}

#define VELT_BUTTON_SETTER(name, field) \
  void ButtonStyle::name(Fl_Color c) { field = isColor(c) ? c : defaultStyleRef().field; }
VELT_BUTTON_SETTER(setEdgeColor, _edgeColor)
VELT_BUTTON_SETTER(setHoverColor, _hoverColor)
VELT_BUTTON_SETTER(setHoverEdgeColor, _hoverEdgeColor)
VELT_BUTTON_SETTER(setPushColor, _pushColor)
VELT_BUTTON_SETTER(setPushEdgeColor, _pushEdgeColor)
VELT_BUTTON_SETTER(setFocusColor, _focusColor)
VELT_BUTTON_SETTER(setFocusEdgeColor, _focusEdgeColor)
VELT_BUTTON_SETTER(setHoverFontColor, _hoverFontColor)
VELT_BUTTON_SETTER(setPushedFontColor, _pushedFontColor)
VELT_BUTTON_SETTER(setDisabledFontColor, _disabledFontColor)
VELT_BUTTON_SETTER(setFocusFontColor, _focusFontColor)
#undef VELT_BUTTON_SETTER

void ButtonStyle::setDisabledBackColor(Fl_Color c) {
  _disabledBackColor = isColor(c) ? c : defaultStyleRef().disabledBackColor();
}

void ButtonStyle::setDisabledEdgeColor(Fl_Color c) {
  _disabledEdgeColor = isColor(c) ? c : defaultStyleRef().disabledEdgeColor();
}

Fl_Color ButtonStyle::disabledBackColor() const {
  if (isColor(_disabledBackColor)) return _disabledBackColor;
  if (isColor(_color)) return fl_inactive(_color);
  return defaultStyleRef()._color;
}

Fl_Color ButtonStyle::disabledEdgeColor() const {
  if (isColor(_disabledEdgeColor)) return _disabledEdgeColor;
  if (isColor(_edgeColor)) return fl_inactive(_edgeColor);
  return defaultStyleRef()._edgeColor;
}

void ButtonStyle::drawShadow(const SDL_Rect& rect) const {
  if (_shadow == 0) return;
  Fl_Color c = colorAverageWide(0x80808000, 0xFFFFFF00, (float)_shadow * 255.0f / 100.0f);
  drawBox(SDL_Rect{rect.x + 2, rect.y + 2, rect.w, rect.h}, BorderRadius{false, _radius, _radius}, c, c, dcAll,
          deAll, 255, false);
}

void ButtonStyle::drawButtonBox(const SDL_Rect& rect, unsigned short state) const {
  Fl_Color fill, edge;
  const bool noFrame = state & StateNoFrame;
  if (state & StatePressed) {
    fill = (_flags & PushedLook) ? colorAverageWide(FL_BACKGROUND_COLOR, FL_DARK3, 50.0f) : _pushColor;
    edge = _pushEdgeColor;
  } else if (state & StateHovered) {
    fill = _hoverColor;
    edge = _hoverEdgeColor;
  } else if (state & StateFocused) {
    fill = _focusColor;
    edge = noFrame ? Colors::clNone : _focusEdgeColor;
  } else if (state & StateInactive) {
    fill = disabledBackColor();
    edge = noFrame ? Colors::clNone : disabledEdgeColor();
  } else {
    fill = _color;
    edge = noFrame ? Colors::clNone : _edgeColor;
  }
  if (!isColor(fill)) {
    if (!isColor(edge) && (state & StateSkipEmpty)) return;
    edge = (state & StateInactive) ? fl_inactive(FL_LIGHT1) : (Fl_Color)FL_LIGHT1;
  }
  drawShadow(rect);
  drawBox(rect, BorderRadius{false, _radius, _radius}, fill, edge, dcAll, deAll, _opacity, false);
}

}  // namespace gui
