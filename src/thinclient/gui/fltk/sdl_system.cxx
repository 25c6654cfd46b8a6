// Start-up and shutdown of the GUI system, the application window and the
// display metrics that give the pixel width.
#include <FL/Fl.H>
#include <SDL2/SDL.h>
#include <math.h>
#include <stdio.h>

#include <stdexcept>
#include <string>

#include "adt/adt_exception.h"
#include "fl_private.h"
#include "sdl_input.h"
#include "font_manager.h"
#include "fltk_sdl2_gl.h"
#include "global_image_list.h"
#include "gui_std_img_cache.h"
#include "gui_system.h"
#include "sdl_icons.h"
#include "sdl_seams.h"
#include "adt/adt_hooks.h"

SDL_Window* fl_window = nullptr;
SDL_GLContext sdl_gl_context = nullptr;
int fl_viewport_w = 0;
int fl_viewport_h = 0;
int fl_pixel_width = 1;
bool fl_pixel_width_assigned = false;
int fl_viewport_dpi = 96;
double fl_pixel_size = 1.0;
bool fl_viewport_damage = true;
bool fl_responsible_handle = false;
int fl_paint_cache_change_no = 0;
int fl_max_texture_size = 268435455;
bool fl_mobile = false;
MainWindowStartup mainWindowStartup;

