#include <FL/fl_draw.H>
#include <math.h>

#include "style_checkbox.h"

int gui::RadioButtonStyle::calcWidth(const char* label) const {
  return (int)lround(fl_width(label ? label : "") + 2 + 5 + boxSize + 2);
}

int gui::RadioButtonStyle::calcHeight(int minimum) const {
  fl_font(font, fontSize);
  int h = fl_height() + 2;
  return minimum > h ? minimum : h;
}

void gui::RadioButtonStyle::measure(int w, int h, const char* label, unsigned char state, Metrics& m) const {
  fl_font(font, fontSize);
  int tw = 0, th = 0;
  fl_measure(label, tw, th);
  int block = tw + boxSize + 9;
  if (block > w) block = w;
  int offset = (state & STATE_CENTERED) ? (w - block) / 2 : 0;
  if (state & STATE_BOX_RIGHT) {
    m.boxX = offset + block - boxSize - 1;
    m.textX = offset + block - boxSize - tw - 6;
  } else {
    m.boxX = offset + 1;
    m.textX = offset + boxSize + 6;
  }
  m.boxY = (h - boxSize) / 2 - 1;
  m.textY = (h - th) / 2 - 1;
  m.textW = tw;
  m.textH = th;
}

void gui::RadioButtonStyle::draw(const Metrics& m, int x, int y, int w, int h, const char* label,
                                 unsigned char state) const {
  if (isColor(color)) fl_rectf(x, y, w, h, color);
  drawBox(x + m.boxX, y + m.boxY, state);
  fl_font(font, fontSize);
  fl_color((state & STATE_ACTIVE) ? fontColor : fl_inactive(fontColor));
  fl_push_clip(x, y, w, h);
  fl_draw(label, x + m.textX, y + m.textY, m.textW, m.textH, FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP);
  fl_pop_clip();
  if ((state & STATE_FOCUSED) && drawFocus && label && *label) {
    fl_color(focusColor);
    fl_line_style(FL_DOT);
    fl_rect(x + m.textX - 1, y + m.textY, m.textW + 2, m.textH);
    fl_line_style(FL_SOLID);
  }
}

void gui::RadioButtonStyle::boxColors(unsigned char state, Fl_Color& fill, Fl_Color& frame) const {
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
  if (!(state & STATE_ACTIVE)) {
    fill = fl_inactive(fill);
    frame = fl_inactive(frame);
  }
}

void gui::RadioButtonStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  fl_color(fill);
  fl_pie(x, y, boxSize, boxSize, 0, 360);
  fl_color(frame);
  fl_arc(x, y, boxSize, boxSize, 0, 360);
  if (state & STATE_CHECKED) {
    int d = boxSize / 2 - 1;
    fl_color((state & STATE_ACTIVE) ? markColor : fl_inactive(markColor));
    fl_pie(x + (boxSize - d) / 2, y + (boxSize - d) / 2, d, d, 0, 360);
  }
}

void gui::CheckboxStyle::drawBox(int x, int y, unsigned char state) const {
  Fl_Color fill, frame;
  boxColors(state, fill, frame);
  fl_rectf(x, y, boxSize, boxSize, fill);
  fl_rect(x, y, boxSize, boxSize, frame);
  bool active = state & STATE_ACTIVE;
  if (state & STATE_CHECKED) {
    fl_color(active ? markColor : fl_inactive(markColor));
    int s = boxSize;
    for (int i = 0; i < 2; i++) {
      fl_line(x + 3, y + s / 2 + i - 1, x + s / 2 - 1, y + s - 4 + i);
      fl_line(x + s / 2 - 1, y + s - 4 + i, x + s - 3, y + 3 + i);
    }
  } else if (state & STATE_NULL) {
    fl_rectf(x + 3, y + 3, boxSize - 6, boxSize - 6, active ? nullColor : fl_inactive(nullColor));
  }
}
