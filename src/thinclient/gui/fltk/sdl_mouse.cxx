// Pointer, buttons with the system's own double clicks, wheel, touch,
// long press and pinch.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <exception>

#include "fl_private.h"
#include "sdl_input.h"
#include "gui_system.h"
#include "sdl_seams.h"
#include "adt/adt_hooks.h"

namespace mouse {
int _state = 0;
int _popupState = 0;
int _popupStateTick = 0;
int _popupStateX = 0;
int _popupStateY = 0;
bool insideWindow = false;
uint32_t mouseTick = 0;
int _prevMouseX = -1;
int _prevMouseY = -1;
PinchState pinchState;
}  // namespace mouse

namespace {

bool _waitDoubleClick = false;
uint32_t clickTick = 0;
bool fingerEevent = false;
int fingerButton = 3;
int px = 0, py = 0, pmx = 0, pmy = 0;
int minDY = 0;

uint32_t sdlPointer(int* x, int* y) { return SDL_GetMouseState(x, y); }
uint32_t sdlGlobal(int* x, int* y) { return SDL_GetGlobalMouseState(x, y); }

constexpr uint32_t LEFT_MASK = 1, MIDDLE_MASK = 2, RIGHT_MASK = 4;

void toIdle() {
  mouse::_state = 0;
  _waitDoubleClick = false;
}

int fingerPos(float v, int size) { return (int)(v * size + 0.5f); }

// The double click itself: a push with one more click and its release.
void emitDoubleClick(Fl_Window* window, uint32_t tick, int x, int y, uint32_t mask) {
  if ((uint32_t)(tick - clickTick) <= 500) {
    mouse::handleMouseEvent(window, mouse::PUSH, 1, 2, mask, x, y, tick);
    mouse::handleMouseEvent(window, mouse::RELEASE, 1, 1, mask, x, y, frameTick);
  }
  toIdle();
}

// Left press as the double-click machine sees it; the push itself is
// delivered by the caller. Returns the handler's result code.
int leftPressState(uint32_t tick) {
  switch (mouse::_state) {
    case 2:
      if ((uint32_t)(tick - clickTick) <= 500) {
        mouse::_state = 3;
        return 1;
      }
      toIdle();
      return 2;
    default:
      if (_waitDoubleClick) {
        _waitDoubleClick = false;
        clickTick = tick;
        mouse::_state = 1;
      } else {
        mouse::_state = 0;
      }
      return 2;
  }
}

int leftReleaseState(uint32_t tick) {
  if (mouse::_state == 1) {
    if ((uint32_t)(tick - clickTick) <= 500) {
      mouse::_state = 2;
      return 1;
    }
  }
  toIdle();
  return 2;
}

}  // namespace

gui::PointerSeam& gui::pointerSeam() {
  static PointerSeam seam = {sdlPointer, sdlGlobal};
  static const adt::HookRegistrar registrar(seam, "gui::PointerSeam");
  return seam;
}

mouse::FingerEvent::FingerEvent() {
  FL_ASSERT(!fingerEevent);
  fingerEevent = true;
}

mouse::FingerEvent::~FingerEvent() noexcept(false) {
  if (!fingerEevent) {
    if (std::uncaught_exceptions() == 0) FL_ASSERT(fingerEevent);
    return;
  }
  fingerEevent = false;
}

int mouse::handleMouseEvent(Fl_Window* window, int kind, int button, int clicks, uint32_t buttons, int x, int y,
                            uint32_t tick) {
  mouseTick = tick;
  if (_popupState == 1) {
    int dx = abs(x - _popupStateX), dy = abs(y - _popupStateY);
    if (dx > 22 * fl_pixel_width || dy > 22 * fl_pixel_width ||
        (dx > 11 * fl_pixel_width && dy > 11 * fl_pixel_width))
      _popupState = 0;
  }
  dev2log(x, y);
  _prevMouseX = Fl::e_x;
  _prevMouseY = Fl::e_y;
  Fl::e_x = Fl::e_x_root = x;
  Fl::e_y = Fl::e_y_root = y;
  int state = Fl::e_state & 0xffffff;
  if (button) state |= FL_BUTTON(button);
  state |= (int)(buttons << 24);
  Fl::e_state = state;
  switch (kind) {
    case PUSH:
      px = pmx = x;
      py = pmy = y;
      Fl::e_clicks = clicks - 1;
      Fl::e_keysym = FL_Button + button;
      Fl::e_is_click = 1;
      fingerButton = 3;
      return Fl::handle(FL_PUSH, window);
    case RELEASE:
      fingerButton = 3;
      Fl::e_keysym = FL_Button + button;
      return Fl::handle(FL_RELEASE, window);
    case MOVE:
      if (x == pmx && y == pmy) return 1;
      pmx = x;
      pmy = y;
      if (abs(x - px) > 5 || abs(y - py) > 5) {
        Fl::e_is_click = 0;
        toIdle();
      }
      return Fl::handle(FL_MOVE, window);
    case CLICK: {
      if (!button) return 0;
      px = pmx = x;
      py = pmy = y;
      Fl::e_clicks = 0;
      Fl::e_keysym = FL_Button + button;
      Fl::e_is_click = 1;
      fingerButton = 3;
      if (!Fl::handle(FL_PUSH, window)) return 0;
      Fl::e_keysym = FL_Button + button;
      Fl::handle(FL_RELEASE, window);
      return 1;
    }
    default:
      return 0;
  }
}

