// Key events, text input, chord shortcuts and typing emulation.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>
#include <string.h>

#include "sdl_input.h"
#include "gui_system.h"
#include "sdl_seams.h"
#include "adt/adt_hooks.h"

char sdl_event_text[32];
bool sdl2_wait_next_shortcut = false;
uint32_t sdl2_wait_shortcut = 0;
Fl_Widget* lastFocus = nullptr;

namespace {

const Uint8* sdlKeyboardState(int* n) { return SDL_GetKeyboardState(n); }

void emptyText() {
  sdl_event_text[0] = 0;
  Fl::e_text = sdl_event_text;
  Fl::e_length = 0;
}

// Copies at most 31 bytes, never splitting a UTF-8 character.
void setText(const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n > sizeof(sdl_event_text) - 1) {
    n = sizeof(sdl_event_text) - 1;
    while (n > 0 && ((unsigned char)text[n] & 0xc0) == 0x80) n--;
  }
  if (n) memcpy(sdl_event_text, text, n);
  sdl_event_text[n] = 0;
  Fl::e_text = sdl_event_text;
  Fl::e_length = (int)n;
}

void endChord() {
  sdl2_wait_next_shortcut = false;
  sdl2_wait_shortcut = 0;
}

// Key-down or, while a chord waits, its second key.
bool deliverKeyDown(Fl_Window* window) {
  if (sdl2_wait_next_shortcut) {
    if (Fl::e_keysym & 0xff00) return false;
    if (sdl2_wait_shortcut == 0) {
      endChord();
      return false;
    }
    struct End {
      ~End() { endChord(); }
    } end;
    return Fl::handle(FL_CHORD_SHORTCUT, window) != 0;
  }
  return Fl::handle(FL_KEYDOWN, window) != 0;
}

}  // namespace

gui::KeyboardSeam& gui::keyboardSeam() {
  static KeyboardSeam seam = {sdlKeyboardState};
  static const adt::HookRegistrar registrar(seam, "gui::KeyboardSeam");
  return seam;
}

void key_sdl2fltk(const SDL_Keysym& key) {
  int n = 0;
  const Uint8* ks = gui::keyboardSeam().state(&n);
  auto down = [&](int sc) { return ks && sc < n && ks[sc]; };
  int state = Fl::e_state & 0xff000000;
  if (down(SDL_SCANCODE_LSHIFT) || down(SDL_SCANCODE_RSHIFT)) state |= FL_SHIFT;
  if (key.mod & KMOD_CAPS) state |= FL_CAPS_LOCK;
  if (down(SDL_SCANCODE_LCTRL) || down(SDL_SCANCODE_RCTRL)) state |= FL_CTRL;
  if (down(SDL_SCANCODE_LALT) || down(SDL_SCANCODE_RALT)) state |= FL_ALT;
  bool numLock = (key.mod & KMOD_NUM) != 0;
  if (numLock) state |= FL_NUM_LOCK;
  if (down(SDL_SCANCODE_LGUI) || down(SDL_SCANCODE_RGUI)) state |= FL_META;
  Fl::e_state = state;

  int sym;
  int original = -1;
  SDL_Keycode k = key.sym;
  switch (k) {
    case SDLK_BACKSPACE: sym = FL_BackSpace; break;
    case SDLK_TAB: sym = FL_Tab; break;
    case SDLK_RETURN:
    case SDLK_RETURN2: sym = FL_Enter; break;
    case SDLK_ESCAPE: sym = FL_Escape; break;
    case SDLK_DELETE: sym = FL_Delete; break;
    case SDLK_CAPSLOCK: sym = FL_Caps_Lock; break;
    case SDLK_PRINTSCREEN: sym = FL_Print; break;
    case SDLK_SCROLLLOCK: sym = FL_Scroll_Lock; break;
    case SDLK_PAUSE: sym = FL_Pause; break;
    case SDLK_INSERT: sym = FL_Insert; break;
    case SDLK_HOME: sym = FL_Home; break;
    case SDLK_PAGEUP: sym = FL_Page_Up; break;
    case SDLK_END: sym = FL_End; break;
    case SDLK_PAGEDOWN: sym = FL_Page_Down; break;
    case SDLK_RIGHT: sym = FL_Right; break;
    case SDLK_LEFT: sym = FL_Left; break;
    case SDLK_DOWN: sym = FL_Down; break;
    case SDLK_UP: sym = FL_Up; break;
    case SDLK_NUMLOCKCLEAR: sym = FL_Num_Lock; break;
    case SDLK_KP_DIVIDE: sym = '/'; original = 0xffaf; break;
    case SDLK_KP_MULTIPLY: sym = '*'; original = 0xffaa; break;
    case SDLK_KP_MINUS: sym = '-'; original = 0xffad; break;
    case SDLK_KP_PLUS: sym = '+'; original = 0xffab; break;
    case SDLK_KP_ENTER: sym = FL_Enter; original = FL_KP_Enter; break;
    case SDLK_KP_1: case SDLK_KP_2: case SDLK_KP_3: case SDLK_KP_4: case SDLK_KP_5:
    case SDLK_KP_6: case SDLK_KP_7: case SDLK_KP_8: case SDLK_KP_9: {
      static const int nav[9] = {FL_End, FL_Down, FL_Page_Down, FL_Left, 0xff85, FL_Right, FL_Home, FL_Up,
                                 FL_Page_Up};
      int i = (int)(k - SDLK_KP_1);
      sym = numLock ? '1' + i : nav[i];
      original = 0xff81 + i;
      break;
    }
    case SDLK_KP_0: sym = numLock ? '0' : FL_Insert; original = 0xff80; break;
    case SDLK_KP_PERIOD: sym = numLock ? '.' : FL_Delete; original = 0xffae; break;
    case SDLK_APPLICATION:
    case SDLK_MENU: sym = FL_Menu; break;
    case SDLK_HELP: sym = FL_Help; break;
    case SDLK_LCTRL: sym = FL_Control_L; break;
    case SDLK_LSHIFT: sym = FL_Shift_L; break;
    case SDLK_LALT: sym = FL_Alt_L; break;
    case SDLK_LGUI: sym = FL_Meta_L; break;
    case SDLK_RCTRL: sym = FL_Control_R; break;
    case SDLK_RSHIFT: sym = FL_Shift_R; break;
    case SDLK_RALT: sym = FL_Alt_R; break;
    case SDLK_RGUI: sym = FL_Meta_R; break;
    case SDLK_AC_BACK: sym = FL_Back; break;
    default:
      if (k >= SDLK_F1 && k <= SDLK_F12) {
        sym = 0xffbe + (int)(k - SDLK_F1);
      } else if ((state & (FL_CTRL | FL_ALT | FL_META)) && key.scancode >= SDL_SCANCODE_A &&
                 key.scancode <= SDL_SCANCODE_Z) {
        // Shortcuts name the Latin letter of the physical key in any layout.
        sym = 'a' + (int)(key.scancode - SDL_SCANCODE_A);
      } else {
        sym = (int)k;
      }
      break;
  }
  Fl::e_keysym = sym;
  Fl::e_original_keysym = original >= 0 ? original : sym;
}

