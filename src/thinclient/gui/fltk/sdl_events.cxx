// The event pump and the frame loop.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>

#include <string>

#include "sdl_input.h"
#include "gui_system.h"
#include "sdl_seams.h"

int paintCount = 0;
uint64_t mainFlushCount = 0;
int gui_is_flush_draw_state = 0;
bool fl_quit = false;

namespace {

bool mainLoopActive = true;
// Frames still owed to keyboard activity, which the cap at one leaves alone.
int keyboardFrames = 0;
bool firstLoop = true;
uint32_t lastPaintTime = 0;

std::string& dropBuffer() {
  static std::string b;
  return b;
}

void quitRequest() {
  fl_quit = true;
  if (fl_window && !gui::hooks().batchMode() && (SDL_GetWindowFlags(fl_window) & SDL_WINDOW_MINIMIZED)) {
    if (mainWindowStartup.mode == 2)
      SDL_MaximizeWindow(fl_window);
    else
      SDL_RestoreWindow(fl_window);
    SDL_RaiseWindow(fl_window);
  }
}

void dropEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_DROPBEGIN:
      Fl::has_sdl_drop_ev = true;
      dropBuffer().clear();
      break;
    case SDL_DROPFILE:
      if (Fl::has_sdl_drop_ev && ev.drop.file) {
        if (!dropBuffer().empty()) dropBuffer() += "\n";
        dropBuffer() += ev.drop.file;
      }
      SDL_free(ev.drop.file);
      break;
    case SDL_DROPTEXT:
      SDL_free(ev.drop.file);
      break;
    case SDL_DROPCOMPLETE: {
      int gx = 0, gy = 0, wx = 0, wy = 0;
      gui::pointerSeam().global(&gx, &gy);
      if (fl_window) SDL_GetWindowPosition(fl_window, &wx, &wy);
      int x = (gx - wx) / fl_pixel_width, y = (gy - wy) / fl_pixel_width;
      Fl::e_x = Fl::e_x_root = x;
      Fl::e_y = Fl::e_y_root = y;
      Fl::e_text = const_cast<char*>(dropBuffer().c_str());
      Fl::e_length = (int)dropBuffer().size();
      gui::hooks().dropFiles(x, y);
      Fl::has_sdl_drop_ev = false;
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool GuiMainLoopProcessEvents() {
  Fl_Window* window = Fl_Window::current();
  bool result = false;
  bool keyboard = false;
  mouse::updateMouseButton();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (mouse::handleMouseButton(window, ev)) {
      paintCount++;
      continue;
    }
    bool handled = false;
    switch (ev.type) {
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            sdlWindowEvent(ev);
            break;
          case SDL_WINDOWEVENT_ENTER:
            mouse::insideWindow = true;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            mouse::insideWindow = false;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            quitRequest();
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:
        quitRequest();
        break;
      case SDL_KEYDOWN:
        keyboard = true;
        handled = sdlKeyDown(window, ev);
        break;
      case SDL_KEYUP:
        keyboard = true;
        handled = sdlKeyUp(window, ev);
        break;
      case SDL_TEXTINPUT:
        if (Fl::focus() == lastFocus) keyboard = true;
        handled = sdlTextInput(window, ev);
        break;
      case SDL_MOUSEMOTION:
        handled = mouse::handlePointerMotion(window, ev) != 0;
        break;
      case SDL_MOUSEWHEEL:
        handled = mouse::handleMouseWheel(window, ev.wheel.x, ev.wheel.y) != 0;
        break;
      case SDL_FINGERMOTION:
        handled = mouse::handleFingerMotion(window, ev) != 0;
        break;
      case SDL_DROPBEGIN:
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
      case SDL_DROPCOMPLETE:
        dropEvent(ev);
        break;
      default:
        break;
    }
    if (handled) {
      paintCount++;
      result = true;
    }
    if (fl_responsible_handle) {
      fl_responsible_handle = false;
      paintCount++;
      break;
    }
  }
  if (fl_viewport_damage) {
    fl_viewport_damage = false;
    paintCount++;
  }
  if (keyboard) {
    paintCount = 4;
    keyboardFrames = 4;
  } else {
    int cap = keyboardFrames > 1 ? keyboardFrames : 1;
    if (paintCount > cap) paintCount = cap;
  }
  return result;
}

bool GuiMainLoop(bool& painted, bool& eventsHandled) {
  if (!mainLoopActive) return false;
  if (gui::hooks().batchMode()) return true;
  if (firstLoop) {
    firstLoop = false;
    lastPaintTime = SDL_GetTicks();
  }
  painted = false;
  eventsHandled = GuiMainLoopProcessEvents();
  if (!mainLoopActive) return false;
  Fl_Window* window = Fl_Window::current();
  bool paint = false;
  if (window) {
    if (paintCount > 0) {
      paintCount--;
      if (keyboardFrames > 0) keyboardFrames--;
      paint = true;
    } else if (eventsHandled) {
      paint = true;
    }
  }
  if (!paint) {
    if ((uint32_t)(frameTick - lastPaintTime) > 500) paintCount++;
    return true;
  }
  int lw = fl_viewport_w / fl_pixel_width, lh = fl_viewport_h / fl_pixel_width;
  if (window->w() != lw || window->h() != lh) window->resize(0, 0, lw, lh);
  gui::hooks().rendererBeginPaint(255, 255, 255, 255);
  Fl::damage(1);
  int saved = gui_is_flush_draw_state;
  gui_is_flush_draw_state = 1;
  struct Restore {
    int v;
    ~Restore() { gui_is_flush_draw_state = v; }
  } restore{saved};
  window->damage(FL_DAMAGE_ALL, 0, 0, window->w(), window->h());
  window->clear_damage((uchar)(window->damage() | FL_DAMAGE_CHILD));
  Fl::flush();
  mainFlushCount++;
  if ((Fl::damage() || window->layout_flags()) && paintCount == 0) paintCount = 1;
  window->clear_damage();
  gui::hooks().rendererEndPaint();
  painted = true;
  lastPaintTime = frameTick;
  gui::hooks().ageCaches();
  return mainLoopActive;
}

void DeactivateMainLoop() { mainLoopActive = false; }
bool GuiMainLoopActive() { return mainLoopActive; }

void gui::damage_viewport() {
  fl_viewport_damage = true;
  fl_responsible_handle = true;
}

bool gui::viewport_damage() { return fl_viewport_damage; }
void gui::responsible_handle() { fl_responsible_handle = true; }

void gui::drop_viewport_caches() {
  hooks().clearImageCache();
  hooks().clearTextCaches();
  hooks().reselectFont();
  fl_paint_cache_change_no++;
  damage_viewport();
}

bool gui::is_flush_draw_state() { return gui_is_flush_draw_state != 0; }

void gui::skipClicks() {
  SDL_PumpEvents();
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) > 0) {
    SDL_FlushEvent(ev.type);
    if (SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, ev.type, ev.type) > 0) break;
  }
}
