#include "gui_label.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cmath>

#include "font_manager.h"
#include "gui_decor.h"
#include "gui_painter.h"
#include "gui_widget_services.h"

namespace gui {

Label::Label(const char* t, WidgetSize size) : TextWidget<Fl_Box>(nullptr, size) {
  label(t);
  align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP);
}

Label::Label(Fl_Group* parent, const char* t, WidgetSize size) : TextWidget<Fl_Box>(nullptr, size) {
  if (parent) parent->add(*this);
  if (t) copy_label(t);
  align(0);
}

void Label::style(adt::SharedPtr<LabelStyle>&& s) {
  std::swap(_style, s);
  const LabelStyle& e = labelStyle();
  color(e.color);
  labelfont(e.font);
  labelsize(e.fontSize);
  labelcolor(e.fontColor);
}

void Label::imageId(int id) {
  if (id == _imageId) return;
  _imageId = id;
  relayout();
}

void Label::htmlFormatted(bool on) {
  if (on == htmlFormatted()) return;
  labelFlags = on ? labelFlags | htmlText : labelFlags & ~htmlText;
}

void Label::initFields() {
  labelFlags &= ~(autoSize | zeroUnsized | htmlText);
  _imageId = imageSize = 0;
  rowCount = 1;
  maxRowWidth = rowHeight = 0;
  clientMargins(0, 0);
}

void Label::estimateRowSize() {
  if (htmlFormatted()) return;
  fl_font(labelfont(), labelsize());
  rowHeight = fl_height() + 2;
  rowCount = 1;
  maxRowWidth = 0;
  const char* s = text();
  const char* rowStart = s;
  const char* p = s;
  while (*p) {
    int n = std::max(fl_utf8len1(*p), 1);
    if (*p == '\n') {
      maxRowWidth = std::max(maxRowWidth, (int)fl_width(rowStart, (int)(p - rowStart)));
      rowCount++;
      rowStart = p + 1;
    }
    for (int i = 0; i < n && *p; i++) p++;
  }
  if (rowCount > 1 && *rowStart) maxRowWidth = std::max(maxRowWidth, (int)fl_width(rowStart, (int)(p - rowStart)));
}

int Label::calc_w() {
  if (rowCount == 1 || htmlFormatted()) {
    fl_font(labelfont(), labelsize());
    return (int)fl_width(text()) + client_dw();
  }
  return maxRowWidth + client_dw();
}

int Label::calc_h() {
  if (rowHeight == 0 || htmlFormatted()) {
    fl_font(labelfont(), labelsize());
    return fl_height() + client_dh();
  }
  return (int)(client_dh() + (double)rowHeight * rowCount + 0.1 * rowHeight * (rowCount - 1));
}

void Label::layout() {
  if (!(labelFlags & autoSize)) {
    Fl_Widget::layout();
    return;
  }
  if (!htmlFormatted()) estimateRowSize();
  int W = calc_w(), H = calc_h();
  int extraW = 0, iconH = 0;
  if (_imageId > 0) {
    int side = decor::imageSide(imageSize);
    extraW = side + 3;
    iconH = client_dh() + side;
  }
  if (htmlFormatted()) {
    int mw = w(), mh = 0;
    if (widgetServices().measureHtml)
      widgetServices().measureHtml(text(), labelfont(), labelsize(), labelcolor(), mw, mh, htmlAlign());
    W = mw + client_dw();
    H = mh + client_dh();
  } else if (align() & FL_ALIGN_WRAP) {
    int mw = w(), mh = h();
    fl_font(labelfont(), labelsize());
    fl_measure(text(), mw, mh);
    W = client_dw() + mw - extraW;
    H = client_dh() + mh;
  }
  int totalW = W + extraW, totalH = std::max(H, iconH);
  const unsigned a = widgetAlign();
  bool sizeW = false, sizeH = false;
  if (a == waNone || a == 0xE0000000u)
    sizeW = sizeH = true;
  else if (a == waLeft || a == waRight)
    sizeW = true;
  else if (a == waTop || a == waBottom)
    sizeH = true;
  int nw = sizeW ? totalW : 0, nh = sizeH ? totalH : 0;
  int minW, minH, maxW, maxH;
  sizeConstraints(minW, minH, maxW, maxH);
  if (minW || minH || maxW || maxH) {
    nw = sizeW ? std::max(w(), totalW) : w();
    nh = sizeH ? std::max(h(), totalH) : h();
    if (minW)
      nw = std::max(nw, minW);
    else if (maxW)
      nw = std::min(nw, maxW);
    if (minH)
      nh = std::max(nh, minH);
    else if (maxH)
      nh = std::min(nh, maxH);
  }
  if (nw == 0 && nh == 0 && !(labelFlags & zeroUnsized)) {
    Fl_Widget::layout();
    return;
  }
  if (ranking() && !isFixedLayoutParent(this)) {
    if (ranking()->hSizing == 1) nw = w();
    if (ranking()->vSizing == 1) nh = h();
  } else {
    if (nw == 0 && !(labelFlags & zeroUnsized)) nw = w();
    if (nh == 0) nh = h();
  }
  int nx = x();
  if (isFixedLayoutParent(this) && _imageId <= 0 && (align() & FL_ALIGN_RIGHT) && nw != w()) nx += w() - nw;
  resize(nx, y(), nw, nh);
  initial_width((short)nw);
  initial_height((short)nh);
  Fl_Widget::layout();
}

