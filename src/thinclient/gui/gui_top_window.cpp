#include "gui_top_window.h"

#include "gui_dock.h"

namespace gui {

namespace {

bool shown(const Dock* d) { return d && d->visible(); }
bool within(int v, int a, int len) { return v >= a && v < a + len; }

}  // namespace

Docking TopWindow::defaultDocking(int x, int y, int areaTop, int clientX, int clientY, int clientW, int clientH,
                                  unsigned char allowed, Dock* top, Dock* right, Dock* left, Dock* bottom,
                                  int zone) {
  int X = clientX, Y = clientY, W = clientW, H = clientH;
  if (shown(right)) {
    if (within(x, right->x(), right->w()) && within(y, right->y(), right->h())) return dkRight;
    W -= right->w();
  }
  if (shown(bottom)) {
    if (within(x, bottom->x(), bottom->w()) && within(y, bottom->y(), bottom->h())) return dkBottom;
    H -= bottom->h();
  }
  if (shown(left)) {
    if (within(x, left->x(), left->w()) && within(y, left->y(), left->h())) return dkLeft;
    X += left->w();
    W -= left->w();
  }
  if (shown(top)) {
    if (within(x, top->x(), top->w()) && y >= areaTop && y < top->y() + top->h()) return dkTop;
    Y += top->h();
    H -= top->h();
  }
  if (!shown(right) && (allowed & dkRight) && W > 0 && clientW > 100 && x >= X + W - zone && x < X + W &&
      within(y, Y, H))
    return dkRight;
  if (!shown(bottom) && (allowed & dkBottom) && H > 0 && clientH > 100 && within(x, X, W) && y >= Y + H - zone &&
      y < Y + H)
    return dkBottom;
  if (!shown(left) && (allowed & dkLeft) && W > 0 && clientW > 100 && x >= X && x < X + zone && within(y, Y, H))
    return dkLeft;
  if (!shown(top) && (allowed & dkTop) && H > 0 && clientH > 100 && within(x, X, W) && y >= areaTop && y < Y + zone)
    return dkTop;
  return dkFloating;
}

Docking TopWindow::defaultDockingEx(const DockDragInfo& info, int areaTop, int clientX, int clientY, int clientW,
                                    int clientH, unsigned char allowed, Dock* top, Dock* right, Dock* left,
                                    Dock* bottom, int Z) {
  const int L = info.left, R = info.right, T = info.top, Bt = info.bottom;
  const int CX = (L + R) / 2, CY = (T + Bt) / 2;
  const int mx = info.x, my = info.y, sx = info.startX, sy = info.startY;
  const int cur = info.startDocking;
  const bool topShown = shown(top);
  const int topRef = topShown ? areaTop : clientY;
  const int topZone = topShown ? top->y() - areaTop + Z : Z;
  auto band = [&](int v, int s) { return v >= s - Z / 2 && v < s + Z; };
  // Keeping the docking the window had.
  if ((cur == dkLeft && shown(left)) || (cur == dkRight && shown(right))) {
    bool ok = (!topShown || T >= topRef + topZone) && (!shown(bottom) || Bt <= bottom->y());
    if (ok && band(mx, sx)) return cur;
  } else if ((cur == dkBottom && shown(bottom)) || (cur == dkTop && topShown)) {
    bool ok = (!shown(left) || L >= left->x() + left->w()) && (!shown(right) || R <= right->x());
    if (ok && band(my, sy)) return cur;
  }
  int X = clientX, Y = clientY, W = clientW, H = clientH;
  auto xExtent = [](const Dock* d, int v) { return within(v, d->x(), d->w()); };
  auto yExtent = [](const Dock* d, int v) { return within(v, d->y(), d->h()); };
  if (shown(right)) {
    if (topShown && xExtent(top, R) && T >= topRef && T < topRef + topZone) return dkTop;
    if (shown(bottom) && xExtent(bottom, R) && Bt >= bottom->y() + bottom->h() - Z && Bt < bottom->y() + bottom->h())
      return dkBottom;
    if (R >= right->x() + right->w() - Z && yExtent(right, CY)) return dkRight;
    W -= right->w();
  }
  if (shown(bottom)) {
    if (shown(left) && L >= left->x() && L < left->x() + Z && Bt - topRef >= 0 && Bt - topRef < left->h())
      return dkLeft;
    if (shown(right) && R >= right->x() + right->w() - Z && R < right->x() + right->w() && yExtent(right, Bt))
      return dkRight;
    if (xExtent(bottom, CX) && Bt >= bottom->y() + bottom->h() - Z) return dkBottom;
    H -= bottom->h();
  }
  if (shown(left)) {
    if (topShown && xExtent(top, L) && T >= topRef && T < topRef + topZone) return dkTop;
    if (shown(bottom) && xExtent(bottom, L) && Bt >= bottom->y() + bottom->h() - Z && Bt < bottom->y() + bottom->h())
      return dkBottom;
    if (L < left->x() + Z && yExtent(left, CY)) return dkLeft;
    X += left->w();
    W -= left->w();
  }
  if (topShown) {
    if (shown(left) && L >= left->x() && L < left->x() + Z && T - topRef >= 0 && T - topRef < left->h()) return dkLeft;
    if (shown(right) && R >= right->x() + right->w() - Z && R < right->x() + right->w() && yExtent(right, T))
      return dkRight;
    if (xExtent(top, CX) && T < top->y() + Z) return dkTop;
    Y += top->h();
    H -= top->h();
  }
  if (!shown(right) && (allowed & dkRight) && W > 0 && clientW > Z && R >= X + W - Z && within(CY, Y, H))
    return dkRight;
  if (!shown(bottom) && (allowed & dkBottom) && H > 0 && clientH > Z && within(CX, X, W) && Bt >= Y + H - Z)
    return dkBottom;
  if (!shown(left) && (allowed & dkLeft) && W > 0 && clientW > Z && L < X + Z && within(CY, Y, H)) return dkLeft;
  if (!topShown && (allowed & dkTop) && H > 0 && clientH > Z && within(CX, X, W) && T < Y + Z) return dkTop;
  return dkFloating;
}

OverFrame::~OverFrame() {}

void OverFrame::unregister() {
  if (!host) return;
  adt::SharedPtr<OverFrame> self(this);
  adt::SharedPtr<OverFrameHost> h = host;
  if (h->alive) h->unregisterOverFrame(self);
  host = nullptr;
}

OverFrameHost::~OverFrameHost() { frames.clear(); }

void OverFrameHost::registerOverFrame(adt::SharedPtr<OverFrame> f) {
  if (!f || f->host.get() == this) return;
  if (f->host) {
    adt::SharedPtr<OverFrameHost> other = f->host;
    if (other->alive) other->unregisterOverFrame(f);
    f->host = nullptr;
  }
  if (!alive) return;
  f->host = adt::SharedPtr<OverFrameHost>(this);
  frames.pushBack(f);
}

void OverFrameHost::unregisterOverFrame(adt::SharedPtr<OverFrame> f) {
  if (!alive) return;
  for (size_t i = 0; i < frames.count(); i++)
    if (frames[i].get() == f.get()) {
      frames.deleteAt(i);
      return;
    }
}

void OverFrameHost::draw() {
  for (size_t i = 0; i < frames.count(); i++) {
    adt::SharedPtr<OverFrame> f = frames[i];
    f->draw();
  }
}

void OverFrameHost::dispose() {
  alive = false;
  adt::Array<adt::SharedPtr<OverFrame>> gone;
  gone = std::move(frames);
  for (adt::SharedPtr<OverFrame>& f : gone) f->host = nullptr;
  gone.clear();
}

}  // namespace gui