bool sdlKeyDown(Fl_Window* window, const SDL_Event& ev) {
  key_sdl2fltk(ev.key.keysym);
  lastFocus = Fl::focus();
  emptyText();
  bool handled = deliverKeyDown(window);
  emptyText();
  return handled;
}

bool sdlTextInput(Fl_Window* window, const SDL_Event& ev) {
  if (Fl::focus() != lastFocus) return false;
  setText(ev.text.text);
  bool handled = deliverKeyDown(window);
  emptyText();
  return handled;
}

bool sdlKeyUp(Fl_Window* window, const SDL_Event& ev) {
  key_sdl2fltk(ev.key.keysym);
  emptyText();
  bool handled = Fl::handle(FL_KEYUP, window) != 0;
  emptyText();
  SDL_SetModState((SDL_Keymod)(SDL_GetModState() & ~KMOD_ALT));
  return handled;
}

void gui::waitNextShortcut(uint32_t shortcut) {
  sdl2_wait_next_shortcut = true;
  sdl2_wait_shortcut = shortcut;
}

bool gui::isWaitingNextShortcut(uint32_t shortcut) {
  return sdl2_wait_next_shortcut && sdl2_wait_shortcut == shortcut;
}

// Composed text arrives through SDL's text events only.
void gui::beginInputMethod(Fl_Widget*) {}
void gui::beginInputMethod(Fl_Widget*, int, int, int, int) {}
void gui::updateInputMethod(Fl_Widget*) {}
void gui::endInputMethod() {}
void gui::endInputMethod(Fl_Widget*) {}
void* gui::getActiveInputMethod() { return nullptr; }
void gui::getInputMethodRect(int& x, int& y, int& w, int& h) { x = y = w = h = 0; }
void fl_set_spot(int, int, int, int, int, int, Fl_Window*) {}
void fl_reset_spot() {}

namespace {

struct KeepState {
  int state = Fl::e_state;
  ~KeepState() { Fl::e_state = state; }
};

void setModifiers(bool alt, bool shift, bool ctrl) {
  int s = Fl::e_state & ~(FL_ALT | FL_SHIFT | FL_CTRL);
  if (alt) s |= FL_ALT;
  if (shift) s |= FL_SHIFT;
  if (ctrl) s |= FL_CTRL;
  Fl::e_state = s;
}

}  // namespace

void emulate_text_input(const char* text) {
  KeepState keep;
  Fl::e_state &= ~(FL_SHIFT | FL_CTRL | FL_ALT);
  setText(text);
  deliverKeyDown(Fl_Window::current());
  emptyText();
}

void emulate_key_click(int keysym, bool alt, bool shift, bool ctrl) {
  KeepState keep;
  emptyText();
  Fl::e_keysym = Fl::e_original_keysym = keysym;
  setModifiers(alt, shift, ctrl);
  deliverKeyDown(Fl_Window::current());
  emptyText();
  Fl::e_keysym = Fl::e_original_keysym = keysym;
  Fl::handle(FL_KEYUP, Fl_Window::current());
  emptyText();
}

void emulate_chars_click(const char* text, bool alt, bool shift, bool ctrl) {
  KeepState keep;
  setModifiers(alt, shift, ctrl);
  for (const char* p = text; p && *p; p++) {
    emptyText();
    Fl::e_keysym = Fl::e_original_keysym = (signed char)*p;
    deliverKeyDown(Fl_Window::current());
    emptyText();
    Fl::e_keysym = Fl::e_original_keysym = (signed char)*p;
    Fl::handle(FL_KEYUP, Fl_Window::current());
    emptyText();
  }
}