int mouse::handleMouseButton(Fl_Window* window, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them are dropped.
      if (ev.button.which == SDL_TOUCH_MOUSEID) return 2;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      int button = ev.button.button;
      int bx = 0, by = 0;
      uint32_t mask = gui::pointerSeam().pointer(&bx, &by);
      if (button == SDL_BUTTON_LEFT) {
        if (down) {
          _popupState = 0;
          int prior = _state;
          if (prior == 3) toIdle();
          handleMouseEvent(window, PUSH, 1, 1, mask | LEFT_MASK, ev.button.x, ev.button.y, ev.button.timestamp);
          return leftPressState(ev.button.timestamp);
        }
        if (_state == 3) {
          emitDoubleClick(window, ev.button.timestamp, ev.button.x, ev.button.y, mask & ~LEFT_MASK);
          return 1;
        }
        handleMouseEvent(window, RELEASE, 1, 1, mask, ev.button.x, ev.button.y, ev.button.timestamp);
        return leftReleaseState(ev.button.timestamp);
      }
      toIdle();
      handleMouseEvent(window, down ? PUSH : RELEASE, button, ev.button.clicks, mask, ev.button.x, ev.button.y,
                       ev.button.timestamp);
      return 2;
    }
    case SDL_FINGERDOWN: {
      int x = fingerPos(ev.tfinger.x, fl_viewport_w), y = fingerPos(ev.tfinger.y, fl_viewport_h);
      addFinger(pinchState, ev.tfinger.fingerId, x, y);
      {
        FingerEvent scope;
        handleMouseEvent(window, PUSH, 1, 1, LEFT_MASK, x, y, ev.tfinger.timestamp);
      }
      waitFingerUp(ev.tfinger.timestamp, x, y);
      int r = leftPressState(ev.tfinger.timestamp);
      if (_state == 2 || _state == 3) _popupState = 0;
      return _state == 3 ? 1 : (r == 1 ? 2 : r);
    }
    case SDL_FINGERUP: {
      int x = fingerPos(ev.tfinger.x, fl_viewport_w), y = fingerPos(ev.tfinger.y, fl_viewport_h);
      removeFinger(pinchState, ev.tfinger.fingerId);
      if (_popupState == 2) {
        _popupState = 0;
        toIdle();
        return 2;
      }
      if (_state == 3) {
        emitDoubleClick(window, ev.tfinger.timestamp, x, y, 0);
        return 1;
      }
      {
        FingerEvent scope;
        handleMouseEvent(window, RELEASE, 1, 1, LEFT_MASK, x, y, ev.tfinger.timestamp);
      }
      _popupState = 0;
      return leftReleaseState(ev.tfinger.timestamp);
    }
    case SDL_WINDOWEVENT: {
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED || !insideWindow) return 0;
      int gx = 0, gy = 0;
      uint32_t held = gui::pointerSeam().global(&gx, &gy);
      int button = (held & LEFT_MASK) ? 1 : (held & MIDDLE_MASK) ? 2 : (held & RIGHT_MASK) ? 3 : 0;
      if (!button) return 0;
      toIdle();
      int x = 0, y = 0;
      uint32_t mask = gui::pointerSeam().pointer(&x, &y);
      handleMouseEvent(window, CLICK, button, 1, mask, x, y, ev.window.timestamp);
      if (button == 1 && _waitDoubleClick) {
        _waitDoubleClick = false;
        clickTick = ev.window.timestamp;
        _state = 2;
      }
      return 2;
    }
    default:
      return 0;
  }
}

int mouse::handleMouseWheel(Fl_Window* window, int dx, int dy) {
  Fl::e_dx = -dx;
  Fl::e_dy = -dy;
  if (dy == 0) return 1;
  int mag = abs(dy);
  if (minDY == 0 || minDY > mag) {
    minDY = mag;
    Fl::e_dy = dy > 0 ? -1 : 1;
  } else {
    Fl::e_dy = -dy / minDY;
    if (Fl::e_dy == 0) return 1;
  }
  Fl::handle(FL_MOUSEWHEEL, window);
  return 1;
}

void mouse::updateMouseButton() {
  if ((_state == 1 || _state == 2) && (uint32_t)(frameTick - clickTick) > 750) toIdle();
  if (_popupState == 1 && abs((int)(frameTick - (uint32_t)_popupStateTick)) > 850 && pinchState.count != 2) {
    _popupState = 2;
    handleMouseEvent(Fl_Window::current(), RELEASE, 3, 1, RIGHT_MASK, _popupStateX, _popupStateY, frameTick);
  }
}

