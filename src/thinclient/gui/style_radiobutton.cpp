#include "style_radiobutton.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "gui_decor.h"
#include "style_checkbox.h"

namespace gui {

RadioButtonStyle::RadioButtonStyle() : GenericStyle(Colors::clNone, 0) {
  _boxColor = 0xFFFFFF00;
  _edgeColor = fl_color_average(FL_WHITE, FL_BLACK, 0.5f);
  _markColor = 15;
  _hoverEdgeColor = 15;
  _pushEdgeColor = 15;
  _focusColor = 0;
  _focusEdgeColor = Colors::clNone;
  _drawFocus = true;
  _boxSize = 13;
}

#define VELT_RADIO_SETTER(name, field) \
  void RadioButtonStyle::name(Fl_Color c) { field = isColor(c) ? c : RadioButtonStyle::defaultStyleRef().field; }
VELT_RADIO_SETTER(setBoxColor, _boxColor)
VELT_RADIO_SETTER(setEdgeColor, _edgeColor)
VELT_RADIO_SETTER(setMarkColor, _markColor)
VELT_RADIO_SETTER(setHoverEdgeColor, _hoverEdgeColor)
VELT_RADIO_SETTER(setPushEdgeColor, _pushEdgeColor)
VELT_RADIO_SETTER(setFocusEdgeColor, _focusEdgeColor)
#undef VELT_RADIO_SETTER

int RadioButtonStyle::calcWidth(const char* label) const {
  return (int)std::lround(fl_width(label ? label : "") + 2 + 5 + _boxSize + 2);
}

int RadioButtonStyle::calcHeight(int minimum) const {
  fl_font(_font, _fontSize);
  return std::max(minimum, fl_height() + 2);
}

void RadioButtonStyle::measure(int w, int h, const char* label, unsigned char state, Metrics& m) const {
  fl_font(_font, _fontSize);
  int tw = 0, th = 0;
  if (label && *label) fl_measure(label, tw, th);
  int block = std::min(w, tw + _boxSize + 9);
  int offset = (state & StateCentred) ? (w - block) / 2 : 0;
  if (!(state & StateBoxRight)) {
    m.boxX = offset + 1;
    m.textX = offset + _boxSize + 6;
  } else {
    m.boxX = offset + block - _boxSize - 1;
    m.textX = offset + block - _boxSize - tw - 6;
  }
  m.boxY = (h - _boxSize) / 2 - 1;
  m.textY = (h - th) / 2 - 1;
  m.textW = tw;
  m.textH = th;
}

void RadioButtonStyle::draw(const Metrics& m, int x, int y, int w, int h, const char* label,
                            unsigned char state) const {
  if (isColor(_color)) {
    fl_color(_color);
    fl_rectf(x, y, w, h);
  }
  drawBox(x + m.boxX, y + m.boxY, state);
  fl_font(_font, _fontSize);
  fl_color((state & StateActive) ? _fontColor : fl_inactive(_fontColor));
  if (label && *label) {
    fl_push_clip(x, y, w, h);
    fl_draw(label, x + m.textX, y + m.textY, m.textW, m.textH, (Fl_Align)21);
    fl_pop_clip();
    if ((state & StateFocused) && _drawFocus) drawFocus(x + m.textX - 1, y + m.textY, m.textW + 2, m.textH, _focusColor);
  }
}

void RadioButtonStyle::boxColors(unsigned char state, Fl_Color& fill, Fl_Color& frame) const {
  Fl_Color base = isColor(_boxColor) ? _boxColor : isColor(_color) ? _color : 0xFFFFFF00;
  if (state & StatePressed) {
    fill = fl_color_average(base, FL_BLACK, 0.75f);
    frame = _pushEdgeColor;
  } else if (state & StateHovered) {
    fill = fl_color_average(FL_WHITE, base, 0.4f);
    frame = _hoverEdgeColor;
  } else {
    fill = base;
    frame = ((state & StateFocused) && isColor(_focusEdgeColor)) ? _focusEdgeColor : _edgeColor;
  }
}

void RadioButtonStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  decor::radioButtonIcon(x, y, _boxSize, state & StateChecked, state & StateActive, fill, _markColor, frame);
}

bool RadioButtonStyle::checkHit(int ex, int ey, const Metrics& m, int x, int y, int w, int h) const {
  int left = std::max(x, std::min(m.boxX, m.textX));
  int right = std::min(x + w, std::max(m.boxX + _boxSize, m.textX + m.textW));
  int top = std::max(y, std::min(m.boxY, m.textY));
  int bottom = std::min(y + h, std::max(m.boxY + _boxSize, m.textY + m.textH));
  return left <= ex && ex < right && top <= ey && ey < bottom;
}

CheckboxStyle::CheckboxStyle() {
  _nullColor = _markColor;
  _radius = theme::checkBoxRound ? 3 : 0;
  setBoxColor(theme::checkBoxColor);
  setMarkColor(theme::checkFlagColor);
  setEdgeColor(theme::checkEdgeColor);
}

void CheckboxStyle::setNullColor(Fl_Color c) { _nullColor = isColor(c) ? c : defaultStyleRef()._nullColor; }

void CheckboxStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  int kind = (state & StateChecked) ? 1 : (state & StateNull) ? 2 : 0;
  decor::checkBoxIcon(x, y, _boxSize, kind, state & StateActive, fill, _markColor, _nullColor, frame, _radius);
}

void CheckboxStyle::drawCheckBox(int x, int y, CheckBoxState value, bool active, bool hovered, bool pressed) const {
  unsigned char state = (active ? StateActive : 0) | (hovered ? StateHovered : 0) | (pressed ? StatePressed : 0) |
                        (value == cbChecked ? StateChecked : 0) | (value == cbNull ? StateNull : 0);
  drawBox(x, y, state);
}

}  // namespace gui
