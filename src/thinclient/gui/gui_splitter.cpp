#include "gui_splitter.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

int SPLITTER_CENTER_SIZE = 50;
int SPLITTER_SQUARE_CENTER_SIZE = 36;
int SPLITTER_SQUARE_SIZE = 2;

Splitter::Splitter(Fl_Group* parent) : Widget<Fl_Widget>(nullptr, wsTiny) {
  if (parent) parent->add(*this);
  widgetAlign(waNone);
  if (theme::splitterSize) size(theme::splitterSize, theme::splitterSize);
  box((Fl_Boxtype)2);
}

int Splitter::defaultSize() { return theme::splitterSize ? theme::splitterSize : 10; }

void Splitter::associate(Fl_Widget* pane) {
  associated = pane;
  layoutType = 0;
  const int t = defaultSize();
  if (!pane) {
    resize(-1, -1, 0, 0);
    widgetAlign(waNone);
    return;
  }
  if (LayoutContainer* lc = dynamic_cast<LayoutContainer*>(pane->parent())) {
    int lt = lc->layoutType();
    if (lt == 1 || lt == 3) {
      layoutType = (unsigned char)lt;
      vertical = lt == 1;
      if (vertical)
        resize(x(), y(), t, h());
      else
        resize(x(), y(), w(), t);
      widgetAlign(waNone);
      if (_ranking) {
        _ranking->flags = (_ranking->flags & ~Ranking::NewRow) | Ranking::Glued;
        _ranking->hAlign = _ranking->vAlign = 6;
        _ranking->hSizing = lt == 3 ? 1 : 2;
        _ranking->vSizing = lt == 3 ? 2 : 1;
      }
      return;
    }
  }
  unsigned a = widgetAlignOf(pane);
  if (a == waLeft || a == waRight) {
    vertical = true;
    resize(x(), y(), t, h());
  } else if (a == waTop || a == waBottom) {
    vertical = false;
    resize(x(), y(), w(), t);
  } else {
    resize(-1, -1, 0, 0);
    widgetAlign(waNone);
    return;
  }
  widgetAlign(a);
  if (Fl_Group* p = pane->parent()) {
    int index = p->find(pane);
    p->insert(*this, (a == waLeft || a == waTop) ? index + 1 : index);
  }
}

Fl_Widget* Splitter::validateSplitWidget() const {
  if (associated && associated->visible()) return associated;
  if (layoutType == 1 || layoutType == 3) return nullptr;
  Fl_Group* p = parent();
  if (!p) return nullptr;
  const unsigned a = widgetAlign();
  int side;
  bool smaller;
  switch (a) {
    case waLeft: side = 0, smaller = true; break;
    case waRight: side = 0, smaller = false; break;
    case waTop: side = 1, smaller = true; break;
    case waBottom: side = 1, smaller = false; break;
    default: return nullptr;
  }
  const short own = layout_value(side);
  Fl_Widget* best = nullptr;
  for (int i = 0; i < p->children(); i++) {
    Fl_Widget* c = p->child(i);
    if (!c->visible() || dynamic_cast<Splitter*>(c) || widgetAlignOf(c) != a) continue;
    short v = c->layout_value(side);
    if (smaller ? !(v < own) : !(v > own)) continue;
    if (!best || v <= best->layout_value(side)) best = c;
  }
  return best;
}

void Splitter::applyPaneLayout(Fl_Widget* pane, bool width) const {
  Group* g = dynamic_cast<Group*>(pane);
  if (!g || !g->getLayout()) return;
  if (width)
    g->getLayout()->automaticLayoutWidth(autoLayout);
  else
    g->getLayout()->automaticLayoutHeight(autoLayout);
}

void Splitter::updateAutomaticLayoutWidth() { applyPaneLayout(associated, true); }
void Splitter::updateAutomaticLayoutHeight() { applyPaneLayout(associated, false); }

