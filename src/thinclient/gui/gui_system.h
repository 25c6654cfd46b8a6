// The SDL2 driver of the toolkit: the application window, display metrics,
// the event pump and frame loop, timers, cursors, colour state and the
// hooks through which it reaches services of higher layers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "adt/adt_strings.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;
union SDL_Event;
typedef void* SDL_GLContext;
class Fl_Widget;
class Fl_Group;

// Application window and display metrics.
extern SDL_Window* fl_window;
extern SDL_GLContext sdl_gl_context;
extern int fl_viewport_w;
extern int fl_viewport_h;
extern int fl_pixel_width;
extern bool fl_pixel_width_assigned;
extern int fl_viewport_dpi;
extern double fl_pixel_size;
extern bool fl_viewport_damage;
extern bool fl_responsible_handle;
extern int fl_paint_cache_change_no;
extern int fl_max_texture_size;
extern bool fl_mobile;

// Frame loop state.
extern int paintCount;
extern uint64_t mainFlushCount;
extern int gui_is_flush_draw_state;
extern bool fl_quit;
// Millisecond tick taken by the main loop at the start of each turn.
extern uint32_t frameTick;

// Current drawing colour read by the painters, and the global alpha.
extern unsigned char fl_color_r, fl_color_g, fl_color_b, fl_color_a;
extern int fl_global_alpha;

struct MainWindowStartup {
  int32_t x = 0, y = 0;
  int32_t w = 1024, h = 720;
  int32_t prevX = 0, prevY = 0;
  int32_t prevW = 1024, prevH = 720;
  int32_t display = 0;
  int32_t mode = 0;
};
extern MainWindowStartup mainWindowStartup;

enum UpdateMainWindowKind { UPDATE_STARTUP = 0, UPDATE_TURN = 1, UPDATE_MOVED = 2 };

bool InitGuiSystem(const char* title, const char* rootPath);
// Where start-up puts the window, from the stored geometry and the displays.
void startupPlacement(int& x, int& y, int& w, int& h, uint32_t& flags);
void CloseGuiSystem();
void updateMainWindowMetrics(UpdateMainWindowKind kind);
void initFontSystem(const char* rootPath);
void dev2log(int& x, int& y);
void SetGuiTitle(const char* title);
// The window title; empty without a window.
adt::LongString GetGuiTitle();
void setMainWindowIcon(SDL_Window* window);
void setupMainWindow(SDL_Window* window);
const char* const* mobileTypeNames();

bool GuiMainLoopProcessEvents();
bool GuiMainLoop(bool& painted, bool& eventsHandled);
void GuiMainLoopProcessTimers();
void DeactivateMainLoop();
bool GuiMainLoopActive();

// Applies the geometry bookkeeping of one SDL window event.
void sdlWindowEvent(const SDL_Event& ev);

namespace gui {

class Window;

constexpr int MIN_MODAL_WINDOW_WIDTH = 180;

enum FullScreenState { FULLSCREEN_NO_WINDOW = 0, FULLSCREEN_DESKTOP = 1, FULLSCREEN_WINDOWED = 2 };

int viewport_w();
int viewport_h();
int viewport_dpi();
bool getCurrentDisplaySize(int& w, int& h);
int maxTextureSize();
int maxFontSurfaceSize(int n);
void setFullScreenState(int state);
int getFullScreenState();
void modal_window(Window* window);
Window* modal_window();
int caretBlinkTime();

void damage_viewport();
bool viewport_damage();
void responsible_handle();
void drop_viewport_caches();
bool is_flush_draw_state();
void skipClicks();

void raise_app();

// Display facts behind SDL, replaceable so that tests can fake displays.
struct DisplayRect {
  int x, y, w, h;
};
struct DisplaySeam {
  int (*count)();
  bool (*bounds)(int index, DisplayRect& r);
  bool (*dpi)(int index, float& ddpi, float& hdpi, float& vdpi);
  int (*windowDisplay)(SDL_Window* window);
};
DisplaySeam& displaySeam();

// Services of higher layers and of the painters, with plain defaults.
// This and every other hook structure of the layer registers with adt::HookRegistry
// (adt_hooks.h): HookRegistry::Reset(gui::hooks()) puts one back to its defaults.
struct GuiHooks {
  bool (*batchMode)();
  const char* (*installFile)();
  bool (*verboseMode)();
  bool (*consoleMode)();
  bool (*uiTestRun)();
  // Drop of files at a logical position; the text is in Fl::e_text.
  void (*dropFiles)(int x, int y);
  // One turn of the nested GUI loop used while waiting inside a call.
  void (*nestedLoop)();
  // Rendering back end.
  bool (*rendererInit)();
  void (*rendererBeginPaint)(int r, int g, int b, int a);
  void (*rendererEndPaint)();
  void (*rendererClose)();
  // Caches of the rendering layer.
  void (*clearImageCache)();
  void (*clearTextCaches)();
  void (*ageCaches)();
  // Font start-up: font root folder, system configuration, current font.
  void (*startFonts)(const char* rootPath);
  // Reselects the current font after the caches were dropped.
  void (*reselectFont)();
  // Icon image list: a colour cursor from icon `id` at image size index.
  SDL_Cursor* (*iconCursor)(int id, int sizeIndex, int hotX, int hotY);
  // A surface of the `edge` pixel image of an icon file.
  SDL_Surface* (*iconSurface)(const unsigned char* data, size_t size, int edge);
};
GuiHooks& hooks();

// Scales the alpha of every colour set within its scope.
class TempGlobalAlpha {
  int previous_;

 public:
  explicit TempGlobalAlpha(int alpha);
  ~TempGlobalAlpha();
  TempGlobalAlpha(const TempGlobalAlpha&) = delete;
  TempGlobalAlpha& operator=(const TempGlobalAlpha&) = delete;
};

void set_full_color(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void set_full_color(unsigned colour, unsigned char a);
void set_inverse_color(unsigned colour, bool invert);

void drop_schemes_cursors();

}  // namespace gui

namespace schemes {
#define VELT_SCHEME_CURSOR(name) \
  extern SDL_Cursor* name##_crs; \
  SDL_Cursor* get_##name##_sdl_cursor(SDL_Cursor** cache);
VELT_SCHEME_CURSOR(move)
VELT_SCHEME_CURSOR(glue)
VELT_SCHEME_CURSOR(rotatept)
VELT_SCHEME_CURSOR(movept)
VELT_SCHEME_CURSOR(view)
VELT_SCHEME_CURSOR(rect)
VELT_SCHEME_CURSOR(ellipse)
VELT_SCHEME_CURSOR(pie)
VELT_SCHEME_CURSOR(text)
VELT_SCHEME_CURSOR(image)
VELT_SCHEME_CURSOR(poly)
VELT_SCHEME_CURSOR(polygon)
VELT_SCHEME_CURSOR(spline)
VELT_SCHEME_CURSOR(region)
VELT_SCHEME_CURSOR(movedelpt)
VELT_SCHEME_CURSOR(movearrows)
VELT_SCHEME_CURSOR(inspt)
VELT_SCHEME_CURSOR(add)
VELT_SCHEME_CURSOR(for_draging)
VELT_SCHEME_CURSOR(for_drag)
VELT_SCHEME_CURSOR(for_move)
VELT_SCHEME_CURSOR(split)
VELT_SCHEME_CURSOR(split_polygon)
VELT_SCHEME_CURSOR(eye_dropper)
VELT_SCHEME_CURSOR(rotate)
VELT_SCHEME_CURSOR(free_form)
#undef VELT_SCHEME_CURSOR
}  // namespace schemes
