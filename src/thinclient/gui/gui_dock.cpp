#include "gui_dock.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_draw.h"
#include "gui_main_window.h"
#include "gui_painter.h"
#include "gui_splitter.h"
#include "gui_system.h"
#include "style_generic.h"
#include "theme_vars.h"

namespace gui {

namespace {

// Ranks place left and top areas before, right and bottom areas after the
// host's other aligned children.
void setRanks(Fl_Widget* w, short v) {
  for (int i = 0; i < 4; i++) w->layout_value(i, v);
}

constexpr Fl_Color GRIP_COLOR = 0xA0A0A000;
constexpr Fl_Color CENTER_BOX_COLOR = 0x7F9DB900;
constexpr Fl_Color DEFAULT_HOVER_COLOR = 0xDCDCDC00;

}  // namespace

// ---- dock area

Dock::Dock(unsigned int align, int order) : Widget<Fl_Group>(nullptr, wsNone) {
  resize(0, 0, 0, 0);
  box(FL_NO_BOX);
  clear_visible();
  _splitterSize = (theme::splitterSize ? theme::splitterSize : WidgetDeafultSizes::_h[wsTiny]) + 1;
  widgetAlign(align);
  if (align == waLeft || align == waTop)
    setRanks(this, (short)(order - 32768));
  else if (align == waRight || align == waBottom)
    setRanks(this, (short)(32767 - order));
}

Dock::~Dock() {
  Fl::remove_timeout(nullptr, this);
  // Docked windows belong to whoever made them.
  for (int i = children() - 1; i >= 0; i--)
    if (dynamic_cast<DockableWindow*>(child(i))) remove(i);
}

bool Dock::vertical() const {
  const unsigned a = widgetAlign();
  return a == waLeft || a == waRight;
}

bool Dock::sided() const {
  const unsigned a = widgetAlign();
  return a == waLeft || a == waRight || a == waTop || a == waBottom;
}

int Dock::client_dx() const {
  return Fl::box_dx(box()) + _hMargin + (widgetAlign() == waRight ? _splitterSize : 0);
}

int Dock::client_dy() const {
  return Fl::box_dy(box()) + _vMargin + (widgetAlign() == waBottom ? _splitterSize : 1);
}

int Dock::client_dw() const { return Fl::box_dw(box()) + 2 * _hMargin + (vertical() ? _splitterSize : 0); }

int Dock::client_dh() const {
  const unsigned a = widgetAlign();
  return Fl::box_dh(box()) + 2 * _vMargin + (a == waTop || a == waBottom ? _splitterSize : 2);
}

void Dock::insert(DockableWindow* win, InsertDockableWindow mode, DockableWindow* ref) {
  if (!win) return;
  if (mode != idwAppend && ref) {
    int index = find(ref) + (mode == idwAfter ? 1 : 0);
    if (index <= children()) Fl_Group::insert(*win, index);
  } else {
    Fl_Group::add(*win);
  }
  if (!sided()) return;
  const int s = _splitterSize;
  const bool shown = visible();
  if (shown && !(children() > 0 && length() <= s)) return;
  int len = _minDockSize;
  for (int i = 0; i < children(); i++) {
    DockableWindow* d = dynamic_cast<DockableWindow*>(child(i));
    if (d && d->visible()) len = std::max(len, vertical() ? d->dockW() : d->dockH());
  }
  len += s;
  if (shown && len < length()) return;
  if (vertical())
    resize(x(), y(), len, h());
  else
    resize(x(), y(), w(), len);
}

void Dock::scheduleCheckVisible() { Fl::add_timeout(0, widgetTimeout<Dock, &Dock::checkVisible>, this); }

void Dock::checkVisible() {
  if (children() > 0) return;
  hide();
  damage_viewport();
}

bool Dock::changeSizeSequence(DockableWindow* receiver, DockableWindow* donor, int minLen, int& total) {
  const bool heights = vertical();
  int minW, maxW, minH, maxH;
  donor->get_size_constraints(minW, maxW, minH, maxH);
  const int floor =
      heights ? std::max(minH, minLen) : std::max(minW, WidgetDeafultSizes::_w[wsButton] + 20);
  const int len = heights ? donor->h() : donor->w();
  if (len <= floor) return false;
  const int surplus = len - floor;
  int& need = receiver->resizeDelta;
  if (surplus >= need) {
    heights ? donor->dockH(len - need) : donor->dockW(len - need);
    total += need;
    need = 0;
    return true;
  }
  heights ? donor->dockH(floor) : donor->dockW(floor);
  total += surplus;
  need -= surplus;
  return false;
}

void Dock::passResizeOn(adt::Array<DockableWindow*>& list, int marked, int minLen) {
  const bool heights = vertical();
  DockableWindow* W = list[(size_t)marked];
  // The window goes back to its length before the resize; the neighbours
  // decide how much of the change it gets.
  if (heights) {
    W->resize(W->x(), W->y(), W->w(), W->resizeFrom);
    W->dockH(W->resizeFrom);
  } else {
    W->resize(W->x(), W->y(), W->resizeFrom, W->h());
    W->dockW(W->resizeFrom);
  }
  const int last = (int)list.count() - 1;
  if (marked == last) return;
  int total = 0;
  if (W->resizeDelta > 0) {
    for (int i = marked + 1; i <= last; i++)
      if (changeSizeSequence(W, list[(size_t)i], minLen, total)) break;
    heights ? W->dockH(W->dockH() + total) : W->dockW(W->dockW() + total);
  } else {
    DockableWindow* N = list[(size_t)marked + 1];
    N->resizeDelta = -W->resizeDelta;
    for (int i = marked; i >= 0; i--)
      if (changeSizeSequence(N, list[(size_t)i], minLen, total)) break;
    heights ? N->dockH(N->dockH() + total) : N->dockW(N->dockW() + total);
  }
}

void Dock::distribute(adt::Array<DockableWindow*>& list, int minLen) {
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const size_t n = list.count();
  if (n == 0) return;
  const bool heights = vertical();
  const int space = heights ? ch : cw;
  const int floor = heights ? minLen : WidgetDeafultSizes::_w[wsButton] + 10;
  int64_t sum = 0;
  for (DockableWindow* d : list) sum += heights ? d->dockH() : d->dockW();
  if (sum > space && n >= 2) {
    for (DockableWindow* d : list) {
      const int64_t v = heights ? d->dockH() : d->dockW();
      const int scaled = (int)((2 * v * space + sum) / (2 * sum));
      heights ? d->dockH(std::max(floor, scaled)) : d->dockW(std::max(floor, scaled));
    }
  }
  int left = space;
  for (size_t i = 0; i < n; i++) {
    DockableWindow* d = list[i];
    const bool lastOne = i + 1 == n;
    if (heights) {
      d->resize(cx, cy, cw, lastOne ? left : d->dockH());
      d->resizeableOnlyH(true);
      d->resizeableOnlyW(lastOne);
      cy += d->dockH();
    } else {
      d->resize(cx, cy, lastOne ? left : d->dockW(), ch);
      d->resizeableOnlyW(true);
      d->resizeableOnlyH(lastOne);
      cx += d->dockW();
    }
    left -= heights ? d->dockH() : d->dockW();
  }
}

void Dock::layout() {
  if (children() == 0) {
    scheduleCheckVisible();
    return;
  }
  if (viewport_damage()) layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
  const unsigned char flags = layout_flags();
  if (!flags) return;
  Fl_Group::layout();
  if ((flags & 0x8C) && sided()) {
    adt::Array<DockableWindow*> list;
    int marked = -1, minLen = 0;
    for (int i = 0; i < children(); i++) {
      DockableWindow* d = dynamic_cast<DockableWindow*>(child(i));
      if (!d || !d->visible()) continue;
      if (d->resizedInDock()) {
        marked = (int)list.count();
        d->resizedInDock(false);
      }
      minLen = std::max(minLen, d->captionHeight + d->borderDY());
      list.pushBack(d);
    }
    if (marked >= 0) passResizeOn(list, marked, minLen);
    distribute(list, minLen);
  }
  bool anyVisible = false;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    anyVisible = true;
    if (c->layout_flags()) c->layout();
  }
  if (!anyVisible) scheduleCheckVisible();
  Fl_Group::layout();
}