void Splitter::clampPosition() {
  if (dragPosition < dragMin)
    dragPosition = dragMin;
  else if (dragPosition > dragMax)
    dragPosition = dragMax;
}

void Splitter::beginDrag() {
  Fl_Widget* s = validateSplitWidget();
  Fl_Group* p = parent();
  if (!s || !p) return;
  splitWidget = s;
  int px, py, pw, ph, pminW, pminH;
  if (ClientSize* cs = dynamic_cast<ClientSize*>(p)) {
    cs->resizable_rect(px, py, pw, ph, pminW, pminH);
  } else {
    px = p->x(), py = p->y(), pw = p->w(), ph = p->h();
    pminW = pminH = 0;
  }
  dragOrigin = vertical ? Fl::event_x() : Fl::event_y();
  int mW = 0, mH = 0;
  if (associated) {
    int maxW, maxH;
    associated->get_size_constraints(mW, maxW, mH, maxH);
  }
  mW = std::max({mW, 0, (int)minimizedSize});
  mH = std::max({mH, 0, (int)minimizedSize});
  const int Sx = x(), Sy = y(), Sw = w(), Sh = h();
  const int Gx = s->x(), Gy = s->y(), Gw = s->w(), Gh = s->h();
  const unsigned a = widgetAlign();
  auto sumAligned = [&](unsigned align, bool horizontal, int lo, int hi) {
    int sum = 0;
    for (int i = 0; i < p->children(); i++) {
      Fl_Widget* c = p->child(i);
      if (!c->visible() || widgetAlignOf(c) != align) continue;
      int v = horizontal ? c->x() : c->y();
      if (v > std::min(lo, hi) && v < std::max(lo, hi)) sum += horizontal ? c->w() : c->h();
    }
    return sum;
  };
  bool aligned = true;
  if (layoutType == 1) {
    dragMin = Sx - Gw + mW;
    dragMax = px + pw - Sw - pminW;
    aligned = false;
  } else if (layoutType == 3) {
    dragMin = Sy - Gh + mH;
    dragMax = py + ph - Sh - pminH;
    aligned = false;
  } else if (a == waLeft) {
    dragMin = Gx + mW + sumAligned(waLeft, true, px + pw, Gx);
    dragMax = px + pw - Sw - pminW;
  } else if (a == waRight) {
    dragMin = px + pminW + sumAligned(waRight, true, px + pw, Gx);
    dragMax = Gx + Gw - Sw - mW;
  } else if (a == waTop) {
    dragMin = Gy + mH + sumAligned(waTop, false, Gy + Gh, py);
    dragMax = py + ph - Sh - pminH;
  } else if (a == waBottom) {
    dragMin = py + pminH + sumAligned(waBottom, false, py + ph, Gy);
    dragMax = Gy + Gh - Sh - mH;
  } else {
    aligned = false;
  }
  if (aligned) {
    int start = vertical ? Sx : Sy, len = vertical ? Sw : Sh;
    dragMin = std::min(dragMin, start);
    dragMax = std::max(dragMax, start + len);
  }
  dragPosition = (vertical ? Sx + (Fl::event_x() - dragOrigin) : Sy + (Fl::event_y() - dragOrigin));
  clampPosition();
  draws_outside(true);
}

void Splitter::updateDrag() {
  if (!splitWidget) return;
  dragPosition = vertical ? x() + (Fl::event_x() - dragOrigin) : y() + (Fl::event_y() - dragOrigin);
  clampPosition();
}

void Splitter::resetDrag() {
  splitWidget = nullptr;
  draws_outside(false);
  dragging = false;
  dragOrigin = -1;
  if (Fl::pushed() == this) Fl::pushed(nullptr);
}

void Splitter::stopDrag() { resetDrag(); }

void Splitter::handle_outside(int event) {
  if (event == FL_PUSH) resetDrag();
}