namespace {

// Defaults of the seam: SDL itself.
int sdlCount() { return SDL_GetNumVideoDisplays(); }
bool sdlBounds(int index, gui::DisplayRect& r) {
  SDL_Rect b;
  if (SDL_GetDisplayBounds(index, &b) != 0) return false;
  r = {b.x, b.y, b.w, b.h};
  return true;
}
bool sdlDpi(int index, float& d, float& h, float& v) { return SDL_GetDisplayDPI(index, &d, &h, &v) == 0; }
int sdlWindowDisplay(SDL_Window* w) { return w ? SDL_GetWindowDisplayIndex(w) : 0; }

gui::DisplaySeam seam = {sdlCount, sdlBounds, sdlDpi, sdlWindowDisplay};
const adt::HookRegistrar seamRegistrar(seam, "gui::DisplaySeam");

bool noFlag() { return false; }
const char* noText() { return ""; }
void noDrop(int, int) {}
// One turn of a nested loop: timers, events and repainting, and a short
// sleep when the turn had nothing to do.
void nestedTurn() {
  frameTick = SDL_GetTicks();
  GuiMainLoopProcessTimers();
  bool painted = false, handled = false;
  GuiMainLoop(painted, handled);
  if (!painted && !handled) SDL_Delay(3);
}
void nothing() {}
// The font registry rebuilds its fonts at the new pixel scale.
void rebuildFonts() { clearFontAndTextureCache(true); }
SDL_Cursor* iconCursor(int id, int sizeIndex, int hotX, int hotY) {
  return globalImageList.createCursor(id, (gui::ImageSize)sizeIndex, hotX, hotY, nullptr);
}
// The surface of the icon file's image of that edge, owned by the caller.
SDL_Surface* iconSurface(const unsigned char* data, size_t size, int edge) {
  adt::MemoryBuffer bytes, pixels;
  bytes.Assign(data, size);
  adt::SharedPtr<gui::SdlSurface> s = createSurfaceFromIcon(bytes, pixels, edge);
  if (!s || !s->sdl()) return nullptr;
  SDL_Surface* out = s->_sdl;
  s->_sdl = nullptr;
  return out;
}

// The GLES2 back end and the rendering caches.
void beginPaint(int r, int g, int b, int a) { rendererBackEnd_BeginPaint(r, g, b, a); }
void clearImages() { gui::standardImageCache.clear(); }

gui::GuiHooks hooks_ = {noFlag,   noText,     noFlag,  noFlag,  noFlag,       noDrop,  nestedTurn,
                        rendererBackEnd_Init, beginPaint, rendererBackEnd_EndPaint, rendererBackEnd_Close,
                        clearImages, rebuildFonts, gui::ageRenderCaches,
                        gui::startFontSystem, nothing,    iconCursor, iconSurface};
const adt::HookRegistrar hooksRegistrar(hooks_, "gui::GuiHooks");

gui::Window* modalWindow = nullptr;

// Remembered by the metrics update between calls.
int prevDisplayW = -1, prevDisplayH = -1;
float lastDdpi = 0, lastHdpi = 0, lastVdpi = 0;

int roundHalfAway(double v) { return (int)(v < 0 ? ceil(v - 0.5) : floor(v + 0.5)); }

void logInfo(const std::string& text) { fl_internal::log(fl_internal::LOG_INFO, text.c_str()); }

std::string dpiText(const char* head, double dpi, float d, float h, float v, int pw, int index) {
  char buf[256];
  snprintf(buf, sizeof buf, "%s%g(%g, %g, %g), pixel width: %d index: %d", head, dpi, d, h, v, pw, index);
  return buf;
}

void detectPixelWidth(UpdateMainWindowKind kind, int index) {
  float d, h, v;
  if (!seam.dpi(index, d, h, v)) return;
  if (d == lastDdpi && h == lastHdpi && v == lastVdpi) return;
  lastDdpi = d;
  lastHdpi = h;
  lastVdpi = v;
  float dpi = d;
  if (h > dpi) dpi = h;
  if (v > dpi) dpi = v;
  int pw;
  double used = dpi;
  if (dpi < 96 || (dpi > 300 && prevDisplayW < 2000)) {
    pw = 1;
    fl_viewport_dpi = 96;
    used = 96;
  } else {
    int n = roundHalfAway(dpi * 1.05 / 96);
    if (n == 3) n = roundHalfAway(dpi / 96.0);
    pw = n < 1 ? 1 : n;
    int vd = (int)lround((double)dpi / pw);
    fl_viewport_dpi = vd < 96 ? 96 : vd;
  }
  bool verbose = gui::hooks().verboseMode();
  if (verbose && kind == UPDATE_STARTUP)
    logInfo(dpiText("[verbose]Autodetect pixel width - dpi: ", used, d, h, v, pw, index));
  if (pw != fl_pixel_width && !gui::hooks().uiTestRun()) {
    fl_pixel_width = pw;
    if (verbose && kind != UPDATE_STARTUP)
      logInfo(dpiText("[verbose]Autodetect change pixel width - dpi: ", used, d, h, v, pw, index));
    gui::hooks().clearImageCache();
    gui::hooks().clearTextCaches();
    gui::hooks().reselectFont();
    fl_paint_cache_change_no++;
    fl_viewport_damage = true;
    fl_responsible_handle = true;
    gui::drop_schemes_cursors();
  }
}

void logVideoInfo() {
  std::string t = "[verbose] SDL Video info driver: ";
  const char* drv = SDL_GetCurrentVideoDriver();
  t += drv ? drv : "";
  int n = seam.count();
  t += " numDisplays: " + std::to_string(n);
  for (int i = 0; i < n; i++) {
    t += "\n\ndisplay: " + std::to_string(i) + " ---------------";
    const char* name = SDL_GetDisplayName(i);
    t += std::string("\nname: ") + (name ? name : "");
    SDL_DisplayMode mode;
    int rc = SDL_GetCurrentDisplayMode(i, &mode);
    if (rc == 0) {
      t += "\nformat: " + std::to_string(mode.format) + " w: " + std::to_string(mode.w) +
           " h: " + std::to_string(mode.h) + " refresh_rate: " + std::to_string(mode.refresh_rate);
    } else {
      t += "\nSDL_GetCurrentDisplayMode error: " + std::to_string(rc);
    }
    float d = 0, h = 0, v = 0;
    seam.dpi(i, d, h, v);
    char buf[128];
    snprintf(buf, sizeof buf, "\nddpi: %g hdpi: %g vdpi: %g", d, h, v);
    t += buf;
    gui::DisplayRect b{0, 0, 0, 0};
    seam.bounds(i, b);
    t += "\nbounds: " + std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " +
         std::to_string(b.h);
  }
  t += "\n";
  logInfo(t);
}

bool fullScreen() {
  if (!fl_window) return false;
  Uint32 f = SDL_GetWindowFlags(fl_window);
  return (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

}  // namespace

gui::DisplaySeam& gui::displaySeam() { return seam; }
gui::GuiHooks& gui::hooks() { return hooks_; }

void startupPlacement(int& x, int& y, int& w, int& h, uint32_t& flags) {
  int displays = seam.count();
  int display = mainWindowStartup.display;
  if (display < 0 || display > displays - 1) display = 0;

  flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  w = mainWindowStartup.w;
  h = mainWindowStartup.h;
  switch (mainWindowStartup.mode) {
    case 0:
      x = y = (int)SDL_WINDOWPOS_CENTERED_DISPLAY(display);
      break;
    case 2:
      x = y = (int)SDL_WINDOWPOS_UNDEFINED_DISPLAY(display);
      flags |= SDL_WINDOW_MAXIMIZED;
      break;
    case 1: {
      bool found = false;
      for (int i = 0; i < displays && !found; i++) {
        gui::DisplayRect b;
        if (!seam.bounds(i, b)) continue;
        if (mainWindowStartup.x >= b.x && mainWindowStartup.x < b.x + b.w && mainWindowStartup.y >= b.y &&
            mainWindowStartup.y < b.y + b.h)
          found = true;
      }
      if (found) {
        x = mainWindowStartup.x;
        y = mainWindowStartup.y;
      } else {
        x = y = (int)SDL_WINDOWPOS_CENTERED_DISPLAY(0);
        gui::DisplayRect b;
        if (seam.bounds(0, b)) {
          if (w > b.w) w = b.w * 3 / 4;
          if (h > b.h) h = b.h * 3 / 4;
        }
      }
      break;
    }
    default:
      x = mainWindowStartup.x;
      y = mainWindowStartup.y;
      break;
  }
}

bool InitGuiSystem(const char* title, const char* rootPath) {
  fl_viewport_w = mainWindowStartup.w;
  fl_viewport_h = mainWindowStartup.h;
  SDL_SetHint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0");
  if (hooks_.batchMode()) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      printf("Error: %s\n", SDL_GetError());
      return false;
    }
    hooks_.startFonts(rootPath);
    return true;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    printf("Error: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);

  int x, y, w, h;
  Uint32 flags;
  startupPlacement(x, y, w, h, flags);
  fl_viewport_w = w;
  fl_viewport_h = h;
  fl_window = SDL_CreateWindow(title ? title : "", x, y, w, h, flags);
  if (!fl_window) {
    std::string t = std::string("SDL error SDL_CreateWindow ") + SDL_GetError();
    fl_internal::log(fl_internal::LOG_ERROR, t.c_str());
  }
  if (fl_window) SDL_SetWindowMinimumSize(fl_window, 200 * fl_pixel_width, 200 * fl_pixel_width);
  setMainWindowIcon(fl_window);
  if (fl_window) sdl_gl_context = SDL_GL_CreateContext(fl_window);
  if (!sdl_gl_context) fl_internal::log(fl_internal::LOG_ERROR, "GLError sdl_gl_context is null");

  float d, hd, vd;
  if (seam.dpi(0, d, hd, vd))
    fl_viewport_dpi = (int)((d + hd + vd) / 3 + 0.5);
  else
    fl_viewport_dpi = 96;

  updateMainWindowMetrics(UPDATE_STARTUP);
  hooks_.startFonts(rootPath);
  if (!hooks_.rendererInit()) throw adt::Exception("OpenGL init error");
  return true;
}

void CloseGuiSystem() {
  hooks_.clearTextCaches();
  hooks_.rendererClose();
  if (sdl_gl_context) {
    SDL_GL_DeleteContext(sdl_gl_context);
    sdl_gl_context = nullptr;
  }
  if (fl_window) SDL_DestroyWindow(fl_window);
  SDL_Quit();
  fl_window = nullptr;
}

void initFontSystem(const char* rootPath) { hooks_.startFonts(rootPath); }

void updateMainWindowMetrics(UpdateMainWindowKind kind) {
  int index = seam.windowDisplay(fl_window);
  if (index < 0) index = 0;
  switch (kind) {
    case UPDATE_STARTUP: {
      gui::DisplayRect b;
      if (seam.bounds(index, b)) {
        prevDisplayW = b.w;
        prevDisplayH = b.h;
      }
      if (hooks_.verboseMode()) logVideoInfo();
      if (!fl_pixel_width_assigned) detectPixelWidth(kind, index);
      const char* install = hooks_.installFile();
      if (install && *install) {
        int w = 746 * fl_pixel_width, h = 433 * fl_pixel_width;
        if (fl_window) {
          SDL_SetWindowSize(fl_window, w, h);
          SDL_SetWindowPosition(fl_window, (int)SDL_WINDOWPOS_CENTERED_DISPLAY(index),
                                (int)SDL_WINDOWPOS_CENTERED_DISPLAY(index));
        }
        fl_viewport_w = w;
        fl_viewport_h = h;
        fl_viewport_damage = true;
        fl_responsible_handle = true;
      }
      return;
    }
    case UPDATE_TURN:
      if (!fl_pixel_width_assigned) detectPixelWidth(kind, index);
      return;
    case UPDATE_MOVED: {
      gui::DisplayRect b;
      if (!seam.bounds(index, b)) {
        if (!fl_pixel_width_assigned) detectPixelWidth(UPDATE_TURN, index);
        return;
      }
      if ((b.w != prevDisplayW || b.h != prevDisplayH) && prevDisplayW > 0 && prevDisplayH > 0) {
        int mx = 0, my = 0, wx = 0, wy = 0, ww = 0, wh = 0;
        gui::pointerSeam().global(&mx, &my);
        if (fl_window) {
          SDL_GetWindowPosition(fl_window, &wx, &wy);
          SDL_GetWindowSize(fl_window, &ww, &wh);
        }
        if (b.w != prevDisplayW) {
          ww = ww * b.w / prevDisplayW;
          if (b.w < prevDisplayW) wx = wx + (mx - wx) * b.w / prevDisplayW;
        }
        if (b.h != prevDisplayH) {
          wh = wh * b.h / prevDisplayH;
          if (b.h < prevDisplayH) wy = wy + (my - wy) * b.h / prevDisplayH;
        }
        if (ww > b.w) ww = b.w;
        if (wh > b.h) wh = b.h;
        if (fl_window) {
          SDL_SetWindowSize(fl_window, ww, wh);
          SDL_SetWindowPosition(fl_window, wx, wy);
        }
        fl_viewport_w = ww;
        fl_viewport_h = wh;
      }
      prevDisplayW = b.w;
      prevDisplayH = b.h;
      fl_viewport_damage = true;
      fl_responsible_handle = true;
      if (!fl_pixel_width_assigned) detectPixelWidth(kind, index);
      return;
    }
  }
}

void sdlWindowEvent(const SDL_Event& ev) {
  MainWindowStartup& s = mainWindowStartup;
  int display = seam.windowDisplay(fl_window);
  switch (ev.window.event) {
    case SDL_WINDOWEVENT_MOVED:
      if (!fullScreen()) {
        s.prevX = s.x;
        s.prevY = s.y;
        s.x = ev.window.data1;
        s.y = ev.window.data2;
        s.mode = 1;
        s.display = display;
      }
      updateMainWindowMetrics(UPDATE_MOVED);
      break;
    case SDL_WINDOWEVENT_RESIZED:
      fl_viewport_w = ev.window.data1;
      fl_viewport_h = ev.window.data2;
      if (!fullScreen()) {
        s.prevW = s.w;
        s.prevH = s.h;
        s.w = ev.window.data1;
        s.h = ev.window.data2;
        s.mode = 1;
        s.display = display;
      }
      fl_viewport_damage = true;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      s.x = s.prevX;
      s.y = s.prevY;
      s.w = s.prevW;
      s.h = s.prevH;
      s.mode = 2;
      s.display = display;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      s.mode = 1;
      s.display = display;
      break;
    default:
      break;
  }
}

void dev2log(int& x, int& y) {
  if (fl_pixel_width == 1) return;
  x /= fl_pixel_width;
  y /= fl_pixel_width;
}

void Fl::screen_work_area(int& X, int& Y, int& W, int& H, int, int) {
  X = 0;
  Y = 0;
  W = gui::viewport_w();
  H = gui::viewport_h();
}

void Fl::screen_work_area(int& X, int& Y, int& W, int& H) { screen_work_area(X, Y, W, H, 0, 0); }
int Fl::w() { return gui::viewport_w(); }
int Fl::h() { return gui::viewport_h(); }

void Fl::get_mouse(int& x, int& y) { SDL_GetMouseState(&x, &y); }

int gui::viewport_w() { return fl_viewport_w / fl_pixel_width; }
int gui::viewport_h() { return fl_viewport_h / fl_pixel_width; }
int gui::viewport_dpi() { return fl_viewport_dpi; }

bool gui::getCurrentDisplaySize(int& w, int& h) {
  int index = seam.windowDisplay(fl_window);
  if (index < 0) return false;
  DisplayRect b;
  if (!seam.bounds(index, b)) return false;
  w = b.w;
  h = b.h;
  return true;
}

int gui::maxTextureSize() { return fl_max_texture_size; }

int gui::maxFontSurfaceSize(int n) {
  static int maximum = 0;
  if (maximum == 0) {
    int count = seam.count();
    for (int i = 0; i < count; i++) {
      DisplayRect b;
      if (!seam.bounds(i, b)) continue;
      if (b.w > maximum) maximum = b.w;
      if (b.h > maximum) maximum = b.h;
    }
  }
  if (fl_viewport_w > maximum) maximum = fl_viewport_w;
  if (fl_viewport_h > maximum) maximum = fl_viewport_h;
  if (fl_max_texture_size > 0 && fl_max_texture_size < maximum) maximum = fl_max_texture_size;
  return n * maximum;
}

void gui::setFullScreenState(int state) {
  switch (state) {
    case FULLSCREEN_DESKTOP:
      if (fl_window) SDL_SetWindowFullscreen(fl_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    case FULLSCREEN_WINDOWED:
      if (fl_window) SDL_SetWindowFullscreen(fl_window, 0);
      break;
    default:
      fl_internal::unhandled_switch(state, __FILE__, __LINE__, __PRETTY_FUNCTION__);
  }
}

int gui::getFullScreenState() {
  if (!fl_window) return FULLSCREEN_NO_WINDOW;
  return fullScreen() ? FULLSCREEN_DESKTOP : FULLSCREEN_WINDOWED;
}

void gui::modal_window(Window* window) { modalWindow = window; }
gui::Window* gui::modal_window() { return modalWindow; }
int gui::caretBlinkTime() { return 500; }

void SetGuiTitle(const char* title) {
  if (fl_window) SDL_SetWindowTitle(fl_window, title ? title : "");
}

adt::LongString GetGuiTitle() {
  if (!fl_window) return adt::LongString();
  return adt::LongString(SDL_GetWindowTitle(fl_window));
}

void setMainWindowIcon(SDL_Window* window) {
  if (!window) return;
  bool console = hooks_.consoleMode();
  const unsigned char* data = console ? velt_icons::console_icon : velt_icons::app_icon;
  size_t size = console ? velt_icons::console_icon_size : velt_icons::app_icon_size;
  SDL_Surface* s = hooks_.iconSurface(data, size, 48);
  FL_ASSERT(s != nullptr);
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

void setupMainWindow(SDL_Window* window) { setMainWindowIcon(window); }

const char* const* mobileTypeNames() {
  static const char* const names[] = {"mobile", "android", "webos",  "iphone",    "ipad",
                                      "ipod",   "blackberry", "tablet", "macintosh", nullptr};
  return names;
}
