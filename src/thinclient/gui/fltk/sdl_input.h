// Keyboard, text input, mouse buttons, wheel and touch of the SDL driver.
#pragma once

#include <stdint.h>

#include <vector>

union SDL_Event;
struct SDL_Keysym;
class Fl_Window;
class Fl_Widget;

void key_sdl2fltk(const SDL_Keysym& key);
// The three keyboard events of the pump; each returns whether a handler took it.
bool sdlKeyDown(Fl_Window* window, const SDL_Event& ev);
bool sdlKeyUp(Fl_Window* window, const SDL_Event& ev);
bool sdlTextInput(Fl_Window* window, const SDL_Event& ev);

void emulate_text_input(const char* text);
void emulate_key_click(int keysym, bool alt, bool shift, bool ctrl);
void emulate_chars_click(const char* text, bool alt, bool shift, bool ctrl);

extern char sdl_event_text[32];
extern bool sdl2_wait_next_shortcut;
extern uint32_t sdl2_wait_shortcut;
extern Fl_Widget* lastFocus;

namespace gui {

void waitNextShortcut(uint32_t shortcut);
bool isWaitingNextShortcut(uint32_t shortcut);

void beginInputMethod(Fl_Widget* widget);
void beginInputMethod(Fl_Widget* widget, int x, int y, int w, int h);
void updateInputMethod(Fl_Widget* widget);
void endInputMethod();
void endInputMethod(Fl_Widget* widget);
void* getActiveInputMethod();
void getInputMethodRect(int& x, int& y, int& w, int& h);

void waitDoubleClick();
bool fingerEvent();
uint32_t mouseTick();
int prevMouseX();
int prevMouseY();
int getPopupStateTick();
void fingerStopWait();
void fingerSetLeftButton();
void fingerSetRightButton();
void fingerSetDefaultButton();

}  // namespace gui

namespace mouse {

enum MouseEvent { PUSH = 0, RELEASE = 1, MOVE = 2, CLICK = 3 };

struct Finger {
  int64_t id;
  int32_t x, y;
  bool active;
};

struct PinchState {
  std::vector<Finger> fingers;
  int32_t count = 0;
  int32_t lastDx = 0;
  int32_t lastDy = 0;
  int32_t pinching = 0;
};

// Marks the delivery of a mouse event made from a finger.
class FingerEvent {
 public:
  FingerEvent();
  ~FingerEvent() noexcept(false);
  FingerEvent(const FingerEvent&) = delete;
  FingerEvent& operator=(const FingerEvent&) = delete;
};

extern int _state;
extern int _popupState;
extern int _popupStateTick;
extern int _popupStateX;
extern int _popupStateY;
extern bool insideWindow;
extern uint32_t mouseTick;
extern int _prevMouseX;
extern int _prevMouseY;
extern PinchState pinchState;

int handleMouseEvent(Fl_Window* window, int kind, int button, int clicks, uint32_t buttons, int x, int y,
                     uint32_t tick);
int handleMouseButton(Fl_Window* window, const SDL_Event& event);
int handleMouseWheel(Fl_Window* window, int dx, int dy);
void updateMouseButton();
// Pointer motion and finger motion from the pump.
int handlePointerMotion(Fl_Window* window, const SDL_Event& event);
int handleFingerMotion(Fl_Window* window, const SDL_Event& event);

void addFinger(PinchState& state, int64_t id, int x, int y);
void removeFinger(PinchState& state, int64_t id);
int findFingerIndex(const PinchState& state, int64_t id);

void flush();
void waitFingerUp(uint32_t tick, int x, int y);
void updateWaitFinger(int x, int y);
// Back to the start state (tests).
void reset();

}  // namespace mouse
