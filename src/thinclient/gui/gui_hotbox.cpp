#include "gui_hotbox.h"

#include <FL/Fl_Window.H>

#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

int Hotbox::SIZE = 6;

namespace {
const Fl_Cursor cursors[8] = {(Fl_Cursor)68, (Fl_Cursor)70, (Fl_Cursor)69, (Fl_Cursor)36,
                              (Fl_Cursor)8,  (Fl_Cursor)9,  (Fl_Cursor)7,  (Fl_Cursor)49};
bool validType(HotboxType t) { return t >= 0 && t < 8; }
}  // namespace

Hotbox::Hotbox(HotboxType t) : Widget<Fl_Widget>(nullptr, wsNone), type(t) { resize(x(), y(), SIZE, SIZE); }

void Hotbox::associate(Fl_Widget* t) {
  target = t;
  host = parent() ? dynamic_cast<HotboxHost*>(parent()) : nullptr;
  update();
}

void Hotbox::update() {
  if (!target || !target->visible()) {
    if (visible()) hide();
    return;
  }
  const int x0 = target->x(), y0 = target->y(), w0 = target->w(), h0 = target->h();
  int px = 0, py = 0;
  switch (type) {
    case 0: px = x0 + 1, py = y0 + 1; break;
    case 1: px = x0 + w0 / 2, py = y0 + 1; break;
    case 2: px = x0 + w0 - 1, py = y0 + 1; break;
    case 3: px = x0 + w0 - 1, py = y0 + h0 / 2; break;
    case 4: px = x0 + w0 - 1, py = y0 + h0 - 1; break;
    case 5: px = x0 + w0 / 2, py = y0 + h0 - 1; break;
    case 6: px = x0 + 1, py = y0 + h0 - 1; break;
    case 7: px = x0 + 1, py = y0 + h0 / 2; break;
    default: break;
  }
  resize(px - w() / 2, py - h() / 2, w(), h());
  if (!visible()) show();
}

void Hotbox::layout() {
  update();
  Fl_Widget::layout();
}

void Hotbox::endDrag() {
  if (host) host->notifyHotboxEndResizing(this);
  draws_outside(false);
}

void Hotbox::beginDrag() {
  if (!target) {
    if (dragging()) endDrag();
    draws_outside(false);
    return;
  }
  dragStartX = Fl::event_x();
  dragStartY = Fl::event_y();
  draws_outside(true);
  startX = target->x(), startY = target->y(), startW = target->w(), startH = target->h();
  if (host) {
    host->notifyHotboxBeginResizing(this);
    if (dragging()) updateDrag();
  } else {
    updateDrag();
  }
}

void Hotbox::computeProposed() {
  const int dx = Fl::event_x() - dragStartX, dy = Fl::event_y() - dragStartY;
  const int x0 = startX, y0 = startY, w0 = startW, h0 = startH;
  int x = x0, y = y0, w = w0, h = h0;
  switch (type) {
    case 0: x = x0 + dx, y = y0 + dy, w = w0 - dx, h = h0 - dy; break;
    case 1: y = y0 + dy, h = h0 - dy; break;
    case 2: y = y0 + dy, w = w0 + dx, h = h0 - dy; break;
    case 3: w = w0 + dx; break;
    case 4: w = w0 + dx, h = h0 + dy; break;
    case 5: h = h0 + dy; break;
    case 6: x = x0 + dx, w = w0 - dx, h = h0 + dy; break;
    case 7: x = x0 + dx, w = w0 - dx; break;
    default: break;
  }
  if (x >= x0 + w0 - 7) x = x0 + w0 - 8;
  if (y >= y0 + h0 - 7) y = y0 + h0 - 8;
  if (w <= 7) w = 8;
  if (h <= 7) h = 8;
  proposedX = x, proposedY = y, proposedW = w, proposedH = h;
}

void Hotbox::updateDrag() {
  if (!dragging()) return;
  if (!validType(type)) {
    endDrag();
    return;
  }
  computeProposed();
}

void Hotbox::applyDrag() {
  if (!dragging()) return;
  if (!validType(type)) {
    endDrag();
    return;
  }
  computeProposed();
  if (host) {
    host->notifyHotboxResize(this, target, proposedX, proposedY, proposedW, proposedH);
    if (dragging()) host->notifyHotboxEndResizing(this);
  }
  draws_outside(false);
}

void Hotbox::stopDrag() {
  if (dragging() && host) host->notifyHotboxEndResizing(this);
  draws_outside(false);
}

int Hotbox::handle(int event) {
  switch (event) {
    case FL_PUSH: beginDrag(); return 1;
    case FL_DRAG: updateDrag(); return 1;
    case FL_RELEASE: applyDrag(); return 1;
    case FL_ENTER:
      if (Fl_Window* w = window()) w->cursor(validType(type) ? cursors[type] : FL_CURSOR_ARROW);
      return 1;
    case FL_LEAVE:
      if (Fl_Window* w = window()) w->cursor(FL_CURSOR_ARROW);
      return 1;
    case FL_KEYDOWN:
      if (Fl::event_key() == FL_Escape && dragging()) stopDrag();
      return Fl_Widget::handle(event);
    default: return Fl_Widget::handle(event);
  }
}

void Hotbox::draw() {
  if (!paint::draw) return;
  set_full_color(outerColor, (unsigned char)alpha);
  paint::draw->rect(SDL_Rect{x(), y(), w(), h()});
  set_full_color(innerColor, (unsigned char)alpha);
  paint::draw->rect(SDL_Rect{x() + 1, y() + 1, w() - 2, h() - 2});
  set_full_color(fillColor, (unsigned char)alpha);
  paint::draw->fillRect(SDL_Rect{x() + 2, y() + 2, w() - 4, h() - 4});
}

void Hotbox::draw_outside() const {
  if (!paint::draw) return;
  set_full_color(outerColor, (unsigned char)alpha);
  paint::draw->rect(SDL_Rect{proposedX, proposedY, proposedW, proposedH});
}

}  // namespace gui
