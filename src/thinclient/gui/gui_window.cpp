#include "gui_window.h"

#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "core/Constants.h"
#include "font_manager.h"
#include "gui_decor.h"
#include "gui_menu.h"
#include "fltk/sdl_input.h"
#include "gui_painter.h"
#include "gui_system.h"

namespace gui {

int Window::windowBorderW = 10;
int Window::floatingBorderW = 5;

namespace {
using WF = WindowFlags;
using WS = WindowState;

Window* windowOf(Fl_Widget* w) { return w ? dynamic_cast<Window*>(w->parent()) : nullptr; }

bool batchMode() { return hooks().batchMode && hooks().batchMode(); }
}  // namespace

Window::Window(const adt::LongString& cap, unsigned flags)
    : Group(nullptr, wsWindow), windowFlags(flags), caption(cap) {
  borderWidth = (flags & WF::floating) ? floatingBorderW : windowBorderW;
  captionHeight = (flags & WF::noCaption) ? 0 : (flags & WF::floating) ? 26 : 30;
  clear_visible();
  type(0xA0);
  box((Fl_Boxtype)63);
  align(5);
  // Without any registered font (before start-up) the label font stays.
  if ((flags & WF::floating) && fontCache.count() > 0) labelfont(get_font(labelfont(), labelsize(), 1));
  closeBtn.tooltip(core::getString(core::S_CLOSE_TEXT).c_str());
  maximizeBtn.tooltip("Раскрыть");
  collapseBtn.tooltip("Свернуть");
  dockBtn.tooltip("Расположение");
  closeBtn.callback(closeCallback);
  maximizeBtn.callback(maximizeCallback);
  collapseBtn.callback(collapseCallback);
  dockBtn.callback(dockCallback);
  BarButton* order[4] = {&dockBtn, &collapseBtn, &maximizeBtn, &closeBtn};
  unsigned shown[4] = {WF::dockButton, WF::collapseButton, WF::maximizeButton, WF::closeButton};
  for (int i = 0; i < 4; i++) {
    if (!(flags & shown[i])) order[i]->clear_visible();
    add(*order[i]);
  }
}

Window::~Window() {
  Fl::remove_timeout(batchCancel, this);
  hideWindow(false);
  modality.clearModal();
  savedFocus = nullptr;
  // The buttons are members: take them out before the group deletes children.
  remove(closeBtn);
  remove(maximizeBtn);
  remove(collapseBtn);
  remove(dockBtn);
}

// ---- showing and ending

void Window::showModal(core::CallbackReceiver* receiver, void (*callback)(core::Signal&), Fl_Group* parent) {
  savedFocus = Fl::focus();
  result = 0;
  if (callback) resultSignal.attach(receiver, callback);
  ownerModal = modal_window();
  modality.setModal(this);
  stateFlags |= WS::modal;
  show(parent);
}

void Window::showPopup(core::CallbackReceiver* receiver, void (*callback)(core::Signal&), Fl_Group* parent) {
  showWithMode(WS::popup, receiver, callback, parent);
}

void Window::showWithMode(unsigned mode, core::CallbackReceiver* receiver, void (*callback)(core::Signal&),
                          Fl_Group* parent) {
  result = 0;
  if (callback) resultSignal.attach(receiver, callback);
  ownerModal = modal_window();
  modality.setModal(this);
  stateFlags |= mode;
  show(parent);
}

void Window::show(Fl_Group* parent) {
  if (!parent) parent = Fl::first_window();
  if (parent) parent->add(*this);
  show();
  damage_viewport();
}

void Window::show() {
  if (stateFlags & WS::modal) {
    int minW, maxW, minH, maxH;
    get_size_constraints(minW, maxW, minH, maxH);
    if (minW < MIN_MODAL_WINDOW_WIDTH || minH < MIN_MODAL_WINDOW_HEIGHT) {
      min_width((short)std::max(minW, MIN_MODAL_WINDOW_WIDTH));
      min_height((short)std::max(minH, MIN_MODAL_WINDOW_HEIGHT));
      max_width((short)maxW);
      max_height((short)maxH);
    }
  }
  Fl_Group::show();
  damage_viewport();
  if (batchMode() && isModalOrPopup()) Fl::add_timeout(0, batchCancel, this);
}

void Window::hideWindow(bool askCanHide) {
  if (askCanHide && !canHide()) {
    ownerModal = nullptr;
    damage_viewport();
    return;
  }
  Fl_Group::hide();
  modality.clearModal();
  stateFlags &= ~(WS::modal | WS::popup);
  Fl_Window* app = Fl::first_window();
  if (contains(Fl::focus())) {
    if (app) app->cursor(FL_CURSOR_DEFAULT);
    cursorShape = FL_CURSOR_DEFAULT;
    Fl::focus(nullptr);
  } else if (contains(Fl::belowmouse())) {
    if (app) app->cursor(FL_CURSOR_DEFAULT);
  }
  ownerModal = nullptr;
  damage_viewport();
}

void Window::hide() { hideWindow(true); }

void Window::endWith(int r) {
  hide();
  if (Fl_Widget* f = savedFocus.value()) f->take_focus();
  if (resultSignal.isArmed()) {
    resultSignal.attach(resultSignal.receiver(), resultSignal.callback(), r);
    resultSignal.call(this);
  }
}

void Window::modalResult(int r) {
  result = r;
  if (r == 0 || modal_window() != this) return;
  endWith(r);
}

void modalResultCallback(Fl_Widget*, long r) {
  Window* w = modal_window();
  if (!w) return;
  w->result = (int)r;
  if (r != 0) w->modalResult((int)r);
}

void Window::batchCancel(void* data) {
  Window* w = static_cast<Window*>(data);
  if (!w) return;
  if (modal_window() != w) {
    Fl::repeat_timeout(0, batchCancel, w);
    return;
  }
  w->result = 2;
  w->endWith(2);
}

// ---- placement

bool Window::placeRule(int x, int y, int w, int h) {
  const int vw = viewport_w(), vh = viewport_h();
  const int B = borderWidth, CH = captionHeight;
  const bool contained = (windowFlags & WF::keepInside) && !(stateFlags & WS::dragging);
  if (!contained) {
    if (CH > std::min(w, h)) return false;
    if (x < -B && x + w < CH)
      x = CH - w;
    else if (x >= -B)
      x = std::min(x, vw - CH);
    if (y < 0 && y + h < CH)
      y = CH - h;
    else if (y >= 0)
      y = std::min(y, vh + B - CH - 21);
  } else {
    x = x < -B ? 0 : std::min(x, vw - w);
    y = y < 0 ? 0 : std::min(y, vh + B - h - 21);
    x = std::max(x, -B);
    y = std::max(y, 0);
  }
  if (x == this->x() && y == this->y() && w == this->w() && h == this->h()) return false;
  resize(x, y, w, h);
  return true;
}

bool Window::placeNextToOpener(int w, int h) {
  const int L = openerRect[0], T = openerRect[1], R = openerRect[2], Bo = openerRect[3];
  const int B = borderWidth, vw = viewport_w(), vh = viewport_h();
  if (!openerNonEmpty() && L >= 0 && T >= 0) {
    int y = T - B + 1;
    int x = (windowFlags & WF::rightAnchored) ? R - w + B - 2 : L - B + 1;
    return placeRule(x, y, w, h);
  }
  int y;
  if (stateFlags & WS::popupSideBySpace) {
    if (vh - Bo - 11 > (vh - 11) / 3) {
      y = Bo - B + 1;
      windowFlags &= ~WF::openedAbove;
    } else {
      y = T - h + B - 2;
      windowFlags |= WF::openedAbove;
    }
  } else if (Bo < vh - h) {
    y = Bo - B + 1;
    windowFlags &= ~WF::openedAbove;
  } else if (T - h > 0) {
    y = T - h + B - 2;
    windowFlags |= WF::openedAbove;
  } else {
    return placeRule(L, T, w, h);
  }
  int x;
  if (windowFlags & WF::rightAnchored) {
    x = R - w + B - 2;
    if (windowFlags & WF::keepInside) return placeRule(x, y, w, h);
    if (R - L + client_dw() >= w) return placeRule(L, y, w, h);
  } else {
    x = L - B + 1;
    if (windowFlags & WF::keepInside) return placeRule(x, y, w, h);
    if (L >= vw - w) return placeRule(L, y, w, h);
  }
  if (x == this->x() && y == this->y() && w == this->w() && h == this->h()) return false;
  resize(x, y, w, h);
  return true;
}

bool Window::updateSize(int x, int y, int w, int h) {
  const bool popupWay = ((stateFlags & WS::popup) || (windowFlags & WF::openerAnchored)) &&
                        !(stateFlags & WS::userPlaced) && openerValid();
  if (popupWay) return placeNextToOpener(w, h);
  return placeRule(x, y, w, h);
}

bool Window::updateMobileWindowSize(int& x, int& y, int& w, int& h) {
  const int vw = viewport_w(), L = viewport_h() + borderWidth - 21;
  int ox = x, oy = y, ow = w, oh = h;
  w = std::min(w, vw);
  if (x + w > vw) x = vw - w;
  x = std::max(x, 0);
  if (h > L) {
    y = 0;
    h = L;
  } else {
    if (y + h > L) y = L - h;
    y = std::max(y, 0);
  }
  return ox != x || oy != y || ow != w || oh != h;
}

void Window::updateMobile() {
  if (stateFlags & (WS::userPlaced | WS::placed)) return;
  int X = x(), Y = y(), W = w(), H = h();
  if (updateMobileWindowSize(X, Y, W, H)) {
    resize(X, Y, W, H);
    relayout(0x80);
  }
}

void Window::set_calc_size() {
  const bool ow = resizeableOnlyW(), oh = resizeableOnlyH();
  if (ow && oh) return;
  int W = w(), H = h();
  calc_size(W, H);
  if (ow) H = h();
  if (oh) W = w();
  resize(x(), y(), W, H);
}

void Window::layout() {
  if (fl_mobile) updateMobile();
  const bool vpDamage = viewport_damage();
  if (vpDamage && !(stateFlags & WS::dragging) && !(stateFlags & WS::userPlaced)) stateFlags &= ~WS::placed;
  const unsigned char flags = layout_flags();
  if ((flags & 0x83) || vpDamage) updateSize(x(), y(), w(), h());
  if ((windowFlags & WF::sizeToContent) && !(stateFlags & WS::contentSizeApplied)) {
    stateFlags |= WS::contentSizeApplied;
    set_calc_size();
    if (fl_mobile) updateMobile();
    updateSize(x(), y(), w(), h());
    stateFlags |= WS::contentFitted;
  }
  if ((layout_flags() & 0x8C) || vpDamage) placeTitleButtons();
  Group::layout();
  if ((windowFlags & WF::sizeToContent) && !(stateFlags & WS::contentFitted)) {
    const int ox = x() + client_dx(), oy = y() + client_dy();
    int cw = 0, ch = 0;
    for (int i = 0; i < children(); i++) {
      Fl_Widget* c = child(i);
      if (c == &closeBtn || c == &maximizeBtn || c == &collapseBtn || c == &dockBtn) continue;
      cw = std::max(cw, c->x() + c->w() - ox);
      ch = std::max(ch, c->y() + c->h() - oy);
    }
    if (cw + client_dw() != w() && ch + client_dh() != h()) updateSize(x(), y(), cw + client_dw(), ch + client_dh());
    stateFlags |= WS::contentFitted;
  }
  if (!(stateFlags & WS::placed)) {
    const bool anchoredPopup = (stateFlags & WS::popup) && openerNonEmpty();
    if ((windowFlags & WF::centered) && !anchoredPopup) {
      int X = (viewport_w() - w()) / 2, Y = (viewport_h() - h()) / 3;
      if (Y <= -borderWidth) Y = 1 - borderWidth;
      if (X != x() || Y != y()) {
        resize(X, Y, w(), h());
        if (fl_mobile) updateMobile();
      }
    }
    stateFlags |= WS::placed;
  }
  updateCaptionRect();
  clear_layout_flags();
}

// ---- frame geometry

int Window::borderDX() const { return (resizeableOnlyW() || resizeableOnlyH()) ? 0 : borderWidth; }
int Window::borderDY() const { return borderDX(); }
int Window::borderDR() const { return resizeableOnlyH() ? 0 : borderWidth; }
int Window::borderDB() const { return resizeableOnlyW() ? 0 : borderWidth; }

int Window::cornerInset() const {
  const int R = windowStyle().cornerRadius;
  return captionHeight > 0 ? std::min(captionHeight, R) : R;
}

int Window::client_dx() const { return borderDX() + hMargin() + windowStyle().marginX + cornerInset(); }
int Window::client_dy() const { return captionHeight + borderDY() + vMargin() + windowStyle().marginY; }
int Window::client_dw() const {
  return borderDW() + 2 * hMargin() + 2 * (windowStyle().marginWidth + cornerInset());
}
int Window::client_dh() const { return captionHeight + borderDH() + 2 * vMargin() + 2 * windowStyle().marginHeight; }

void Window::updateCaptionRect() {
  captionRect[0] = x() + borderDX();
  captionRect[1] = y() + borderDY();
  captionRect[3] = captionRect[1] + captionHeight;
  int right = captionRect[0] + w() - borderDW();
  unsigned flags[4] = {WF::closeButton, WF::maximizeButton, WF::collapseButton, WF::dockButton};
  for (unsigned f : flags)
    if (windowFlags & f) right -= captionHeight;
  if (windowFlags & WF::customButtons) right -= captionHeight * customButtonCount;
  captionRect[2] = right;
}

void Window::repositionRect(int& X, int& Y, int& W, int& H) {
  updateCaptionRect();
  X = captionRect[0];
  Y = captionRect[1];
  W = captionRect[2] - captionRect[0];
  H = captionRect[3] - captionRect[1];
}

void Window::placeTitleButtons() {
  const int top = y() + borderDY(), S = captionHeight - 2;
  int right = x() + w() - S - borderWidth;
  const Docking ds = dockState();
  const int R = windowStyle().cornerRadius;
  if (ds == 0 || ds == 1 || ds == 4 || ds == 8) {
    right -= R / 2;
    if (R > S) right -= 6;
  }
  BarButton* order[4] = {&closeBtn, &maximizeBtn, &collapseBtn, &dockBtn};
  unsigned flags[4] = {WF::closeButton, WF::maximizeButton, WF::collapseButton, WF::dockButton};
  for (int i = 0; i < 4; i++) {
    if (!(windowFlags & flags[i])) continue;
    order[i]->resize(right, top, S, S);
    right -= captionHeight - 1;
  }
  if ((windowFlags & WF::customButtons) && customButtonCount) layoutCustomButtons(right, top, S);
}

void Window::resizeableOnlyW(bool on) {
  uint32_t before = stateFlags;
  stateFlags = on ? stateFlags | WS::resizeableOnlyW : stateFlags & ~WS::resizeableOnlyW;
  if (before != stateFlags) relayout(15);
}

void Window::resizeableOnlyH(bool on) {
  uint32_t before = stateFlags;
  stateFlags = on ? stateFlags | WS::resizeableOnlyH : stateFlags & ~WS::resizeableOnlyH;
  if (before != stateFlags) relayout(15);
}

void Window::resetReposition() {
  if ((stateFlags & WS::dragMode) != 1) return;
  dragOffset = {x() - Fl::event_x(), y() - Fl::event_y()};
  pressSize = {w(), h()};
}

void Window::recalcSizes() {
  stateFlags &= ~(WS::contentSizeApplied | WS::contentFitted);
  relayout(0x8C);
}

void Window::cursor(Fl_Cursor c) {
  if (Fl_Window* app = Fl::first_window()) app->cursor(c);
  cursorShape = c;
}

void Window::updateCursor(Fl_Cursor c) {
  if (c != cursorShape) cursor(c);
}

void Window::style(adt::SharedPtr<WindowStyle> s) {
  const WindowStyle& eff = s ? *s : WindowStyle::defaultStyleRef();
  if (!caption.IsEmpty() && captionHeight < eff.cornerRadius) {
    WindowStyle* copy = new WindowStyle(eff);
    copy->copied = true;
    copy->cornerRadius = captionHeight;
    s = adt::SharedPtr<WindowStyle>(copy);
  }
  _style = s;
}

// ---- maximise, collapse, close, docking

void Window::doMaximize(bool&) {
  restoreRect[0] = x(), restoreRect[1] = y(), restoreRect[2] = w(), restoreRect[3] = h();
  resize(0, 0, viewport_w(), viewport_h() - 20);
}

void Window::doRestore(bool& done) {
  if (fl_mobile) {
    const int vw = viewport_w(), L = viewport_h() + borderWidth - 21;
    restoreRect[2] = std::min(restoreRect[2], vw);
    if (restoreRect[0] + restoreRect[2] > vw) restoreRect[0] = vw - restoreRect[2];
    restoreRect[0] = std::max(restoreRect[0], 0);
    restoreRect[3] = std::min(restoreRect[3], L);
    if (restoreRect[1] + restoreRect[3] > L) restoreRect[1] = L - restoreRect[3];
    restoreRect[1] = std::max(restoreRect[1], 0);
  }
  resize(restoreRect[0], restoreRect[1], restoreRect[2], restoreRect[3]);
  done = true;
}

void Window::setMaximizeState() {
  stateFlags |= WS::maximized | WS::userPlaced | WS::placed;
  maximizeBtn.style = 1;
}

void Window::setRestoreState() {
  maximizeBtn.style = 2;
  stateFlags &= ~WS::maximized;
  stateFlags |= WS::userPlaced | WS::placed;
}

void Window::maximizeCallback(Fl_Widget* b, void*) {
  Window* w = windowOf(b);
  if (!w) return;
  w->stateFlags |= WS::userPlaced | WS::placed;
  bool done = true;
  if (!(w->stateFlags & WS::maximized)) {
    w->doMaximize(done);
    if (done) {
      w->stateFlags |= WS::maximized;
      w->maximizeBtn.style = 1;
    }
  } else {
    w->doRestore(done);
    if (!done) return;
    w->maximizeBtn.style = 2;
    w->stateFlags &= ~WS::maximized;
  }
}

void Window::collapseCallback(Fl_Widget* b, void*) {
  Window* w = windowOf(b);
  if (!w) return;
  w->stateFlags |= WS::userPlaced | WS::placed;
  if (w->stateFlags & WS::collapsed) {
    w->resize(w->x(), w->y(), w->restoreRect[2], w->restoreRect[3]);
    w->stateFlags &= ~WS::collapsed;
  } else {
    w->restoreRect[2] = w->w();
    w->restoreRect[3] = w->h();
    w->resize(w->x(), w->y(), w->w(), w->captionHeight + 2 * w->borderWidth);
    w->stateFlags |= WS::collapsed;
  }
}

void Window::closeCallback(Fl_Widget* b, void*) {
  Window* w = windowOf(b);
  if (!w) {
    if (b && b->parent()) b->parent()->hide();
    return;
  }
  if (w->isModalOrPopup()) {
    w->modalResult(2);
    return;
  }
  const bool connected = w->closeSignal.isArmed();
  w->hide();
  if (connected) w->closeSignal.call(w);
}

MenuItem* Window::dockMenuItems() {
  // Ten items and the zero item that ends them.
  static MenuItem items[11];
  return items;
}

void Window::buildDockMenu() {
  static const struct {
    const char* caption;
    Docking value;
  } entries[5] = {{"Слева", dkLeft}, {"Справа", dkRight}, {"Сверху", dkTop}, {"Снизу", dkBottom},
                  {"Плавающее", dkFloating}};
  MenuItem* items = dockMenuItems();
  for (int i = 0; i < 11; i++) items[i] = *MenuItem::null();
  const unsigned mask = dockable();
  const Docking state = dockState();
  int n = 0;
  for (const auto& e : entries) {
    if (!(mask & e.value)) continue;
    items[n].id = e.value;
    items[n].text = e.caption;
    if (state & e.value) items[n].flags = MenuItemFlag::Checked;
    n++;
  }
}

void Window::dockPickedCallback(core::Signal& s) {
  Window* w = dynamic_cast<Window*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (w && item) w->dockTo(item->id);
}

void Window::dockCallback(Fl_Widget* b, void*) {
  Window* w = windowOf(b);
  if (!w) return;
  w->buildDockMenu();
  if (!w->dockMenu) {
    w->dockMenu = new PopupMenu(dockMenuItems());
    w->dockMenu->afterPopupSignal.attach(w, dockPickedCallback);
  }
  w->dockMenu->popupAt(w->dockBtn.x(), w->dockBtn.y(), w->dockBtn.w(), w->dockBtn.h(), dockMenuItems());
}

// ---- events

bool Window::updateResizeState(bool pushed) {
  stateFlags &= ~WS::dragMode;
  const int mx = Fl::event_x(), my = Fl::event_y();
  const int X = x(), Y = y(), W = w(), H = h(), B = borderWidth;
  if (windowFlags & WF::resizable) {
    enum { TL, TR, TOP, BL, BR, LEFT, BOTTOM, RIGHT };
    static const int modes[8] = {6, 7, 4, 8, 9, 2, 5, 3};
    static const Fl_Cursor cursors[8] = {(Fl_Cursor)80, (Fl_Cursor)81, (Fl_Cursor)70, (Fl_Cursor)81,
                                         (Fl_Cursor)80, (Fl_Cursor)36, (Fl_Cursor)9,  (Fl_Cursor)49};
    int order[8];
    int n = 0;
    const bool onlyW = resizeableOnlyW(), onlyH = resizeableOnlyH();
    if (!(stateFlags & WS::popup)) {
      if (!onlyW && !onlyH) {
        for (int z : {TL, TR, TOP, BL, BR, LEFT, BOTTOM, RIGHT}) order[n++] = z;
      } else if (onlyH && !onlyW) {
        order[n++] = BOTTOM;
      } else if (onlyW && !onlyH) {
        order[n++] = RIGHT;
      }
    } else {
      const bool below = Y >= openerRect[1];
      const bool restricted = onlyW || onlyH;
      auto add = [&](int z) {
        if (restricted && (z == TL || z == TR || z == BL || z == BR || z == LEFT || z == TOP)) return;
        if (onlyW && z == BOTTOM) return;
        if (onlyH && z == RIGHT) return;
        order[n++] = z;
      };
      if (!(windowFlags & WF::rightAnchored)) {
        if (below)
          add(BR), add(BOTTOM), add(RIGHT);
        else
          add(TR), add(TOP), add(RIGHT);
      } else if (below) {
        add(BL), add(LEFT), add(BOTTOM);
      } else {
        add(TL), add(TOP), add(LEFT);
      }
    }
    for (int i = 0; i < n; i++) {
      NoneClient z;
      switch (order[i]) {
        case TL: z.northWestRect(X, Y, W, H, B); break;
        case TR: z.northEastRect(X, Y, W, H, B); break;
        case TOP: z.northRect(X, Y, W, H, B); break;
        case BL: z.southWestRect(X, Y, W, H, B); break;
        case BR: z.southEastRect(X, Y, W, H, B); break;
        case LEFT: z.westRect(X, Y, W, H, B); break;
        case BOTTOM: z.southRect(X, Y, W, H, B); break;
        case RIGHT: z.eastRect(X, Y, W, H, B); break;
      }
      if (z.contains(mx, my)) {
        stateFlags |= modes[order[i]];
        updateCursor(cursors[order[i]]);
        return true;
      }
    }
  }
  if (pushed && (!(stateFlags & WS::popup) || (stateFlags & WS::movablePopup)) && mx >= captionRect[0] &&
      mx < captionRect[2] && my >= captionRect[1] && my < captionRect[3]) {
    if (cursorShape != FL_CURSOR_DEFAULT) cursor(FL_CURSOR_DEFAULT);
    stateFlags |= 1;
    return true;
  }
  if (cursorShape != FL_CURSOR_DEFAULT) cursor(FL_CURSOR_DEFAULT);
  return false;
}

int Window::handle(int event) {
  if (!visible()) return event == FL_HIDE ? Fl_Group::handle(event) : 0;
  const int previous = lastEvent;
  lastEvent = event;
  const int mx = Fl::event_x(), my = Fl::event_y();
  const bool inside = mx >= x() && mx < x() + w() && my >= y() && my < y() + h();
  switch (event) {
    case FL_KEYDOWN:
    case FL_SHORTCUT:
      if ((stateFlags & WS::popup) && Fl::event_key() == FL_Escape) {
        modalResult(2);
        return 1;
      }
      if (isModalOrPopup() && Fl::event_key() == 0xEF26 && contains(Fl::focus())) {
        modalResult(2);
        return 1;
      }
      return Fl_Group::handle(event);
    case FL_PUSH: {
      if ((stateFlags & WS::popup) && !inside) {
        if (int r = Fl_Group::handle(event)) return r;
        stateFlags |= WS::closedByOutsideClick;
        modalResult(2);
        if (openerNonEmpty() && mx >= openerRect[0] && mx <= openerRect[2] && my >= openerRect[1] &&
            my <= openerRect[3])
          return 1;
        return (stateFlags & WS::consumeClosingClick) ? 1 : 0;
      }
      if (!isModalOrPopup() && (!ownerModal || ownerModal == modal_window())) {
        Docking ds = dockState();
        if ((ds == 0 || ds == 1) && parent()) parent()->insert(*this, parent()->children());
      }
      if (updateResizeState(true)) {
        dragOffset = {x() - mx, y() - my};
        pressSize = {w(), h()};
        if ((stateFlags & WS::dragMode) == 1) {
          if (Fl::event_clicks() && handleCaptionDoubleClick())
            stateFlags &= ~WS::dragMode;
          else
            waitDoubleClick();
        }
        return 1;
      }
      int r = Fl_Group::handle(event);
      return r || inside ? 1 : 0;
    }
    case FL_MOVE: {
      int r = Fl_Group::handle(event);
      bool hit = updateResizeState(false);
      if (!hit) {
        const bool onCaption =
            mx >= captionRect[0] && mx < captionRect[2] && my >= captionRect[1] && my < captionRect[3];
        if ((stateFlags & WS::captionTruncated) && onCaption) {
          Fl_Tooltip::enter_area(this, captionRect[0], captionRect[1], captionRect[2] - captionRect[0],
                                 captionRect[3] - captionRect[1], caption.c_str(), captionRect[0] + 2,
                                 captionRect[1] + 2);
          stateFlags |= WS::captionTooltipShown;
        } else if (stateFlags & WS::captionTooltipShown) {
          Fl_Tooltip::exit(this);
          stateFlags &= ~WS::captionTooltipShown;
        }
      }
      return hit || r || inside ? 1 : 0;
    }
    case FL_DRAG: {
      stateFlags |= WS::dragging;
      const int mode = stateFlags & WS::dragMode;
      const int px = mx + dragOffset.x, py = my + dragOffset.y;
      if (mode == 1) {
        if (updatePosition(px, py)) {
          responsible_handle();
          stateFlags |= WS::placed;
        }
        return 1;
      }
      if (mode == 0) {
        stateFlags &= ~WS::dragging;
        Fl_Group::handle(event);
        return 1;
      }
      int X = x(), Y = y(), W = w(), H = h();
      const bool left = mode == 2 || mode == 6 || mode == 8, right = mode == 3 || mode == 7 || mode == 9;
      const bool top = mode == 4 || mode == 6 || mode == 7, bottom = mode == 5 || mode == 8 || mode == 9;
      if (left) {
        int nx = px;
        W = X + W - nx;
        X = nx;
      }
      if (right) W = pressSize.x + (px - x());
      if (top) {
        int ny = py;
        H = Y + H - ny;
        Y = ny;
      }
      if (bottom) H = pressSize.y + (py - y());
      stateFlags |= WS::userPlaced | WS::dragging;
      if (updateSize(X, Y, W, H)) stateFlags |= WS::placed;
      return 1;
    }
    case FL_RELEASE:
      if (previous == FL_DRAG) {
        dockTo(dkDragEnd);
        stateFlags &= ~WS::dragging;
      }
      if (stateFlags & WS::dragMode) {
        if (cursorShape != FL_CURSOR_DEFAULT) cursor(FL_CURSOR_DEFAULT);
        stateFlags &= ~WS::dragMode;
      } else {
        Fl_Group::handle(event);
      }
      return 1;
    case FL_ENTER: Fl_Group::handle(event); return 1;
    case FL_LEAVE:
      Fl_Group::handle(event);
      if (cursorShape != FL_CURSOR_DEFAULT) cursor(FL_CURSOR_DEFAULT);
      if ((stateFlags & WS::dragMode) != 1) stateFlags &= ~WS::dragMode;
      return 1;
    case FL_SHOW:
      stateFlags &= ~WS::closedByOutsideClick;
      if (ownerModal != modal_window()) ownerModal = modal_window();
      Fl_Group::handle(event);
      return 1;
    default: return Fl_Group::handle(event);
  }
}

// ---- drawing

void Window::draw() {
  if (highlightVisible)
    drawBox(SDL_Rect{highlightRect[0], highlightRect[1], highlightRect[2], highlightRect[3]},
            BorderRadius{false, 0, 0}, highlightColor, highlightColor, dcNone, deAll, 170, false);
  if (stateFlags & WS::drawInCurrentClip) {
    internal_draw();
  } else {
    fl_push_no_clip();
    internal_draw();
    fl_pop_clip();
  }
}

void Window::internal_draw() {
  const int L = borderDX(), T = borderDY(), Rb = borderDR(), Bb = borderDB();
  const int CH = captionHeight;
  const WindowStyle& s = windowStyle();
  const int R = s.cornerRadius;
  const bool isPopup = stateFlags & WS::popup;
  SDL_Rect header{x() + L - 1, y() + T - 1, w() - L - Rb + 2, CH};
  int bodyH = h() - T - Bb + 2 - std::abs(CH - 1);
  bodyH += (windowFlags & WF::floating) ? -2 : 2;
  const bool captionless = isPopup && CH == 0;
  if (captionless) bodyH = h() - T - Bb + 2;
  unsigned flags = windowFlags;
  if (!captionless && 2 * R >= bodyH) flags |= WindowStyle::ShortBody;
  if (isPopup) flags |= WindowStyle::PopupLook;
  if (isPopup && isInplacePopup()) flags |= WindowStyle::PopupLook | WindowStyle::InplacePopup;
  switch (dockState()) {
    case dkLeft: flags |= WindowStyle::DockedLeft; break;
    case dkRight: flags |= WindowStyle::DockedRight; break;
    case dkTop: flags |= WindowStyle::DockedTop; break;
    case dkBottom: flags |= WindowStyle::DockedBottom; break;
    default: break;
  }
  const bool shortBody = flags & WindowStyle::ShortBody;
  if (!(windowFlags & WF::floating) && shadow && w() > 0 && h() > 0)
    s.drawWindowEdgeShadow(SDL_Rect{x(), y(), w(), h()}, borderWidth);
  if (header.w > 0 && CH > 0) {
    SDL_Rect r = header;
    if (shortBody) r.h = CH + bodyH;
    s.drawWindowHeaderBox(r, flags);
  }
  if (!(windowFlags & WF::noCaption)) {
    int tx = x() + L + CH / 2;
    int tw = w() - L - Rb - CH / 2;
    unsigned bflags[4] = {WF::closeButton, WF::maximizeButton, WF::collapseButton, WF::dockButton};
    for (unsigned f : bflags)
      if (windowFlags & f) tw -= CH;
    if (windowFlags & WF::customButtons) tw -= CH * customButtonCount;
    if (captionImage > 0) {
      decor::image(captionImage, 0, x() + L + 8, header.y + (CH - 17) / 2, false, nullptr);
      tx += 16;
      tw -= 16;
    }
    if (tw > 0) {
      fl_color(FL_BLACK);
      fl_font(labelfont(), theme::formCaptionFontSize ? theme::formCaptionFontSize : labelsize());
      fl_push_clip(tx, header.y, tw, CH);
      fl_draw(caption.c_str(), tx, header.y, tw, CH, (Fl_Align)20);
      fl_pop_clip();
      if (fl_width(caption.c_str()) > captionRect[2] - captionRect[0])
        stateFlags |= WS::captionTruncated;
      else
        stateFlags &= ~WS::captionTruncated;
    }
  }
  if (header.w > 0 && ((isPopup && bodyH > 0) || 2 * R < bodyH)) {
    unsigned bf = flags;
    if (CH == 0) bf |= WindowStyle::PopupLook;
    s.drawWindowBodyBox(SDL_Rect{x() + L - 1, header.y + CH - 1, header.w, bodyH}, bf);
  }
  SDL_Rect clip = shortBody ? SDL_Rect{header.x, header.y, header.w, CH + bodyH}
                            : SDL_Rect{x() + L - 1, y() + T - 1, header.w, h() - T - Bb};
  fl_push_clip(clip.x, clip.y, clip.w, clip.h);
  if (canDrawChildren()) {
    for (int i = 0; i < children(); i++) {
      Fl_Widget& c = *child(i);
      if (!c.visible()) continue;
      if (c.type() >= 0xA0)
        c.draw();
      else
        draw_child(c);
    }
  }
  fl_pop_clip();
}

}  // namespace gui