int Splitter::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl::event_buttons()) {
        dragging = false;
        return 1;
      }
      resetDrag();
      return Fl_Widget::handle(event);
    case FL_DRAG:
      if (!dragging) {
        beginDrag();
        dragging = true;
      }
      updateCursor(false);
      updateDrag();
      return 1;
    case FL_RELEASE: {
      if (dragActive() && splitWidget) {
        Fl_Widget* g = splitWidget;
        const int Sx = x(), Sy = y(), Sw = w(), Sh = h();
        const int Gx = g->x(), Gy = g->y(), Gw = g->w(), Gh = g->h();
        int nw = Gw, nh = Gh;
        bool resized = true, width = true;
        const unsigned a = widgetAlign();
        if (layoutType == 1) {
          nw = Gw + (dragPosition - Sx);
        } else if (layoutType == 3) {
          nh = Gh + (dragPosition - Sy);
          width = false;
        } else if (a == waLeft) {
          nw = dragPosition - Gx;
        } else if (a == waRight) {
          nw = Gx + Gw - dragPosition - Sw;
        } else if (a == waTop) {
          nh = dragPosition - Gy;
          width = false;
        } else if (a == waBottom) {
          nh = std::max(Gy + Gh - dragPosition - Sh, 0);
          width = false;
        } else {
          resized = false;
        }
        if (resized) {
          applyPaneLayout(associated, width);
          g->resize(Gx, Gy, nw, nh);
          setRestore((unsigned)std::max(width ? g->w() : g->h(), 0));
        }
      } else if (!dragging && Fl::event_buttons()) {
        toggle();
      }
      resetDrag();
      return 1;
    }
    case FL_ENTER: updateCursor(false); return 1;
    case FL_LEAVE: updateCursor(true); return 1;
    case FL_MOVE: resetDrag(); return 1;
    case FL_SHORTCUT: resetDrag(); return Fl_Widget::handle(event);
    default: return Fl_Widget::handle(event);
  }
}

void Splitter::updateCursor(bool leaving) {
  Fl_Window* win = window();
  if (!win) return;
  if (leaving) win->cursor(FL_CURSOR_DEFAULT);
  if (dragActive() || Fl::event_inside(this))
    win->cursor(vertical ? FL_CURSOR_WE : FL_CURSOR_NS);
  else
    win->cursor(FL_CURSOR_DEFAULT);
}

bool Splitter::canMinimize() const {
  if (!associated) return false;
  int minW, maxW, minH, maxH;
  associated->get_size_constraints(minW, maxW, minH, maxH);
  unsigned m = (unsigned)std::max(vertical ? minW : minH, 0);
  m = std::max(m, minimizedSize);
  int cur = vertical ? associated->w() : associated->h();
  return (int64_t)m < (int64_t)cur;
}

void Splitter::setRestore() {
  if (!associated) {
    restoreSize = minimizedSize;
    return;
  }
  int cur = vertical ? associated->w() : associated->h();
  restoreSize = std::max((unsigned)std::max(cur, 0), minimizedSize);
}

void Splitter::setRestore(unsigned size) { restoreSize = std::max(size, minimizedSize); }

void Splitter::toggle() {
  if (!associated) return;
  const bool saved = autoLayout;
  autoLayout = false;
  unsigned target;
  if (canMinimize()) {
    target = minimizedSize;
  } else {
    autoLayout = true;
    target = restoreSize;
  }
  setRestore();
  applyPaneLayout(associated, vertical);
  Fl_Widget* p = associated;
  if (vertical)
    p->resize(p->x(), p->y(), (int)target, p->h());
  else
    p->resize(p->x(), p->y(), p->w(), (int)target);
  autoLayout = saved;
}

void Splitter::doHidden() {
  if (canMinimize()) toggle();
}

void Splitter::doShown() {
  if (associated && canMinimize()) return;
  toggle();
}

