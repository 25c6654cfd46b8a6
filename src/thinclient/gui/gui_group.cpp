#include "gui_group.h"

#include <algorithm>
#include <vector>

#include "gui_system.h"
#include "adt/adt_hooks.h"

namespace gui {

const int WidgetDeafultSizes::_w[11] = {0, 10, 15, 15, 18, 120, 100, 120, 640, 320, 640};
const int WidgetDeafultSizes::_h[11] = {0, 10, 15, 17, 18, 20, 26, 30, 40, 240, 480};

Spacer::Spacer(int size) : Widget<Fl_Widget>(nullptr, wsNone) { resize(x(), y(), size, size); }

FormControlHooks& formControlHooks() {
  static FormControlHooks hooks;
  static const adt::HookRegistrar registrar(hooks, "gui::FormControlHooks");
  return hooks;
}

bool globalDrawLayoutLines = false;

Group::Group(Fl_Group* parent, WidgetSize size) : Widget<Fl_Group>(nullptr, size) {
  if (parent) parent->add(*this);
  widgetAlign(waNone);
  align(0);
  Fl_Group::current(nullptr);
  box(FL_NO_BOX);
}

Group::~Group() {
  if (_relayoutScheduled) Fl::remove_timeout(nullptr, this);
  delete _layout;
  _layout = nullptr;
}

Group& Group::operator<<(Fl_Widget* w) {
  add(*w);
  if (_layout) w->set_flags(LAYOUT_MANAGED);
  return *this;
}

void Group::setLayout(Layout* layout) {
  if (layout != _layout) {
    Layout* old = _layout;
    _layout = layout;
    delete old;
  }
  relayout();
}

void Group::removeAll() {
  for (int n = children(); n > 0;) {
    remove(0);
    if (children() >= n) break;
    n = children();
  }
}

void Group::margins_rect(Fl_Widget* w, int& left, int& top, int& right, int& bottom) {
  if (!w || !formControlHooks().margins) return;
  int l, t, r, b;
  if (formControlHooks().margins(w, l, t, r, b)) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
}

void Group::initChildAnchors() const {
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (Alignable* a = dynamic_cast<Alignable*>(c))
      if ((c->all_flags() & anMask) == 0) a->widgetAnchors(anLeft | anTop);
    if (c->initial_width() <= 0) c->initial_width((short)c->w());
    if (c->initial_height() <= 0) c->initial_height((short)c->h());
  }
}

int Group::navigation(int key) { return _navigationDisabled ? 0 : Fl_Group::navigation(key); }

int Group::client_dx() const { return Widget<Fl_Group>::client_dx() + (_layout ? _layout->_marginLeft : 0); }
int Group::client_dy() const { return Widget<Fl_Group>::client_dy() + (_layout ? _layout->_marginTop : 0); }
int Group::client_dw() const {
  return Widget<Fl_Group>::client_dw() + (_layout ? _layout->_marginLeft + _layout->_marginRight : 0);
}
int Group::client_dh() const {
  return Widget<Fl_Group>::client_dh() + (_layout ? _layout->_marginTop + _layout->_marginBottom : 0);
}

void Group::resizable_rect(int& x, int& y, int& w, int& h, int& minW, int& minH) {
  if (layout_flags()) layout();
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible() || widgetAlignOf(c) != waClient) continue;
    x = c->x();
    y = c->y();
    w = c->w();
    h = c->h();
    int maxW, maxH;
    c->get_size_constraints(minW, maxW, minH, maxH);
    return;
  }
  x = this->x();
  y = this->y();
  w = this->w();
  h = this->h();
  minW = minH = 0;
}

void Group::get_size_constraints(int& minW, int& maxW, int& minH, int& maxH) {
  Fl_Widget::get_size_constraints(minW, maxW, minH, maxH);
  int sw = 0, sMaxW = 0, sh = 0;
  const bool selfClient = widgetAlign() == waClient;
  for (int i = 0; i < children(); i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    unsigned a = widgetAlignOf(c);
    if ((a == waNone || a == 0xE0000000u) && widgetAnchorsOf(c) == anFixed) continue;
    int cminW, cmaxW, cminH, cmaxH;
    c->get_size_constraints(cminW, cmaxW, cminH, cmaxH);
    if (selfClient || a == waClient) {
      if (cminW > 0) sw += cminW;
      if (cmaxW > 0) sMaxW += cmaxW;
      if (cminH > 0) sh += cminH;
    } else if (a == waTop || a == waBottom) {
      sh += c->h();
      sw = std::max(sw, cminW);
    } else if (a == waLeft || a == waRight) {
      sw += c->w();
      sh = std::max(sh, cminH);
    }
  }
  minW = std::max(minW, sw);
  minH = std::max(minH, sh);
  if (maxW > sMaxW) maxW = sMaxW;
  if (maxW > 0 && maxW < minW) maxW = minW;
  if (maxH > 0 && maxH < minH) maxH = minH;
}