int mouse::handlePointerMotion(Fl_Window* window, const SDL_Event& ev) {
  if (ev.motion.which == SDL_TOUCH_MOUSEID) return 0;
  gui::fingerStopWait();
  int x = 0, y = 0;
  uint32_t mask = gui::pointerSeam().pointer(&x, &y);
  x = (int)lround(x * fl_pixel_size);
  y = (int)lround(y * fl_pixel_size);
  return handleMouseEvent(window, MOVE, 0, 0, mask, x, y, ev.motion.timestamp);
}

int mouse::handleFingerMotion(Fl_Window* window, const SDL_Event& ev) {
  int x = fingerPos(ev.tfinger.x, fl_viewport_w), y = fingerPos(ev.tfinger.y, fl_viewport_h);
  int i = findFingerIndex(pinchState, ev.tfinger.fingerId);
  if (i >= 0) {
    pinchState.fingers[i].x = x;
    pinchState.fingers[i].y = y;
  }
  if (pinchState.count == 2 && pinchState.fingers.size() >= 2) {
    pinchState.pinching = 1;
    int dx = abs(pinchState.fingers[0].x - pinchState.fingers[1].x);
    int dy = abs(pinchState.fingers[0].y - pinchState.fingers[1].y);
    if (abs(dx - pinchState.lastDx) <= 49 && abs(dy - pinchState.lastDy) <= 49) return 0;
    int step = 0;
    if (dx < pinchState.lastDx || dy < pinchState.lastDy)
      step = -1;
    else if (dx > pinchState.lastDx || dy > pinchState.lastDy)
      step = 1;
    int r = 0;
    if (step) {
      Fl::e_dx = 0;
      Fl::e_dy = -step;
      r = Fl::handle(FL_MOUSEWHEEL, window);
    }
    pinchState.lastDx = dx;
    pinchState.lastDy = dy;
    return r;
  }
  FingerEvent scope;
  fingerButton = 1;
  return handleMouseEvent(window, MOVE, 1, 0, LEFT_MASK, x, y, ev.tfinger.timestamp);
}

void mouse::addFinger(PinchState& state, int64_t id, int x, int y) {
  state.fingers.push_back(Finger{id, x, y, true});
  state.count++;
  if (state.count == 2 && state.fingers.size() >= 2) {
    state.lastDx = abs(state.fingers[0].x - state.fingers[1].x);
    state.lastDy = abs(state.fingers[0].y - state.fingers[1].y);
  } else {
    state.lastDx = state.lastDy = 0;
  }
}

void mouse::removeFinger(PinchState& state, int64_t id) {
  int i = findFingerIndex(state, id);
  if (i < 0) return;
  state.fingers.erase(state.fingers.begin() + i);
  state.count--;
  state.lastDx = state.lastDy = 0;
}

int mouse::findFingerIndex(const PinchState& state, int64_t id) {
  for (size_t i = 0; i < state.fingers.size(); i++)
    if (state.fingers[i].active && state.fingers[i].id == id) return (int)i;
  return -1;
}

void mouse::flush() { toIdle(); }

void mouse::waitFingerUp(uint32_t tick, int x, int y) {
  _popupState = 1;
  _popupStateTick = (int)tick;
  _popupStateX = x;
  _popupStateY = y;
}

void mouse::updateWaitFinger(int x, int y) {
  if (_popupState != 1) return;
  int dx = abs(x - _popupStateX), dy = abs(y - _popupStateY);
  if (dx > 22 * fl_pixel_width || dy > 22 * fl_pixel_width || (dx > 11 * fl_pixel_width && dy > 11 * fl_pixel_width))
    _popupState = 0;
}

void mouse::reset() {
  toIdle();
  _popupState = 0;
  _popupStateTick = _popupStateX = _popupStateY = 0;
  insideWindow = false;
  mouseTick = 0;
  _prevMouseX = _prevMouseY = -1;
  pinchState = PinchState();
  clickTick = 0;
  fingerEevent = false;
  fingerButton = 3;
  px = py = pmx = pmy = 0;
  minDY = 0;
}

void gui::waitDoubleClick() { _waitDoubleClick = true; }
bool gui::fingerEvent() { return fingerEevent; }
uint32_t gui::mouseTick() { return mouse::mouseTick; }
int gui::prevMouseX() { return mouse::_prevMouseX; }
int gui::prevMouseY() { return mouse::_prevMouseY; }
int gui::getPopupStateTick() { return mouse::_popupStateTick; }
void gui::fingerStopWait() { mouse::_popupState = 0; }
void gui::fingerSetLeftButton() { fingerButton = 1; }
void gui::fingerSetRightButton() { fingerButton = 3; }
void gui::fingerSetDefaultButton() { fingerButton = 3; }