void Splitter::visibleSpan(int& start, int& length) const {
  int s = vertical ? y() : x();
  int len = vertical ? h() : w();
  int extent = vertical ? viewport_h() : viewport_w();
  int vs = std::max(s, 0), ve = std::min(s + len, extent);
  start = vs;
  length = std::max(ve - vs, 0);
}

bool Splitter::insideButtonRect(int px, int py, int& bx, int& by, int& bw, int& bh) const {
  const int thick = vertical ? w() : h();
  const int len = vertical ? h() : w();
  int grip = std::min(SPLITTER_CENTER_SIZE, len);
  if (thick < 1 || grip < 1) return false;
  int vs, vl;
  visibleSpan(vs, vl);
  grip = std::min(grip, vl);
  int gs = vs + (vl - grip) / 2;
  if (vertical) {
    bx = x(), by = gs, bw = thick, bh = grip;
  } else {
    bx = gs, by = y(), bw = grip, bh = thick;
  }
  return px >= bx && px < bx + bw && py >= by && py < by + bh;
}

bool Splitter::insideButtonRect(int px, int py) const {
  int bx, by, bw, bh;
  return insideButtonRect(px, py, bx, by, bw, bh);
}

bool Splitter::is_force_draggable() const { return insideButtonRect(Fl::event_x(), Fl::event_y()); }

void Splitter::draw() {
  if (!paint::draw) return;
  const bool hovered = dragActive() || (Fl::event_inside(this) && Fl::belowmouse() == this);
  Fl_Color fill = Colors::clNone;
  if (hovered) {
    fill = ownColors ? ownHoverColor : isColor(theme::splitterHoverColor) ? theme::splitterHoverColor : 0xDCDCDC00;
  } else if (isColor(fixedColor)) {
    fill = fixedColor;
  } else if (ownColors && isColor(ownColor)) {
    fill = ownColor;
  } else if (!ownColors && isColor(theme::splitterColor)) {
    fill = theme::splitterColor;
  }
  if (isColor(fill)) {
    set_full_color(fill, 255);
    paint::draw->fillRect(SDL_Rect{x(), y(), w(), h()});
  }
  const int thick = vertical ? w() : h();
  const int len = vertical ? h() : w();
  int area = std::min(SPLITTER_SQUARE_CENTER_SIZE, len);
  const int sq = SPLITTER_SQUARE_SIZE;
  if (thick > sq + 1 && area > sq + 1) {
    int vs, vl;
    visibleSpan(vs, vl);
    area = std::min(area, vl);
    if (area > sq + 1) {
      int as = vs + (vl - area) / 2;
      int ax = vertical ? x() : as, ay = vertical ? as : y();
      int aw = vertical ? thick : area, ah = vertical ? area : thick;
      set_full_color(0xA0A0A000, 255);
      for (int yy = ay + 1; yy < ay + ah; yy += 2 * sq)
        for (int xx = ax + 1; xx < ax + aw; xx += 2 * sq)
          if (ax + aw - xx > sq && ay + ah - yy > sq) paint::draw->fillRect(SDL_Rect{xx, yy, sq, sq});
    }
  }
  int bx, by, bw, bh;
  if (hovered && insideButtonRect(Fl::event_x(), Fl::event_y(), bx, by, bw, bh)) {
    set_full_color(0x7F9DB900, 255);
    paint::draw->rect(SDL_Rect{bx, by, bw, bh});
  }
}

void Splitter::draw_outside() const {
  if (!dragActive() || !paint::draw) return;
  Fl_Color c = ownColors ? ownGrabColor : theme::splitterGrabColor;
  if (!isColor(c)) c = fl_color_average(0x7F9DB900, 0x00001F00, 0.67f);
  set_full_color(c, 150);
  if (vertical)
    paint::draw->fillRect(SDL_Rect{dragPosition, y(), w(), h()});
  else
    paint::draw->fillRect(SDL_Rect{x(), dragPosition, w(), h()});
}

}  // namespace gui