void Dock::setSize(int n) {
  const int s = _splitterSize;
  int minW, maxW, minH, maxH;
  get_size_constraints(minW, maxW, minH, maxH);
  const unsigned a = widgetAlign();
  const bool vert = a == waLeft || a == waRight, horz = a == waTop || a == waBottom;
  if (vert && n <= s) minW = 0;
  if (horz && n <= s) minH = 0;
  min_width((short)minW);
  max_width((short)maxW);
  min_height((short)minH);
  max_height((short)maxH);
  if (vert) resize(x(), y(), n, h());
  if (horz) resize(x(), y(), w(), n);
  if (children() == 0) return;
  bool changed = false;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    DockableWindow* d = dynamic_cast<DockableWindow*>(c);
    if (n > s) {
      if (c->visible()) continue;
      c->set_visible();
      changed = true;
      if (d) d->onSetVisible();
    } else {
      if (c->visible()) {
        c->clear_visible();
        changed = true;
      }
      if (d) d->onClearVisible();
    }
  }
  if (changed) {
    relayout();
    damage_viewport();
  }
}

bool Dock::isCollapsed() const { return sided() && children() > 0 && length() <= _splitterSize; }

void Dock::toggle() {
  const unsigned a = widgetAlign();
  if (a != waRight && a != waBottom) return;
  const int len = length();
  if (children() > 0 && len <= _splitterSize) {
    setSize(savedSize);
  } else {
    savedSize = len;
    setSize(_splitterSize);
  }
}

