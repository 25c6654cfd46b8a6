#include "gui_scroll.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui_decor.h"
#include "fltk/sdl_input.h"
#include "gui_painter.h"
#include "gui_system.h"
#include "adt/adt_hooks.h"

namespace gui {

namespace {

using Push = Scrollable::Push;
using SRect = Scrollable::SRect;

bool isHorzPart(Push p) { return p >= Push::LEFT_BUTTON && p <= Push::PAGE_RIGHT; }
bool isVertPart(Push p) { return p >= Push::UP_BUTTON && p <= Push::PAGE_DOWN; }

const Fl_Widget* widgetOf(const ClientSize& cs) { return dynamic_cast<const Fl_Widget*>(&cs); }

// Finds the embedding widget's own toolkit widget.
Fl_Widget* ownWidget(Scrollable* s) { return dynamic_cast<Fl_Widget*>(s); }

bool belowMouseForcesDrag() {
  Draggable* d = dynamic_cast<Draggable*>(Fl::belowmouse());
  return d && d->is_force_draggable();
}

}  // namespace

double Scrollable::scrollTime = 0.5;

Scrollable::~Scrollable() {
  Fl::remove_timeout(scroll_timeout, nullptr);
  pressed = false;
}

bool Scrollable::setValueChecked(int value, int& field) {
  value = std::max(value, 0);
  bool changed = field != value;
  field = value;
  return changed;
}

void Scrollable::doHorzScrollEx(int value, Push part) {
  Push before = _lastScrollRegion;
  _lastScrollRegion = part;
  try {
    doHorzScroll(value);
  } catch (...) {
    _lastScrollRegion = before;
    throw;
  }
  _lastScrollRegion = before;
  ADT_ASSERT(before == Push::NONE);
}

void Scrollable::doVertScrollEx(int value, Push part) {
  Push before = _lastScrollRegion;
  _lastScrollRegion = part;
  try {
    doVertScroll(value);
  } catch (...) {
    _lastScrollRegion = before;
    throw;
  }
  _lastScrollRegion = before;
  ADT_ASSERT(before == Push::NONE);
}

bool Scrollable::scrollDoHorzScroll(int value) {
  if (!horzNeeded()) return false;
  value = std::clamp(value, 0, std::max(horzTotal - horzVisible, 0));
  if (value == horzValue) return false;
  doHorzScrollEx(value, Push::NONE);
  return true;
}

bool Scrollable::scrollDoVertScroll(int value) {
  if (!vertNeeded() || value == vertValue) return false;
  int n = barStyle().lineCountScrolledByMouseWheel;
  value = value > vertValue ? value + n - 1 : value - (n - 1);
  value = std::clamp(value, 0, std::max(vertTotal - vertVisible + 1, 0));
  if (value == vertValue) return false;
  doVertScrollEx(value, Push::NONE);
  return true;
}

bool Scrollable::alwaysVisibleBars() const {
  return alwaysVisibleOverride == 2 || (alwaysVisibleOverride == 0 && barStyle().alwaysVisible == 1);
}
bool Scrollable::thinBars() const { return !alwaysVisibleBars() && barStyle().alwaysVisible == 2; }
int Scrollable::thickness() const { return thinBars() ? std::min(barStyle().width, 8) : barStyle().width; }
bool Scrollable::hasButtons() const { return !thinBars() && barStyle().buttonKind <= 1; }

SRect Scrollable::plainRect(const ClientSize& cs) const {
  SRect R;
  cs.client_rect(R.x, R.y, R.w, R.h);
  return R;
}

SRect Scrollable::barRect(const ClientSize& cs) const {
  SRect R = plainRect(cs);
  if (clientIncludesInsets) {
    R.w += cs.client_dw();
    R.h += cs.client_dh();
  }
  return R;
}

void Scrollable::h_rect(const SRect& R, SRect& out) const {
  int b = thickness();
  out = SRect{R.x, R.y + R.h - b, std::max(R.w, 0), b};
}

void Scrollable::v_rect(const SRect& R, SRect& out) const {
  int b = thickness();
  out = SRect{R.x + R.w - b, R.y, b, std::max(horzNeeded() ? R.h - b : R.h, 0)};
}

namespace {

// One arrow button in a b x b cell; `outer` puts it against the far edge.
SRect buttonInCell(int cellX, int cellY, int b, int p, int bw, bool horizontal, bool outer) {
  SRect r;
  if (bw < 1) {
    int s = std::max(b - 2 * p, 4);
    int across = std::min(p, b / 2 - 2);
    if (horizontal) {
      r.x = outer ? cellX + b - 2 - s : cellX + 1;
      r.y = cellY + across;
    } else {
      r.x = cellX + across;
      r.y = outer ? cellY + b - 1 - s : cellY + 1;
    }
    r.w = r.h = s;
    return r;
  }
  int s, m;
  if (b < bw) {
    s = b - 2 * p;
    m = p;
  } else if (b - bw < 2 * p) {
    s = std::max(b - 2 * p, 4);
    m = (b - s) / 2;
  } else {
    s = bw;
    m = (b - bw) / 2;
  }
  if (horizontal) {
    r.x = outer ? cellX + b - s - m : cellX + m;
    r.y = cellY + m;
  } else {
    r.x = cellX + m;
    r.y = outer ? cellY + b - s - m : cellY + m;
  }
  r.w = r.h = s;
  return r;
}

}  // namespace

void Scrollable::h_l(const SRect& R, SRect& out) const {
  int b = thickness();
  if (!hasButtons() || b < 1) {
    out = SRect{};
    return;
  }
  SRect bar;
  h_rect(R, bar);
  out = buttonInCell(R.x, bar.y, b, barStyle().horzButtonInset, barStyle().buttonWidth, true, false);
}

void Scrollable::h_r(const SRect& R, SRect& out) const {
  int b = thickness();
  if (!hasButtons() || b < 1) {
    out = SRect{};
    return;
  }
  SRect bar;
  h_rect(R, bar);
  out = buttonInCell(R.x + std::max(R.w, 0) - b, bar.y, b, barStyle().horzButtonInset, barStyle().buttonWidth, true,
                     true);
}

void Scrollable::v_t(const SRect& R, SRect& out) const {
  int b = thickness();
  if (!hasButtons() || b < 1) {
    out = SRect{};
    return;
  }
  SRect bar;
  v_rect(R, bar);
  out = buttonInCell(bar.x, bar.y, b, barStyle().vertButtonInset, barStyle().buttonWidth, false, false);
}

void Scrollable::v_b(const SRect& R, SRect& out) const {
  int b = thickness();
  if (!hasButtons() || b < 1) {
    out = SRect{};
    return;
  }
  SRect bar;
  v_rect(R, bar);
  out = buttonInCell(bar.x, bar.y + bar.h - b, b, barStyle().vertButtonInset, barStyle().buttonWidth, false, true);
}

void Scrollable::h_m(const SRect& R, SRect& out) const {
  int b = thickness();
  int W = std::max(R.w, 0);
  int L = W - 2 * b;
  int len = horzTotal ? (int)((int64_t)L * horzVisible / horzTotal) : 0;
  len = std::max(len, b);
  int E = R.x + W - b;
  int start;
  if ((int64_t)horzValue + horzVisible < horzTotal) {
    start = R.x + b + (horzTotal ? (int)((int64_t)horzValue * L / horzTotal) : 0);
    if (start + len > E) start = E - len;
  } else {
    start = E - len;
  }
  out = SRect{start, R.y + R.h - b, len, b};
}

void Scrollable::v_m(const SRect& R, SRect& out) const {
  int b = thickness();
  int H = std::max(horzNeeded() ? R.h - b : R.h, 0);
  int L = H - 2 * b;
  int len = vertTotal ? (int)((int64_t)L * vertVisible / vertTotal) : 0;
  len = std::max(len, b);
  int E = R.y + H - b;
  int start;
  if ((int64_t)vertValue + vertVisible < vertTotal) {
    start = R.y + b + (vertTotal ? (int)((int64_t)vertValue * L / vertTotal) : 0);
    if (start + len > E) start = E - len;
  } else {
    start = E - len;
  }
  out = SRect{R.x + R.w - b, start, b, len};
}

bool Scrollable::horzBelowMouse(const ClientSize& cs, int bottom) const {
  if (barHoverOnly) return false;
  SRect R = barRect(cs);
  int b = thickness();
  int mx = Fl::event_x(), my = Fl::event_y();
  return my >= R.y + R.h - 3 * b && my < bottom && mx >= R.x && mx < R.x + std::max(R.w, 0);
}

bool Scrollable::vertBelowMouse(const ClientSize& cs, int right) const {
  if (barHoverOnly) return false;
  SRect R = barRect(cs);
  SRect v;
  v_rect(R, v);
  int mx = Fl::event_x(), my = Fl::event_y();
  return mx >= v.x - 2 * v.w && mx < right && my >= v.y && my < v.y + v.h;
}

int Scrollable::scrollButtonIconSize() const {
  const ScrollBarStyle& s = barStyle();
  int size = s.triangleWidth;
  if (s.buttonWidth > 0 && s.buttonWidth < size) size = s.buttonWidth;
  int b = thickness();
  if (b > 0 && b < size) size = b;
  return size;
}

bool Scrollable::onNeededBar(const SRect& R, int mx, int my) const {
  SRect r;
  if (horzNeeded()) {
    h_rect(R, r);
    if (r.contains(mx, my)) return true;
  }
  if (vertNeeded()) {
    v_rect(R, r);
    if (r.contains(mx, my)) return true;
  }
  return false;
}

bool Scrollable::scroll_inside(const ClientSize& cs, int x, int y) const { return onNeededBar(plainRect(cs), x, y); }

bool Scrollable::scroll_cursor(const ClientSize& cs, int x, int y) const {
  if (!scroll_inside(cs, x, y)) return false;
  fl_cursor(FL_CURSOR_DEFAULT);
  return true;
}

Push Scrollable::hitPart(const SRect& R, int mx, int my) const {
  SRect l, r, m, bar;
  if (horzNeeded()) {
    h_l(R, l);
    h_r(R, r);
    h_m(R, m);
    h_rect(R, bar);
    if (l.contains(mx, my)) return Push::LEFT_BUTTON;
    if (r.contains(mx, my)) return Push::RIGHT_BUTTON;
    if (m.contains(mx, my)) return Push::HORZ_THUMB;
    bool buttons = !l.empty();
    int before = buttons ? l.x + l.w : bar.x;
    int after = buttons ? r.x : bar.x + bar.w;
    if (my >= m.y && my < m.y + m.h) {
      if (mx >= before && mx < m.x) return Push::PAGE_LEFT;
      if (mx >= m.x + m.w && mx < after) return Push::PAGE_RIGHT;
    }
  }
  if (vertNeeded()) {
    v_t(R, l);
    v_b(R, r);
    v_m(R, m);
    v_rect(R, bar);
    if (l.contains(mx, my)) return Push::UP_BUTTON;
    if (r.contains(mx, my)) return Push::DOWN_BUTTON;
    if (m.contains(mx, my)) return Push::VERT_THUMB;
    bool buttons = !l.empty();
    int before = buttons ? l.y + l.h : bar.y;
    int after = buttons ? r.y : bar.y + bar.h;
    if (mx >= m.x && mx < m.x + m.w) {
      if (my >= before && my < m.y) return Push::PAGE_UP;
      if (my >= m.y + m.h && my < after) return Push::PAGE_DOWN;
    }
  }
  return Push::NONE;
}

void Scrollable::add_timeout(Push part) {
  Fl::add_timeout(scrollTime, scroll_timeout, this);
  pressed = true;
  pushedPart = activePart = part;
}

void Scrollable::remove_timeout() {
  Fl::remove_timeout(scroll_timeout, nullptr);
  pressed = false;
}

void Scrollable::scroll_timeout(void* data) {
  Scrollable* s = static_cast<Scrollable*>(data);
  if (!s) return;
  if (!s->pressed || !Fl::event_button1()) {
    s->remove_timeout();
    return;
  }
  Push p = s->activePart;
  switch (p) {
    case Push::LEFT_BUTTON:
      if (s->horzValue > 0) s->doHorzScrollEx(s->horzValue - 1, p);
      break;
    case Push::RIGHT_BUTTON:
      if (s->horzValue < s->horzTotal - s->horzVisible) s->doHorzScrollEx(s->horzValue + 1, p);
      break;
    case Push::PAGE_LEFT: {
      int v = std::max(s->horzValue - s->horzVisible, 0);
      if (v != s->horzValue) s->doHorzScrollEx(v, p);
      break;
    }
    case Push::PAGE_RIGHT: {
      int v = std::min(s->horzValue + s->horzVisible, s->horzTotal - s->horzVisible);
      if (v != s->horzValue) s->doHorzScrollEx(v, p);
      break;
    }
    case Push::UP_BUTTON:
      if (s->vertValue > 0) s->doVertScrollEx(s->vertValue - 1, p);
      break;
    case Push::DOWN_BUTTON:
      if (s->vertValue < s->vertTotal - s->vertVisible) s->doVertScrollEx(s->vertValue + 1, p);
      break;
    case Push::PAGE_UP: {
      int v = std::max(s->vertValue - s->vertVisible, 0);
      if (v != s->vertValue) s->doVertScrollEx(v, p);
      break;
    }
    case Push::PAGE_DOWN: {
      int v = std::min(s->vertValue + s->vertVisible, s->vertTotal - s->vertVisible);
      if (v != s->vertValue) s->doVertScrollEx(v, p);
      break;
    }
    default: break;
  }
  switch (s->pushedPart) {
    case Push::NONE: s->remove_timeout(); break;
    case Push::HORZ_THUMB:
    case Push::VERT_THUMB:
    case Push::PAN: break;
    default: Fl::repeat_timeout(0.1, scroll_timeout, s); break;
  }
}

void Scrollable::pan(ClientSize& cs, const SRect& R) {
  const int b = thickness();
  const int mx = Fl::event_x(), my = Fl::event_y();
  const bool hn = horzNeeded(), vn = vertNeeded();
  bool scrolled = false;
  bool hBeyond = false, vBeyond = false;
  if (hn) {
    int track = R.w - 2 * b;
    if (track > 0) {
      int64_t raw = dragStartHorzValue + (int64_t)(dragStartX - mx) * panSpeedX / track;
      int max = horzTotal - horzVisible;
      int v = (int)std::clamp<int64_t>(raw, 0, std::max(max, 0));
      if (v != horzValue) {
        doHorzScrollEx(v, Push::PAN);
        pressed = true;
        scrolled = true;
      } else {
        hBeyond = raw < 0 || raw > max || (raw == 0 && mx > gui::prevMouseX()) ||
                  (raw == max && mx < gui::prevMouseX());
      }
    }
  }
  if (vn) {
    int track = R.h - 2 * b;
    if (track > 0) {
      int64_t raw = dragStartVertValue + (int64_t)(dragStartY - my) * panSpeedY / track;
      int max = vertTotal - vertVisible;
      int v = (int)std::clamp<int64_t>(raw, 0, std::max(max, 0));
      if (v != vertValue) {
        doVertScrollEx(v, Push::PAN);
        pressed = true;
        return;
      }
      vBeyond = raw < 0 || raw > max || (raw == 0 && my > gui::prevMouseY()) ||
                (raw == max && my < gui::prevMouseY());
    }
  }
  if (scrolled) return;
  if (hn && vn) {
    if (hBeyond != vBeyond) handleParentScrollable(cs, FL_DRAG);
  } else if ((hn && hBeyond) || (vn && vBeyond)) {
    handleParentScrollable(cs, FL_DRAG);
  }
}

int Scrollable::scroll_handle(ClientSize& cs, int event) {
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { d++; }
    ~Depth() { d--; }
  } depth(handleDepth);
  const int mx = Fl::event_x(), my = Fl::event_y();
  if (!horzNeeded() && !vertNeeded()) {
    if (pressed) remove_timeout();
    if (event == FL_RELEASE || event == FL_FOCUS || event == FL_UNFOCUS) {
      handleParentScrollable(cs, event);
      return 0;
    }
    if (event == FL_DRAG && Fl::event_button3()) return handleParentScrollable(cs, FL_DRAG);
    return 0;
  }
  switch (event) {
    case FL_PUSH: {
      if (belowMouseForcesDrag()) return 0;
      panArmed = false;
      const int button = Fl::event_button();
      if (button == FL_LEFT_MOUSE) {
        remove_timeout();
        SRect R = barRect(cs);
        if (R.contains(mx, my)) {
          panArmed = true;
          armedPanHorzValue = horzValue;
          armedPanVertValue = vertValue;
          armedPanX = mx;
          armedPanY = my;
          armedPanSpeedX = std::max(horzVisible, 20);
          armedPanSpeedY = std::max(vertVisible, 20);
        }
        Push part = hitPart(R, mx, my);
        SRect m;
        switch (part) {
          case Push::LEFT_BUTTON:
          case Push::RIGHT_BUTTON:
          case Push::UP_BUTTON:
          case Push::DOWN_BUTTON: add_timeout(part); return 1;
          case Push::HORZ_THUMB:
            h_m(R, m);
            dragStartHorzValue = horzValue;
            dragStartX = mx;
            horzThumbOffset = m.x - mx;
            horzThumbLength = m.w;
            add_timeout(part);
            return 1;
          case Push::VERT_THUMB:
            v_m(R, m);
            dragStartVertValue = vertValue;
            dragStartY = my;
            vertThumbOffset = m.y - my;
            vertThumbLength = m.h;
            add_timeout(part);
            return 1;
          case Push::PAGE_LEFT: {
            int v = std::max(horzValue - horzVisible, 0);
            if (v != horzValue) doHorzScrollEx(v, part);
            add_timeout(part);
            return 1;
          }
          case Push::PAGE_RIGHT: {
            int v = std::min(horzValue + horzVisible, horzTotal - horzVisible);
            if (v != horzValue) doHorzScrollEx(v, part);
            add_timeout(part);
            return 1;
          }
          case Push::PAGE_UP: {
            int v = std::max(vertValue - vertVisible, 0);
            if (v != vertValue) doVertScrollEx(v, part);
            add_timeout(part);
            return 1;
          }
          case Push::PAGE_DOWN: {
            int v = std::min(vertValue + vertVisible, vertTotal - vertVisible);
            if (v != vertValue) doVertScrollEx(v, part);
            add_timeout(part);
            return 1;
          }
          default: break;
        }
        return onNeededBar(R, mx, my) ? 1 : 0;
      }
      if (button == FL_RIGHT_MOUSE) {
        remove_timeout();
        SRect R = barRect(cs);
        if (R.contains(mx, my)) {
          pushedPart = activePart = Push::PAN;
          dragStartX = mx;
          dragStartY = my;
          dragStartHorzValue = horzValue;
          dragStartVertValue = vertValue;
          panSpeedX = std::max(horzVisible, 20);
          panSpeedY = std::max(vertVisible, 20);
        }
        return 0;
      }
      return 0;
    }
    case FL_DRAG: {
      activePart = Push::NONE;
      SRect R = barRect(cs);
      if (Fl::event_button3()) {
        if (pushedPart == Push::PAN) {
          pan(cs, R);
          return 1;
        }
        if (panArmed) {
          panArmed = false;
          remove_timeout();
          pushedPart = activePart = Push::PAN;
          dragStartX = armedPanX;
          dragStartY = armedPanY;
          dragStartHorzValue = armedPanHorzValue;
          dragStartVertValue = armedPanVertValue;
          panSpeedX = armedPanSpeedX;
          panSpeedY = armedPanSpeedY;
          pan(cs, R);
          return 1;
        }
        if (Fl::pushed() && Fl::pushed() == widgetOf(cs)) {
          remove_timeout();
          if (plainRect(cs).contains(mx, my)) {
            pushedPart = activePart = Push::PAN;
            dragStartX = mx;
            dragStartY = my;
            dragStartHorzValue = horzValue;
            dragStartVertValue = vertValue;
            panSpeedX = std::max(horzVisible, 20);
            panSpeedY = std::max(vertVisible, 20);
            return 1;
          }
        }
      }
      switch (pushedPart) {
        case Push::NONE: return 0;
        case Push::LEFT_BUTTON:
        case Push::RIGHT_BUTTON:
        case Push::PAGE_LEFT:
        case Push::PAGE_RIGHT:
          if (hitPart(R, mx, my) == pushedPart) activePart = pushedPart;
          return pressed ? 1 : 0;
        case Push::UP_BUTTON:
        case Push::DOWN_BUTTON:
          if (hitPart(R, mx, my) == pushedPart) activePart = pushedPart;
          return pressed ? 1 : 0;
        case Push::PAGE_UP:
        case Push::PAGE_DOWN:
          if (hitPart(R, mx, my) == pushedPart) activePart = pushedPart;
          return 1;
        case Push::HORZ_THUMB: {
          if (!horzNeeded()) return 1;
          // A client area no longer than the two arrow cells leaves no track
          // to map the pointer onto.
          int track = R.w - 2 * thickness();
          if (track <= 0) return 1;
          int64_t v = dragStartHorzValue + (int64_t)(mx - dragStartX) * horzTotal / track;
          int nv = (int)std::clamp<int64_t>(v, 0, std::max(horzTotal - horzVisible, 0));
          if (nv != horzValue) doHorzScrollEx(nv, Push::HORZ_THUMB);
          return 1;
        }
        case Push::VERT_THUMB: {
          if (!vertNeeded()) return 1;
          int track = R.h - 2 * thickness() - (horzNeeded() ? thickness() : 0);
          if (track <= 0) return 1;
          int64_t v = dragStartVertValue + (int64_t)(my - dragStartY) * vertTotal / track;
          int nv = (int)std::clamp<int64_t>(v, 0, std::max(vertTotal - vertVisible, 0));
          if (nv != vertValue) doVertScrollEx(nv, Push::VERT_THUMB);
          return 1;
        }
        case Push::PAN: pushedPart = Push::NONE; return 1;
      }
      return 0;
    }
    case FL_RELEASE: {
      if (belowMouseForcesDrag()) return 0;
      handleParentScrollable(cs, FL_RELEASE);
      panArmed = false;
      remove_timeout();
      SRect R = barRect(cs);
      Push part = pushedPart;
      switch (part) {
        case Push::LEFT_BUTTON:
        case Push::UP_BUTTON: {
          pushedPart = Push::NONE;
          if (hitPart(R, mx, my) != part) return 1;
          bool horz = part == Push::LEFT_BUTTON;
          int value = horz ? horzValue : vertValue, step = horz ? horzStep : vertStep;
          int v;
          if (value > 0) {
            v = value - step;
            if (!unbounded) v = std::max(v, 0);
          } else if (unbounded) {
            v = value - step;
          } else {
            return 1;
          }
          if (horz)
            doHorzScrollEx(v, part);
          else
            doVertScrollEx(v, part);
          return 1;
        }
        case Push::RIGHT_BUTTON:
        case Push::DOWN_BUTTON: {
          pushedPart = Push::NONE;
          if (hitPart(R, mx, my) != part) return 1;
          bool horz = part == Push::RIGHT_BUTTON;
          int value = horz ? horzValue : vertValue, step = horz ? horzStep : vertStep;
          int max = horz ? horzTotal - horzVisible : vertTotal - vertVisible;
          int v;
          if (value < max) {
            v = value + step;
            if (!unbounded) v = std::min(v, max);
          } else if (unbounded) {
            v = value + step;
          } else {
            return 1;
          }
          if (horz)
            doHorzScrollEx(v, part);
          else
            doVertScrollEx(v, part);
          return 1;
        }
        case Push::PAN: pushedPart = Push::NONE; return 0;
        case Push::NONE: return 0;
        default: pushedPart = Push::NONE; return 1;
      }
    }
    case FL_UNFOCUS:
      pushedPart = activePart = Push::NONE;
      panArmed = false;
      return 0;
    case FL_FOCUS: return 0;
    case FL_MOVE: {
      if (belowMouseForcesDrag()) return 0;
      panArmed = false;
      remove_timeout();
      if (onNeededBar(barRect(cs), mx, my)) {
        fl_cursor(FL_CURSOR_DEFAULT);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

bool Scrollable::makeWidgetVisible(const ScrollRect& r) {
  if (r.kind != 0) return false;
  Fl_Widget* own = ownWidget(this);
  ClientSize* cs = dynamic_cast<ClientSize*>(this);
  if (!own || !cs) return false;
  SRect c = plainRect(*cs);
  const bool hn = horzNeeded(), vn = vertNeeded();
  int W = hn ? horzTotal : c.w, H = vn ? vertTotal : c.h;
  int ox = c.x - horzValue, oy = c.y - vertValue;
  auto within = [](int v, int a, int len) { return v >= a && v < a + len; };
  bool touches = (within(r.x, ox, W) || within(r.x + r.w, ox, W)) && (within(r.y, oy, H) || within(r.y + r.h, oy, H));
  if (!touches) return scrollRectToMakeItVisible(*own, r);
  bool overlaps = r.x < c.x + c.w && r.x + r.w > c.x && r.y < c.y + c.h && r.y + r.h > c.y;
  bool inside = r.x >= c.x && r.x + r.w <= c.x + c.w && r.y >= c.y && r.y + r.h <= c.y + c.h;
  if (overlaps && inside) return scrollRectToMakeItVisible(*own, r);
  if (r.x < c.x || r.x + r.w > c.x + c.w) {
    int target = r.w >= c.w ? horzValue + (r.x - c.x) - 1
                            : horzValue + (r.x + r.w) - (c.x + c.w) + std::min(barStyle().width, 8);
    if (hn) {
      target = std::clamp(target, 0, std::max(horzTotal - horzVisible, 0));
      if (target != horzValue) doHorzScrollEx(target, Push::NONE);
    }
  }
  if (r.y < c.y || r.y + r.h > c.y + c.h) {
    int target = r.h >= c.h ? vertValue + (r.y - c.y) - 1 : vertValue + (r.y + r.h) - (c.y + c.h);
    scrollDoVertScroll(target);
  }
  return true;
}

bool Scrollable::makeRectVisible(const ScrollRect& r) {
  Fl_Widget* own = ownWidget(this);
  return own ? scrollRectToMakeItVisible(*own, r) : false;
}

bool ScrollableDelegate::delegateMakeRectVisible(const ScrollRect& r) {
  Fl_Widget* own = dynamic_cast<Fl_Widget*>(this);
  return own ? scrollRectToMakeItVisible(*own, r) : false;
}

// The inherited operations themselves walk on from the object, so calling
// the first ancestor that takes part gives the result of the whole chain.
bool scrollRectToMakeItVisible(const Fl_Widget& widget, const ScrollRect& r) {
  for (Fl_Group* p = widget.parent(); p; p = p->parent()) {
    if (Scrollable* s = dynamic_cast<Scrollable*>(p)) return s->makeRectVisible(r);
    if (ScrollableDelegate* d = dynamic_cast<ScrollableDelegate*>(p)) return d->delegateMakeRectVisible(r);
  }
  return false;
}

int handleParentScrollable(ClientSize& cs, int event) {
  for (Fl_Group* p = cs.getParentGroup(); p; p = p->parent()) {
    Scrollable* s = dynamic_cast<Scrollable*>(p);
    ClientSize* c = dynamic_cast<ClientSize*>(p);
    if (s && c) return s->scroll_handle(*c, event);
    if (ScrollableDelegate* d = dynamic_cast<ScrollableDelegate*>(p))
      if (int r = d->delegateScrollHandle(event)) return r;
    if (SliderDelegate* sd = dynamic_cast<SliderDelegate*>(p))
      if (sd->delegateSlideHandle(event)) return 1;
  }
  return 0;
}

}  // namespace gui

// ---------------------------------------------------------------------------
// Drawing

namespace gui {

Scrollable::PartColor Scrollable::getScrollColor(Part part, bool barHovered, bool partHovered) const {
  const ScrollBarStyle& s = barStyle();
  switch (part) {
    case BACKGROUND: return PartColor{s.color, s.backgroundAlpha};
    case NAV_BUTTON: return PartColor{partHovered ? s.navButtonHoverColor : s.navButtonColor, s.navButtonAlpha};
    case SLIDER:
      return PartColor{partHovered ? s.sliderHoverColor : barHovered ? s.sliderColorWhenScrollHovered : s.sliderColor,
                       s.sliderAlpha};
  }
  return PartColor{0, 0};
}

void Scrollable::setPartColor(const PartColor& c) { set_full_color(c.color, c.alpha); }

void Scrollable::applyParentStyle() {
  for (Fl_Widget* w = ownWidget(this); w; w = w->parent()) {
    adt::SharedPtr<ScrollBarStyle> found;
    if (!parentStyleHook || !parentStyleHook(w, found)) continue;
    if (!found) break;
    style = found;
  }
  parentStyleApplied = true;
}

bool (*Scrollable::parentStyleHook)(Fl_Widget* w, adt::SharedPtr<ScrollBarStyle>& style) = nullptr;
static const adt::HookRegistrar parentStyleRegistrar(Scrollable::parentStyleHook, "gui::Scrollable::parentStyleHook");

int Scrollable::scrollDrawHorzSize(ClientSize* cs) {
  if (!horzNeeded() && !vertNeeded()) return 0;
  if (horzNeeded()) {
    SRect h;
    h_rect(barRect(*cs), h);
    if (h.contains(Fl::event_x(), Fl::event_y())) return thickness();
  }
  return std::min(barStyle().width, 8);
}

int Scrollable::scrollDrawVertSize(ClientSize* cs) {
  if (!horzNeeded() && !vertNeeded()) return 0;
  if (vertNeeded()) {
    SRect v;
    v_rect(barRect(*cs), v);
    if (v.contains(Fl::event_x(), Fl::event_y())) return thickness();
  }
  return std::min(barStyle().width, 8);
}

int Scrollable::scrollDrawHorzSize(ClientSize* cs, int right, int bottom) {
  (void)right;
  if (!horzNeeded() && !vertNeeded()) return 0;
  const int thin = std::min(barStyle().width, 8);
  if (!horzNeeded()) return thin;
  SRect R = barRect(*cs), h, v;
  h_rect(R, h);
  const int mx = Fl::event_x(), my = Fl::event_y();
  if (h.contains(mx, my)) return thickness();
  bool onV = false;
  if (vertNeeded()) {
    v_rect(R, v);
    onV = v.contains(mx, my);
  }
  if ((barHoverOnly || cs->is_below_mouse()) &&
      (alwaysVisibleBars() || pushedPart == Push::HORZ_THUMB ||
       (pushedPart != Push::VERT_THUMB && pushedPart != Push::PAN && !onV && horzBelowMouse(*cs, bottom))))
    return thickness();
  return thin;
}

void Scrollable::scroll_draw(const ClientSize& cs, int right, int bottom) {
  const bool hn = horzNeeded(), vn = vertNeeded();
  if (!hn && !vn) return;
  if (!parentStyleApplied) applyParentStyle();
  SRect R = barRect(cs);
  const bool below = cs.is_below_mouse();
  if (!barHoverOnly && !below) return;
  const int mx = Fl::event_x(), my = Fl::event_y();
  SRect hb, vb;
  if (hn) h_rect(R, hb);
  if (vn) v_rect(R, vb);
  const bool mouseCounts = below && !belowMouseForcesDrag();
  const bool onH = mouseCounts && hn && hb.contains(mx, my);
  const bool onV = mouseCounts && vn && vb.contains(mx, my);
  const bool av = alwaysVisibleBars();
  const bool hActive = av || pushedPart == Push::HORZ_THUMB ||
                       (pushedPart != Push::VERT_THUMB && pushedPart != Push::PAN &&
                        (onH || (!onV && horzBelowMouse(cs, bottom))));
  const bool vActive = av || (!hActive && (pushedPart == Push::VERT_THUMB ||
                                           (pushedPart != Push::HORZ_THUMB && pushedPart != Push::PAN &&
                                            (onV || vertBelowMouse(cs, right)))));
  const int b = thickness();
  if (vn && fl_not_clipped(vb.x, vb.y, vb.w, vb.h)) {
    SRect first, second, thumb;
    v_t(R, first);
    v_b(R, second);
    v_m(R, thumb);
    if (pressed && pushedPart == Push::VERT_THUMB) {
      thumb.y = my + vertThumbOffset;
      thumb.h = vertThumbLength;
    }
    if (hasButtons() && vActive) {
      int lo = first.y + first.h + barStyle().sliderGap, hi = second.y - barStyle().sliderGap;
      thumb.y = std::max(std::min(thumb.y, hi - thumb.h), lo);
    } else {
      thumb.y = std::max(std::min(thumb.y, R.y + R.h - thumb.h), R.y);
    }
    if (vActive)
      draw_scroll_active(vb, first, thumb, second, true, onV);
    else
      draw_scroll_inactive(vb, first, thumb, second, true, hn && !hActive);
  }
  if (hn && fl_not_clipped(hb.x, hb.y, hb.w, hb.h)) {
    SRect first, second, thumb;
    h_l(R, first);
    h_r(R, second);
    h_m(R, thumb);
    if (pressed && pushedPart == Push::HORZ_THUMB) {
      thumb.x = mx + horzThumbOffset;
      thumb.w = horzThumbLength;
    }
    if (hasButtons() && hActive) {
      int lo = first.x + first.w + barStyle().sliderGap, hi = second.x - barStyle().sliderGap;
      thumb.x = std::max(std::min(thumb.x, hi - thumb.w), lo);
    } else {
      thumb.x = std::max(std::min(thumb.x, R.x + R.w - thumb.w), R.x);
    }
    if (hActive)
      draw_scroll_active(hb, first, thumb, second, false, onH);
    else
      draw_scroll_inactive(hb, first, thumb, second, false, false);
  }
  (void)b;
}

namespace {

void fillR(const SRect& r) {
  if (r.w > 0 && r.h > 0) paint::draw->fillRect(SDL_Rect{r.x, r.y, r.w, r.h});
}

}  // namespace

void Scrollable::draw_scroll_active(SRect& bar, SRect& first, SRect& thumb, SRect& second, bool vertical, bool onBar) const {
  if (bar.empty() && first.empty() && thumb.empty() && second.empty()) return;
  if (!paint::draw) return;
  const ScrollBarStyle& s = barStyle();
  const int mx = Fl::event_x(), my = Fl::event_y();
  bool hover = pressed || (onBar && !Fl::pushed());
  if (hover) {
    if (isHorzPart(pushedPart) || pushedPart == Push::HORZ_THUMB)
      hover = !vertical;
    else if (isVertPart(pushedPart) || pushedPart == Push::VERT_THUMB)
      hover = vertical;
  }
  set_full_color(s.color, s.backgroundAlpha);
  fillR(bar);
  const int b = thickness();
  const bool buttons = hasButtons();
  if (buttons) {
    set_full_color(hover && first.contains(mx, my) ? s.navButtonHoverColor : s.navButtonColor, s.navButtonAlpha);
    fillR(first);
    set_full_color(hover && second.contains(mx, my) ? s.navButtonHoverColor : s.navButtonColor, s.navButtonAlpha);
    fillR(second);
  } else if (vertical) {
    thumb.y = std::max(thumb.y - b, 0);
    thumb.h += 2 * b;
  } else {
    thumb.x = std::max(thumb.x - b, 0);
    thumb.w += 2 * b;
  }
  const int firstEnd = vertical ? first.y + first.h : first.x + first.w;
  if ((vertical ? thumb.y : thumb.x) >= firstEnd) {
    SRect t = thumb;
    const int p = vertical ? s.vertSliderInset : s.horzSliderInset;
    if (vertical) {
      int start = std::min(t.x + p, t.x + t.w / 2 - 2);
      t.w = std::max(t.w - 2 * p, 4);
      t.x = start;
    } else {
      int start = std::min(t.y + p, t.y + t.h / 2 - 2);
      t.h = std::max(t.h - 2 * p, 4);
      t.y = start;
    }
    Fl_Color c = t.contains(mx, my) ? s.sliderHoverColor : hover ? s.sliderColorWhenScrollHovered : s.sliderColor;
    drawBox(SDL_Rect{t.x, t.y, t.w, t.h}, BorderRadius{false, s.sliderRound, s.sliderRound}, c, c, dcAll, deAll,
            s.sliderAlpha, false);
  }
  if (buttons) {
    int size = scrollButtonIconSize();
    decor::arrowIcon(first.x, first.y, first.w, first.h, vertical ? 3 : 1, size, true, 0, s.buttonKind == 1);
    decor::arrowIcon(second.x, second.y, second.w, second.h, vertical ? 4 : 2, size, true, 0, s.buttonKind == 1);
  }
}

void Scrollable::draw_scroll_inactive(SRect& bar, SRect& first, SRect& thumb, SRect& second, bool vertical,
                              bool reachIntoCorner) const {
  (void)second;
  if (!paint::draw) return;
  const ScrollBarStyle& s = barStyle();
  const int t = std::min(s.width, 8);
  const int b = thickness();
  const int firstEnd = vertical ? first.y + first.h : first.x + first.w;
  const bool showThumb = (vertical ? thumb.y : thumb.x) >= firstEnd;
  if (vertical) {
    bar.x = bar.x + bar.w - t;
    bar.w = t;
    thumb.x = bar.x;
    thumb.w = t;
    thumb.y -= b;
    thumb.h += 2 * b;
    if (reachIntoCorner) {
      bar.h += b - t;
      thumb.h += b - t;
    }
  } else {
    bar.y = bar.y + bar.h - t;
    bar.h = t;
    thumb.y = bar.y;
    thumb.h = t;
    thumb.x -= b;
    thumb.w += 2 * b;
  }
  set_full_color(s.color, s.backgroundAlpha);
  fillR(bar);
  if (!showThumb) return;
  SRect th = thumb;
  const int p = vertical ? s.vertSliderInset : s.horzSliderInset;
  if (vertical) {
    int start = std::min(th.x + p, th.x + th.w / 2 - 2);
    th.w = std::max(th.w - 2 * p, 4);
    th.x = start;
  } else {
    int start = std::min(th.y + p, th.y + th.h / 2 - 2);
    th.h = std::max(th.h - 2 * p, 4);
    th.y = start;
  }
  drawBox(SDL_Rect{th.x, th.y, th.w, th.h}, BorderRadius{false, s.sliderRound, s.sliderRound}, s.sliderColor,
          s.sliderColor, dcAll, deAll, s.sliderAlpha, false);
}

}  // namespace gui

// ---------------------------------------------------------------------------
// Scrollable group

namespace gui {

ScrollableGroup::ScrollableGroup() : Group(nullptr, wsPanel) {
  clip_children(1);
  clientIncludesInsets = true;
}

ScrollableGroup::~ScrollableGroup() {}

void ScrollableGroup::updateBox() {
  box((Fl_Boxtype)(_vertShown && _horzShown ? 74 : _vertShown ? 72 : _horzShown ? 73 : 0));
}

void ScrollableGroup::updateContentSize() {
  int w = 0, h = 0, widest = 0, tallest = 0;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    unsigned a = widgetAlignOf(c);
    if (a == waLeft || a == waRight || a == waClient) w += c->w();
    if (a == waTop || a == waBottom || a == waClient) h += c->h();
    widest = std::max(widest, c->w());
    tallest = std::max(tallest, c->h());
  }
  w = std::max(w, widest);
  h = std::max(h, tallest);
  int minW, maxW, minH, maxH;
  get_size_constraints(minW, maxW, minH, maxH);
  if (minW && minW > w) w = minW;
  if (minH && minH > h) h = minH;
  if (maxW) w = std::min(w, maxW);
  if (maxH) h = std::min(h, maxH);
  _contentWidth = w;
  _contentHeight = h;
}

void ScrollableGroup::updateHorzScroll() {
  int total = _contentWidth, visible = w();
  bool need;
  if (total > visible) {
    if (_vertShown) total += _barThickness;
    need = true;
  } else if (_horzOffset <= 0) {
    need = false;
  } else {
    total = _horzOffset + visible;
    if (_vertShown) total += _barThickness;
    need = true;
  }
  _horzChanged = false;
  if (need != _horzShown) {
    _horzShown = need;
    _horzChanged = true;
    layout_flags(layout_flags() | 0x1C);
    return;
  }
  setValueChecked(_horzOffset, horzValue);
  setValueChecked(total, horzTotal);
  setValueChecked(visible, horzVisible);
}

void ScrollableGroup::updateVertScroll() {
  int total = _contentHeight, visible = h();
  bool need;
  if (total > visible) {
    if (_horzShown) total += _barThickness;
    need = true;
  } else if (_vertOffset <= 0) {
    need = false;
  } else {
    total = _vertOffset + visible;
    if (_horzShown) total += _barThickness;
    need = true;
  }
  _vertChanged = false;
  if (need != _vertShown) {
    _vertShown = need;
    _vertChanged = true;
    layout_flags(layout_flags() | 0x1C);
    return;
  }
  setValueChecked(_vertOffset, vertValue);
  setValueChecked(total, vertTotal);
  setValueChecked(visible, vertVisible);
}

void ScrollableGroup::doHorzScroll(int value) {
  _horzOffset = horzTotal + _horzOffset > horzVisible ? std::min(value, horzTotal - horzVisible) : 0;
  relayout(0x14);
}

void ScrollableGroup::doVertScroll(int value) {
  _vertOffset = vertTotal + _vertOffset > vertVisible ? std::min(value, vertTotal - vertVisible) : 0;
  relayout(0x18);
}

void ScrollableGroup::layout() {
  for (;;) {
    if (viewport_damage())
      layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
    else if (!layout_flags())
      return;
    const unsigned char flags = layout_flags();
    updateBox();
    updateContentSize();
    if (flags & 0x14) updateHorzScroll();
    if (flags & 0x18) updateVertScroll();
    if (_horzChanged || _vertChanged) {
      _horzChanged = _vertChanged = false;
      continue;
    }
    Group::layout();
    for (int i = 0; i < children(); i++) {
      Fl_Widget* c = child(i);
      if (!dynamic_cast<Widget<Fl_Group>*>(c)) continue;
      c->resize(c->x() - _horzOffset, c->y() - _vertOffset, c->w(), c->h());
      if (c->visible()) c->relayout(flags);
    }
    return;
  }
}

void ScrollableGroup::draw() {
  Group::draw();
  scroll_draw(*this, x() + w(), y() + h());
}

int ScrollableGroup::handle(int event) {
  if (pressed) return scroll_handle(*this, event);
  if (event == FL_MOUSEWHEEL && Fl::event_inside(this)) {
    if (Fl_Group::handle(event)) return 1;
    if (vertTotal && vertVisible && (_contentHeight > h() || vertValue)) {
      int v = std::max(0, vertValue + 10 * Fl::event_dy());
      if (v != vertValue) doVertScrollEx(v, Push::NONE);
      return 1;
    }
    if (horzTotal && horzVisible && (_contentWidth > w() || horzValue)) {
      int v = std::max(0, horzValue + 10 * Fl::event_dx());
      if (v != horzValue) doHorzScrollEx(v, Push::NONE);
      return 1;
    }
  }
  if (int r = scroll_handle(*this, event)) return r;
  return Fl_Group::handle(event);
}

void ScrollableGroup::scrollToShow(Fl_Widget& w) {
  ScrollableGroup* g = nullptr;
  for (Fl_Group* p = w.parent(); p && !g; p = p->parent()) g = dynamic_cast<ScrollableGroup*>(p);
  if (!g) return;
  int left = g->x() - w.x(), right = (w.x() + w.w()) - (g->x() + g->w());
  int top = g->y() - w.y(), bottom = (w.y() + w.h()) - (g->y() + g->h());
  if (left <= 0 && right <= 0 && top <= 0 && bottom <= 0) return;
  if (left > 0 || right > 0) {
    if ((right > 0 && right <= left) || left < 0)
      g->_horzOffset += right;
    else if (left > 0)
      g->_horzOffset -= left;
  }
  if (top > 0 || bottom > 0) {
    if ((bottom > 0 && bottom <= top) || top < 0)
      g->_vertOffset += bottom;
    else if (top > 0)
      g->_vertOffset -= top;
  }
  g->relayout(0x0C);
}

}  // namespace gui
