#include "gui_offset_group.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_scroll.h"
#include "gui_system.h"

namespace gui {

OffsetGroup::OffsetGroup() : Group(nullptr, wsEdit) {
  leftButton = new BarButton(6, 0);
  rightButton = new BarButton(7, 0);
  for (BarButton* b : {leftButton, rightButton}) {
    for (int i = 0; i < 4; i++) b->layout_value(i, 32766);
    b->widgetAlign(waRight);
    b->clear_visible();
    b->size(20, 20);
  }
  add(rightButton);
  add(leftButton);
  leftButton->callback(leftClick, this);
  rightButton->callback(rightClick, this);
}

OffsetGroup::~OffsetGroup() {}

void OffsetGroup::shift(int dx) {
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!isArrow(c)) c->position(c->x() + dx, c->y());
  }
  damage_viewport();
}

void OffsetGroup::leftClick(Fl_Widget*, void* data) {
  OffsetGroup* g = static_cast<OffsetGroup*>(data);
  if (g->contentRight - g->contentLeft - g->leftButton->w() - g->rightButton->w() < 10) return;
  int half = (g->w() - g->client_dw()) / 2;
  int target = std::min(g->contentLeft + half, g->clientLeft());
  if (target - g->contentLeft > 0) {
    int d = target - g->contentLeft;
    g->shift(d);
    g->contentLeft += d;
    g->contentRight += d;
  }
}

void OffsetGroup::rightClick(Fl_Widget*, void* data) {
  OffsetGroup* g = static_cast<OffsetGroup*>(data);
  if (g->contentRight - g->contentLeft < 10) return;
  int half = (g->w() - g->client_dw()) / 2;
  int target = std::max(g->visibleEnd(), g->contentRight - half);
  if (target - g->contentRight < 0) {
    int d = target - g->contentRight;
    g->shift(d);
    g->contentLeft += d;
    g->contentRight += d;
  }
}

int OffsetGroup::handle(int event) {
  const int mx = Fl::event_x(), my = Fl::event_y();
  if (event == FL_PUSH || event == FL_RELEASE || event == FL_ENTER || event == FL_LEAVE || event == FL_MOVE)
    for (BarButton* b : {leftButton, rightButton})
      if (b->visible() && !b->active() && mx >= b->x() && mx < b->x() + b->w() && my >= b->y() &&
          my < b->y() + b->h())
        return 1;
  if (event == FL_PUSH) {
    if (Fl::event_button3() && contentRight - contentLeft > w() - client_dw()) {
      dragLastX = mx;
      return 1;
    }
    return Group::handle(event);
  }
  if (event == FL_DRAG) {
    if (!Fl::event_button3() || contentLeft >= contentRight) return 1;
    if (mx == dragLastX) return handleParentScrollable(*this, FL_DRAG);
    int moved = 0;
    if (mx > dragLastX) {
      int target = std::min(contentLeft + (mx - dragLastX), clientLeft());
      if (target - contentLeft > 0) moved = target - contentLeft;
    } else {
      int target = std::max(visibleEnd(), contentRight + (mx - dragLastX));
      if (target - contentRight < 0) moved = target - contentRight;
    }
    if (!moved) return handleParentScrollable(*this, FL_DRAG);
    shift(moved);
    contentLeft += moved;
    contentRight += moved;
    dragLastX = mx;
    return 1;
  }
  return Group::handle(event);
}

void OffsetGroup::layout() {
  if (viewport_damage()) layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
  if (layout_flags() & 0x9C) {
    contentLeft = 32767;
    contentRight = -32768;
    int bottom = -32768;
    for (int i = 0; i < children(); i++) {
      Fl_Widget* c = child(i);
      if (!c->visible()) continue;
      if (c->layout_flags()) c->layout();
      if (isArrow(c)) continue;
      contentLeft = std::min(contentLeft, c->x());
      contentRight = std::max(contentRight, c->x() + c->w());
      bottom = std::max(bottom, c->y() + c->h());
    }
    if (bottom - y() > 0 && bottom - y() != h()) size(w(), bottom - y());
    int cx, cy, cw, ch;
    client_rect(cx, cy, cw, ch);
    if (cw >= contentRight - contentLeft) {
      leftButton->hide();
      rightButton->hide();
      int d = x() - contentLeft;
      if (d && contentLeft <= contentRight) {
        shift(d);
        contentLeft += d;
        contentRight += d;
      }
    } else {
      if (!rightButton->visible()) {
        rightButton->show();
        insert(*rightButton, children());
      }
      if (!leftButton->visible()) {
        leftButton->show();
        insert(*leftButton, find(rightButton));
      }
      bool r = contentRight > visibleEnd(), l = contentLeft < clientLeft();
      if (r != (rightButton->active() != 0)) r ? rightButton->activate() : rightButton->deactivate();
      if (l != (leftButton->active() != 0)) l ? leftButton->activate() : leftButton->deactivate();
    }
  }
  Group::layout();
}

void OffsetGroup::draw() {
  fl_push_clip(x(), y(), w(), h());
  Group::draw();
  fl_pop_clip();
}

}  // namespace gui