void Dock::toggleTimeout(void* data) {
  if (data) static_cast<Dock*>(data)->toggle();
}

// ---- splitter

void Dock::splitterRect(int& X, int& Y, int& W, int& H) const {
  X = x() + client_dx();
  Y = y() + client_dy();
  W = w() - client_dw();
  H = h() - client_dh();
  const int s = _splitterSize;
  switch (widgetAlign()) {
    case waLeft: X += W, W = s; break;
    case waRight: X -= s, W = s; break;
    case waTop: Y += H, H = s; break;
    case waBottom: Y -= s, H = s; break;
    default: break;
  }
}

void Dock::draw() {
  int sx, sy, sw, sh;
  splitterRect(sx, sy, sw, sh);
  const bool vert = vertical();
  const int mx = Fl::event_x(), my = Fl::event_y();
  const bool below = Fl::belowmouse() == this;
  const bool hover = dragging() || (Fl::event_inside(sx, sy, sw, sh) && below);
  if (paint::draw) {
    Fl_Color fill = Colors::clNone;
    if (hover)
      fill = isColor(theme::splitterHoverColor) ? theme::splitterHoverColor : DEFAULT_HOVER_COLOR;
    else if (isColor(theme::splitterColor))
      fill = theme::splitterColor;
    if (isColor(fill)) {
      set_full_color(fill, 255);
      paint::draw->fillRect(SDL_Rect{sx, sy, sw, sh});
    }
    const int q = SPLITTER_SQUARE_SIZE, L = SPLITTER_SQUARE_CENTER_SIZE;
    int gl, gx, gy, xEnd, yEnd;
    bool grip;
    if (vert) {
      gl = std::min(L, sh);
      gx = sx + (sw - q) / 2 - 2;
      gy = sy + (sh - gl) / 2;
      xEnd = gx + sw - 1;
      yEnd = gy + gl - 1;
      grip = std::min(gl, sw) > q + 1;
      if ((sx + sw - 1 - gx) % (2 * q) == 2) gx--;
    } else {
      gl = std::min(L, sw);
      gx = sx + (sw - gl) / 2;
      gy = sy + (sh - q) / 2 - 2;
      xEnd = gx + gl - 1;
      yEnd = gy + sh - 1;
      grip = std::min(gl, sh) > q + 1;
      if ((sy + sh - 1 - gy) % (2 * q) == 2) gy--;
    }
    if (grip) {
      set_full_color(GRIP_COLOR, 255);
      for (int yy = gy; yy < yEnd; yy += 2 * q)
        for (int xx = gx; xx < xEnd; xx += 2 * q)
          if (sx + sw - xx > q && sy + sh - yy > q) paint::draw->fillRect(SDL_Rect{xx, yy, q, q});
    }
    if (dragging() || (Fl::event_inside(this) && below)) {
      const int bw = vert ? sw : std::min(SPLITTER_CENTER_SIZE, sw);
      const int bh = vert ? std::min(SPLITTER_CENTER_SIZE, sh) : sh;
      const int bx = sx + (sw - bw) / 2, by = sy + (sh - bh) / 2;
      if (bw > 0 && bh > 0 && mx >= gx && mx < gx + bw && my >= gy && my < gy + bh &&
          Fl::event_inside(bx, by, bw, bh)) {
        set_full_color(CENTER_BOX_COLOR, 255);
        paint::draw->rect(SDL_Rect{bx, by, bw, bh});
      }
    }
  }
  draw_children();
}

