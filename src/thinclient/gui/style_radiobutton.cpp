#include "style_radiobutton.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "gui_decor.h"
#include "style_checkbox.h"

namespace gui {

RadioButtonStyle::RadioButtonStyle() : GenericStyle(Colors::clNone, 0) {
  boxColor = 0xFFFFFF00;
  edgeColor = fl_color_average(FL_WHITE, FL_BLACK, 0.5f);
  markColor = 15;
  hoverEdgeColor = 15;
  pushEdgeColor = 15;
  focusColor = 0;
  focusEdgeColor = Colors::clNone;
  drawFocus = true;
  boxSize = 13;
}

#define VELT_RADIO_SETTER(name, field) \
  void RadioButtonStyle::name(Fl_Color c) { field = isColor(c) ? c : RadioButtonStyle::defaultStyleRef().field; }
VELT_RADIO_SETTER(setBoxColor, boxColor)
VELT_RADIO_SETTER(setEdgeColor, edgeColor)
VELT_RADIO_SETTER(setMarkColor, markColor)
VELT_RADIO_SETTER(setHoverEdgeColor, hoverEdgeColor)
VELT_RADIO_SETTER(setPushEdgeColor, pushEdgeColor)
VELT_RADIO_SETTER(setFocusEdgeColor, focusEdgeColor)
#undef VELT_RADIO_SETTER

int RadioButtonStyle::calcWidth(const char* label) const {
  return (int)std::lround(fl_width(label ? label : "") + 2 + 5 + boxSize + 2);
}

int RadioButtonStyle::calcHeight(int minimum) const {
  fl_font(font, fontSize);
  return std::max(minimum, fl_height() + 2);
}

void RadioButtonStyle::measure(int w, int h, const char* label, unsigned char state, Metrics& m) const {
  fl_font(font, fontSize);
  int tw = 0, th = 0;
  if (label && *label) fl_measure(label, tw, th);
  int block = std::min(w, tw + boxSize + 9);
  int offset = (state & STATE_CENTERED) ? (w - block) / 2 : 0;
  if (!(state & STATE_BOX_RIGHT)) {
    m.boxX = offset + 1;
    m.textX = offset + boxSize + 6;
  } else {
    m.boxX = offset + block - boxSize - 1;
    m.textX = offset + block - boxSize - tw - 6;
  }
  m.boxY = (h - boxSize) / 2 - 1;
  m.textY = (h - th) / 2 - 1;
  m.textW = tw;
  m.textH = th;
}

void RadioButtonStyle::draw(const Metrics& m, int x, int y, int w, int h, const char* label,
                            unsigned char state) const {
  if (isColor(color)) {
    fl_color(color);
    fl_rectf(x, y, w, h);
  }
  drawBox(x + m.boxX, y + m.boxY, state);
  fl_font(font, fontSize);
  fl_color((state & STATE_ACTIVE) ? fontColor : fl_inactive(fontColor));
  if (label && *label) {
    fl_push_clip(x, y, w, h);
    fl_draw(label, x + m.textX, y + m.textY, m.textW, m.textH, (Fl_Align)21);
    fl_pop_clip();
    if ((state & STATE_FOCUSED) && drawFocus) GenericStyle::drawFocus(x + m.textX - 1, y + m.textY, m.textW + 2, m.textH, focusColor);
  }
}

void RadioButtonStyle::boxColors(unsigned char state, Fl_Color& fill, Fl_Color& frame) const {
  Fl_Color base = isColor(boxColor) ? boxColor : isColor(color) ? color : 0xFFFFFF00;
  if (state & STATE_PUSHED) {
    fill = fl_color_average(base, FL_BLACK, 0.75f);
    frame = pushEdgeColor;
  } else if (state & STATE_HOVER) {
    fill = fl_color_average(FL_WHITE, base, 0.4f);
    frame = hoverEdgeColor;
  } else {
    fill = base;
    frame = ((state & STATE_FOCUSED) && isColor(focusEdgeColor)) ? focusEdgeColor : edgeColor;
  }
}

void RadioButtonStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  decor::radioButtonIcon(x, y, boxSize, state & STATE_CHECKED, state & STATE_ACTIVE, fill, markColor, frame);
}

bool RadioButtonStyle::checkHit(int ex, int ey, const Metrics& m, int x, int y, int w, int h) const {
  int left = std::max(x, std::min(m.boxX, m.textX));
  int right = std::min(x + w, std::max(m.boxX + boxSize, m.textX + m.textW));
  int top = std::max(y, std::min(m.boxY, m.textY));
  int bottom = std::min(y + h, std::max(m.boxY + boxSize, m.textY + m.textH));
  return left <= ex && ex < right && top <= ey && ey < bottom;
}

CheckboxStyle::CheckboxStyle() {
  nullColor = markColor;
  radius = theme::checkBoxRound ? 3 : 0;
  setBoxColor(theme::checkBoxColor);
  setMarkColor(theme::checkFlagColor);
  setEdgeColor(theme::checkEdgeColor);
}

void CheckboxStyle::setNullColor(Fl_Color c) { nullColor = isColor(c) ? c : defaultStyleRef().nullColor; }

void CheckboxStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  int kind = (state & STATE_CHECKED) ? 1 : (state & STATE_NULL) ? 2 : 0;
  decor::checkBoxIcon(x, y, boxSize, kind, state & STATE_ACTIVE, fill, markColor, nullColor, frame, radius);
}

void CheckboxStyle::drawCheckBox(int x, int y, CheckBoxState value, bool active, bool hovered, bool pressed) const {
  unsigned char state = (active ? STATE_ACTIVE : 0) | (hovered ? STATE_HOVER : 0) | (pressed ? STATE_PUSHED : 0) |
                        (value == CheckBoxChecked ? STATE_CHECKED : 0) | (value == CheckBoxNull ? STATE_NULL : 0);
  drawBox(x, y, state);
}

}  // namespace gui