void Label::insertNewLines() {
  int cx = x() + client_dx(), cy = y() + client_dy(), cw = w() - client_dw(), ch = h() - client_dh();
  fl_draw(text(), cx, cy, cw, ch, align());
}

void Label::draw() {
  const bool active = active_r();
  const LabelStyle& s = labelStyle();
  if (isColor(s.edgeColor)) {
    fl_color(active ? s.edgeColor : fl_inactive(s.edgeColor));
    fl_rect(x(), y(), w(), h());
  }
  if (isColor(color())) {
    fl_color(active ? color() : fl_inactive(color()));
    fl_rectf(x() + 1, y() + 1, w() - 2, h() - 2);
  }
  const int cx = x() + client_dx(), cy = y() + client_dy(), cw = w() - client_dw(), ch = h() - client_dh();
  if (_imageId > 0) {
    const int side = decor::imageSide(imageSize);
    if (htmlFormatted()) {
      if (widgetServices().drawHtml)
        widgetServices().drawHtml(text(), labelfont(), labelsize(), active ? labelcolor() : fl_inactive(labelcolor()),
                                  cx + side - 2, cy, std::max(0, cw - side - 8), ch, htmlAlign());
      decor::image(_imageId, imageSize, cx, cy, !active, nullptr);
      return;
    }
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw(text(), cx + side + 3, y(), cw, h(), align());
    int tw = 0, th = 0;
    fl_measure(text(), tw, th);
    int iy;
    if (align() & FL_ALIGN_TOP)
      iy = std::max(y(), y() + (int)std::ceil(th / 2.0 - side / 2.0));
    else if (align() & FL_ALIGN_BOTTOM)
      iy = std::max(y() + h() - side, y() + h() - (int)std::ceil(side / 2.0 + th / 2.0));
    else
      iy = y() + (int)std::ceil(h() / 2.0 - side / 2.0);
    decor::image(_imageId, imageSize, cx, iy, !active, nullptr);
    return;
  }
  if (htmlFormatted()) {
    if (widgetServices().drawHtml)
      widgetServices().drawHtml(text(), labelfont(), labelsize(), active ? labelcolor() : fl_inactive(labelcolor()),
                                cx, cy, cw, ch, align());
    return;
  }
  fl_font(labelfont(), labelsize());
  fl_color(labelcolor());
  insertNewLines();
}

LinkLabel::LinkLabel(const char* t, WidgetSize size) : Label(t, size) {
  labelcolor(0x0000FF00);
  if (fontCache.count() > 0) labelfont(get_font(labelfont(), labelsize(), 4));
}

int LinkLabel::handle(int event) {
  Fl_Window* win = window();
  switch (event) {
    case FL_MOVE:
      if (win) win->cursor(callback() && active_r() ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
      return Fl_Box::handle(event);
    case FL_LEAVE:
      if (win) win->cursor(FL_CURSOR_DEFAULT);
      return Fl_Box::handle(event);
    case FL_RELEASE:
      if (Fl::event_state(FL_BUTTON1) && win) do_callback(this, user_data());
      return 1;
    default: return Fl_Box::handle(event);
  }
}

GroupBox::GroupBox(const char* cap, Fl_Group* parent, WidgetSize size) : Group(parent, size) {
  clientMargins(2, 2);
  captionLabel.label(cap);
}

GroupBox::~GroupBox() {
  if (initialised) {
    captionRow.remove(captionLead);
    captionRow.remove(captionLabel);
    captionRow.remove(captionTail);
  }
  remove(captionRow);
  remove(content);
  remove(leftBorder);
  remove(rightBorder);
  remove(bottomBorder);
}

void GroupBox::init() {
  captionLabel.labelfont(labelfont());
  captionLabel.labelsize(labelsize());
  int cw = 0, ch = 0;
  captionLabel.measure_label(cw, ch);
  captionLabel.clientMargins(2, captionLabel.vMargin());
  for (int i = 0; i < 4; i++) captionLead.layout_value(i, 1);
  captionLead.widgetAlign(waLeft);
  for (int i = 0; i < 4; i++) captionLabel.layout_value(i, 2);
  captionLabel.widgetAlign(waLeft);
  captionLabel.size(cw + 4, ch);
  captionTail.widgetAlign(waClient);
  captionRow.size(captionRow.w(), ch + captionRow.client_dh());
  captionRow.widgetAlign(waTop);
  content.widgetAlign(waClient);
  leftBorder.size(hMargin(), leftBorder.h());
  leftBorder.widgetAlign(waLeft);
  rightBorder.size(hMargin(), rightBorder.h());
  rightBorder.widgetAlign(waRight);
  bottomBorder.size(bottomBorder.w(), bottomSpacing + vMargin());
  bottomBorder.widgetAlign(waBottom);
  add(captionRow);
  add(content);
  add(leftBorder);
  add(rightBorder);
  add(bottomBorder);
  captionRow.add(captionLead);
  captionRow.add(captionLabel);
  captionRow.add(captionTail);
  initialised = true;
}

void GroupBox::draw() {
  fl_color((Fl_Color)50);
  const int l = x() + hMargin(), r = x() + w() - hMargin() - 1;
  const int t = y() + vMargin() + captionRow.h() / 2, b = y() + h() - bottomSpacing - 2 * vMargin() - 1;
  fl_line(l, t, r, t);
  fl_line(r, t, r, b);
  fl_line(l, t, l, b);
  fl_line(l, b, r, b);
  Fl_Group::draw();
  if (globalDrawLayoutLines && _layout) _layout->draw(this);
}

}  // namespace gui