void Dock::draw_outside() const {
  if (!dragging() || !paint::draw) return;
  int sx, sy, sw, sh;
  splitterRect(sx, sy, sw, sh);
  Fl_Color c = theme::splitterGrabColor;
  if (!isColor(c)) c = fl_color_average(0x7F9DB900, 0x00001F00, 0.67f);
  set_full_color(c, 150);
  if (vertical())
    paint::draw->fillRect(SDL_Rect{dragPos, sy, sw, sh});
  else
    paint::draw->fillRect(SDL_Rect{sx, dragPos, sw, sh});
}

void Dock::endDrag() {
  draws_outside(false);
  splitterPressed = false;
  dragOrigin = -1;
  if (Fl::pushed() == this) Fl::pushed(nullptr);
  Fl::add_timeout(0, widgetTimeout<Dock, &Dock::updateDragCursor>, this);
}

void Dock::stopDrag() { endDrag(); }

void Dock::beginDrag() {
  Fl_Group* p = parent();
  if (!p) return;
  if (vertical()) {
    dragOrigin = Fl::event_x();
    dragMin = p->x() + dragMargin;
    dragMax = p->x() + p->w() - dragMargin;
  } else {
    dragOrigin = Fl::event_y();
    dragMin = p->y() + dragMargin;
    dragMax = p->y() + p->h() - dragMargin;
  }
  updateDrag();
  draws_outside(true);
}

void Dock::updateDrag() {
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const int s = _splitterSize;
  const int d = (vertical() ? Fl::event_x() : Fl::event_y()) - dragOrigin;
  switch (widgetAlign()) {
    case waLeft: dragPos = cx + cw + s + d; break;
    case waRight: dragPos = cx - s + d; break;
    case waTop: dragPos = cy + ch + s + d; break;
    case waBottom: dragPos = cy - s + d; break;
    default: break;
  }
  if (dragPos < dragMin)
    dragPos = dragMin;
  else if (dragPos > dragMax)
    dragPos = dragMax;
}

bool Dock::updateCursor() {
  Fl_Window* win = window();
  if (!win) {
    cursorChanged = false;
    return false;
  }
  int sx, sy, sw, sh;
  splitterRect(sx, sy, sw, sh);
  if (dragging() || Fl::event_inside(sx, sy, sw, sh)) {
    cursorChanged = true;
    win->cursor(vertical() ? FL_CURSOR_WE : FL_CURSOR_NS);
    return true;
  }
  if (cursorChanged) win->cursor(FL_CURSOR_DEFAULT);
  cursorChanged = false;
  return false;
}

int Dock::handle(int event) {
  int sx, sy, sw, sh;
  splitterRect(sx, sy, sw, sh);
  switch (event) {
    case FL_PUSH:
      if ((Fl::event_state() & FL_BUTTON1) && Fl::event_inside(sx, sy, sw, sh)) {
        splitterPressed = true;
        return 1;
      }
      endDrag();
      return Fl_Group::handle(event);
    case FL_DRAG:
      if (dragging())
        updateDrag();
      else
        beginDrag();
      return 1;
    case FL_RELEASE: {
      const unsigned a = widgetAlign();
      if (dragging() && sided()) {
        const int dx = Fl::event_x() - dragOrigin, dy = Fl::event_y() - dragOrigin;
        int len;
        switch (a) {
          case waLeft: len = std::max(w() + dx, _minDockSize); break;
          case waRight: len = std::max(w() - dx, _minDockSize); break;
          case waBottom: len = std::max(h() - dy, _minDockSize); break;
          // A top area may go below its minimum, not below nothing.
          default: len = std::max(h() + dy, 0); break;
        }
        setSize(len);
        endDrag();
        return 1;
      }
      if ((Fl::event_state() & FL_BUTTON1) && splitterPressed && Fl::event_inside(sx, sy, sw, sh))
        Fl::add_timeout(0, toggleTimeout, this);
      splitterPressed = false;
      return Fl_Group::handle(event);
    }
    case FL_ENTER:
    case FL_LEAVE:
      splitterPressed = false;
      if (updateCursor()) return 1;
      return Fl_Group::handle(event);
    case FL_MOVE:
    case FL_SHORTCUT:
      endDrag();
      return Fl_Group::handle(event);
    default: return Fl_Group::handle(event);
  }
}