void Group::layout() {
  if (viewport_damage())
    layout_flags(layout_flags() | LAYOUT_W | LAYOUT_H);
  else if (!layout_flags())
    return;
  const unsigned char flags = layout_flags();
  Fl_Widget::layout();
  if (_layout) {
    if (flags & 0x9C) {
      if (_layout->layout(this)) {
        free_sizes();
        _relayoutScheduled = true;
        Fl::repeat_timeout(0, widgetTimeout<Group, &Group::need_relayout>, this);
      }
    }
  } else if (flags & 0x8C) {
    doFixedLayout();
    free_sizes();
  } else if (flags & LAYOUT_CHILD) {
    for (int i = 0; i < children(); i++) {
      Fl_Widget* c = child(i);
      if (c->visible() && c->layout_flags()) c->layout();
    }
  }
  Fl_Widget::layout();
}

namespace {

struct Margins {
  int l = 0, t = 0, r = 0, b = 0;
};

Margins marginsOf(Fl_Widget* w) {
  Margins m;
  Group::margins_rect(w, m.l, m.t, m.r, m.b);
  return m;
}

bool isUnaligned(unsigned a) { return a == waNone || a == 0xE0000000u; }

// Inserted at the lower bound of its key, so a later child with an equal key
// comes before an earlier one.
void insertSorted(std::vector<Fl_Widget*>& list, Fl_Widget* w, int side) {
  short key = w->layout_value(side);
  auto it = list.begin();
  while (it != list.end() && (*it)->layout_value(side) < key) ++it;
  list.insert(it, w);
}

}  // namespace

bool Group::doFixedLayout() {
  const int n = children();
  int i = 0;
  for (; i < n; i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    if (isUnaligned(widgetAlignOf(c)) && widgetAnchorsOf(c) == anFixed) {
      c->layout();
      continue;
    }
    break;
  }
  if (i >= n) return false;
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  const int R = cx + cw, B = cy + ch;
  // Edge offsets: 0 left, 1 top, 2 right, 3 bottom.
  std::vector<Fl_Widget*> tops, bottoms, lefts, rights, clients;
  for (; i < n; i++) {
    Fl_Widget* c = child(i);
    if (!c->visible()) continue;
    unsigned a = widgetAlignOf(c);
    switch (a) {
      case waTop: insertSorted(tops, c, 1); break;
      case waBottom: insertSorted(bottoms, c, 3); break;
      case waLeft: insertSorted(lefts, c, 0); break;
      case waRight: insertSorted(rights, c, 2); break;
      case waClient: clients.push_back(c); break;
      case waCenter:
        c->resize(cx + (cw - c->w()) / 2, cy + (ch - c->h()) / 2, c->w(), c->h());
        c->layout();
        break;
      default: {
        unsigned an = widgetAnchorsOf(c);
        if (an == anFixed) {
          c->layout();
          break;
        }
        int x = c->x(), y = c->y(), w = c->w(), h = c->h();
        if (an & anRight) {
          int e = R - c->layout_value(2);
          if (an & anLeft)
            w = std::max(0, e - x);
          else
            x = e - w;
        }
        if (an & anBottom) {
          int e = B - c->layout_value(3);
          if (an & anTop)
            h = std::max(0, e - y);
          else
            y = e - h;
        }
        c->resize(x, y, w, h);
        c->layout();
        break;
      }
    }
  }
  for (Fl_Widget* c : tops) {
    Margins m = marginsOf(c);
    c->resize(cx + m.l, cy + m.t, cw - m.l - m.r, c->h());
    c->layout();
    int d = m.t + c->h() + m.b;
    cy += d;
    ch -= d;
  }
  for (Fl_Widget* c : bottoms) {
    Margins m = marginsOf(c);
    c->resize(cx + m.l, cy + ch - c->h() - m.b, cw - m.l - m.r, c->h());
    c->layout();
    ch -= m.t + c->h() + m.b;
  }
  for (Fl_Widget* c : lefts) {
    Margins m = marginsOf(c);
    c->resize(cx + m.l, cy + m.t, c->w(), ch - m.t - m.b);
    c->layout();
    int d = m.l + c->w() + m.r;
    cx += d;
    cw -= d;
  }
  for (Fl_Widget* c : rights) {
    Margins m = marginsOf(c);
    c->resize(cx + cw - c->w() - m.r, cy + m.t, c->w(), ch - m.t - m.b);
    c->layout();
    cw -= m.l + c->w() + m.r;
  }
  for (Fl_Widget* c : clients) {
    Margins m = marginsOf(c);
    c->resize(cx + m.l, cy + m.t, cw - m.l - m.r, ch - m.t - m.b);
    c->layout();
  }
  return true;
}

void Group::draw() {
  Fl_Group::draw();
  if (globalDrawLayoutLines && _layout) _layout->draw(this);
}

bool isFixedLayoutParent(Fl_Widget* w) {
  Fl_Group* p = w ? w->parent() : nullptr;
  if (!p) return true;
  LayoutContainer* lc = dynamic_cast<LayoutContainer*>(p);
  return !lc || lc->layoutType() == 0;
}

}  // namespace gui