void Dock::relocate(DockableWindow* w) {
  if (!w || w->parent() != this || !Fl::event_inside(this) || Fl::event_inside(w)) return;
  bool passed = false;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (c == w) {
      passed = true;
      continue;
    }
    DockableWindow* d = dynamic_cast<DockableWindow*>(c);
    if (!d || !d->visible() || !Fl::event_inside(d)) continue;
    Fl_Group::insert(*w, passed ? i + 1 : i);
    // The new order shows at the next pass; ask for one.
    relayout(LAYOUT_ALL);
    return;
  }
}

// ---- dockable window

DockableWindow::DockableWindow(const adt::LongString& title, unsigned int flags)
    : Window(title, flags | WindowFlags::dockButton | 0x2000) {}

DockableWindow::~DockableWindow() {}

int DockableWindow::dockW() const {
  if (_dockW == 0) _dockW = w();
  return _dockW;
}

int DockableWindow::dockH() const {
  if (_dockH == 0) _dockH = h();
  return _dockH;
}

int DockableWindow::configW() const {
  const Docking d = dockState();
  return d == dkTop || d == dkBottom ? dockW() : w();
}

int DockableWindow::configH() const {
  const Docking d = dockState();
  return d == dkLeft || d == dkRight ? dockH() : h();
}

bool DockableWindow::isCollapsed() const {
  const Dock* d = dynamic_cast<const Dock*>(parent());
  return d && d->isCollapsed();
}

void DockableWindow::setExpanded() const {
  Dock* d = dynamic_cast<Dock*>(parent());
  if (d && d->isCollapsed()) d->toggle();
}

void DockableWindow::resizedInDock(bool on) {
  stateFlags = on ? stateFlags | WindowState::dockableOwn : stateFlags & ~WindowState::dockableOwn;
}

int DockableWindow::handle(int event) {
  const int r = Window::handle(event);
  return event == FL_MOUSEWHEEL ? 1 : r;
}

bool DockableWindow::updateSize(int X, int Y, int W, int H) {
  const Docking ds = dockState();
  if (ds == dkNone || ds == dkFloating) {
    X = std::max(X, 0);
    Y = std::max(Y, 0);
  }
  const bool onlyW = resizeableOnlyW(), onlyH = resizeableOnlyH();
  if (onlyW && onlyH) return false;
  if (onlyW) {
    resizeFrom = w();
    resizeDelta = W - resizeFrom;
  } else if (onlyH) {
    resizeFrom = h();
    resizeDelta = H - resizeFrom;
  } else {
    resizeFrom = resizeDelta = 0;
  }
  const bool r = Window::updateSize(X, Y, W, H);
  if (onlyW) {
    if (w() != dockW()) {
      resizedInDock(true);
      _dockW = w();
    }
  } else if (onlyH) {
    if (h() != dockH() || resizeDelta != 0) {
      resizedInDock(true);
      _dockH = h();
      if (parent()) parent()->relayout(LAYOUT_ALL);
    }
  }
  return r;
}

// ---- dock windows

GenericDockWindow::GenericDockWindow(DockHost* host, const adt::LongString& title, unsigned int flags)
    : DockableWindow(title, flags), host(host), dockingTab(dynamic_cast<DockingTab*>(host)) {
  position(std::max(viewport_w() - w() - 20, 0), 40);
  if (host) host->registerFloatingWindow(this);
}

GenericDockWindow::~GenericDockWindow() {
  if (host) {
    host->unregisterFloatingWindow(this);
    host = nullptr;
  }
  overFrame.free();
}

void GenericDockWindow::setDock(Dock* target) {
  if (dockVisible && target == dock) return;
  resizeableOnlyW(false);
  resizeableOnlyH(false);
  if (!dock) {
    floatX = x();
    floatY = y();
    if (_dockW <= 0) _dockW = calc_w();
    if (_dockH <= 0) _dockH = calc_h();
  } else if (dock->children() <= 1) {
    dock->hide();
  }
  set_visible();
  dock = target;
  if (target) {
    if (!target->visible()) target->show();
    target->insert(this, idwAppend, nullptr);
  } else {
    if (Fl_Window* app = Fl::first_window()) app->add(*this);
    resize(floatX, floatY, dockW(), dockH());
  }
}

void GenericDockWindow::dockTo(Docking d) {
  if (!host) return;
  Dock* target = nullptr;
  Docking state = dkFloating;
  if (d > dkFloating) {
    target = host->dockSite(d);
    if (!target) return;
    state = d;
  }
  setDockState(state);
  DockableWindow::dockTo(state);
  setDock(target);
  setRestoreState();
}

void GenericDockWindow::hide() {
  DockableWindow::hide();
  if (Fl_Group* p = parent()) p->remove(*this);
  dockVisible = false;
}

int GenericDockWindow::handle(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
      dragInfo.phase = 0;
      dropOverFrame();
      break;
    case FL_MOVE:
    case FL_SHORTCUT: dropOverFrame(); break;
    default: break;
  }
  return DockableWindow::handle(event);
}

int GenericDockWindow::dockHandle(int event) { return dockVisible ? handle(event) : 0; }

void GenericDockWindow::dockShow() {
  if (!dockVisible || dock) return;
  if (parent())
    show();
  else
    show(nullptr);
}

void GenericDockWindow::dockHide() {
  dockVisible = visible();
  // The window keeps its place among the application's windows.
  if (!dock) DockableWindow::hide();
}

void GenericDockWindow::dockFree() {
  host = nullptr;
  dockingTab = nullptr;
}

void GenericDockWindow::takeDrag() {
  Fl::pushed(this);
  Fl::belowmouse(this);
}

bool GenericDockWindow::updatePosition(int X, int Y) {
  const bool r = dock ? true : DockableWindow::updatePosition(X, Y);
  adt::OwnedPtr<DockableOverFrame> held(std::move(overFrame));
  if (!host || (stateFlags & WindowState::dragMode) != 1) return r;
  const int c = captionHeight;
  const int mx = Fl::event_x(), my = Fl::event_y();
  const Docking cur = dockState();
  if (dragInfo.phase == 0) {
    dragInfo.startDocking = cur;
    dragInfo.startX = mx;
    dragInfo.startY = my;
  }
  dragInfo.phase = cur == dkNone || cur == dkFloating ? 3 : dragInfo.phase == 0 ? 1 : 2;
  dragInfo.x = mx;
  dragInfo.y = my;
  const int dropW = dockW() > 100 ? dockW() : 300, dropH = dockH() > 100 ? dockH() : 300;
  if (dragInfo.phase == 3) {
    dragInfo.left = x();
    dragInfo.right = x() + w();
    dragInfo.top = y();
    dragInfo.bottom = y() + h();
  } else {
    dragInfo.left = mx - c;
    dragInfo.top = my - c;
    dragInfo.right = dragInfo.left + dropW;
    dragInfo.bottom = dragInfo.top + dropH;
  }
  const unsigned mask = dockingTab ? dockingTab->dockable() : dockable();
  const Docking d = host->determineDockingEx(dragInfo);
  if (d == dkNone) return r;
  if (d == cur) {
    if (!dock) return r;
    if (held) {
      overFrame = std::move(held);
    } else {
      overFrame = adt::OwnedPtr<DockableOverFrame>(new DockableOverFrame(this));
      globalRegisterOverFrame(adt::SharedPtr<OverFrame>(overFrame.get()));
    }
    overFrame->x = mx - c;
    overFrame->y = my - c;
    overFrame->w = dropW;
    overFrame->h = dropH;
    dock->relocate(this);
    takeDrag();
    return r;
  }
  if (!(d & mask)) return r;
  dockTo(d);
  if (d == dkFloating) DockableWindow::updatePosition(mx - c, my - c);
  dragInfo.phase = 0;
  resetReposition();
  takeDrag();
  return r;
}

void GenericDockWindow::DockableOverFrame::draw() {
  if (!paint::draw) return;
  const Fl_Color edge = 0x7F9DB900, inner = 0xDBEAFD00, innermost = 0xEBF4FD00;
  auto band = [](int X, int Y, int W, int H) { paint::draw->fillRect(SDL_Rect{X, Y, W, H}); };
  set_full_color(edge, 143);
  band(x - 2, y - 2, w + 4, 2);
  band(x - 2, y - 2, 2, h + 4);
  band(x + w, y - 2, 2, h + 4);
  band(x - 2, y + h, w + 4, 2);
  set_full_color(inner, 95);
  band(x, y, w, 2);
  band(x, y, 2, h);
  band(x + w - 2, y, 2, h);
  band(x, y + h - 2, w, 2);
  set_full_color(innermost, 95);
  band(x + 2, y + 2, w - 4, 2);
  band(x + 2, y + 2, 2, h - 4);
  band(x + w - 4, y + 2, 2, h - 4);
  band(x + 2, y + h - 4, w - 4, 2);
  if (!window) return;
  set_full_color(edge, 143);
  fl_font(window->labelfont(), window->labelsize());
  draw_text(window->caption.c_str(), x + 4, y + 4, w - 8, window->captionHeight, 0, true);
}

}  // namespace gui
