#pragma once
// SDL with the off-screen video driver and synthetic events, and a main
// window that records what reaches it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fltk/sdl_input.h"
#include "gui_system.h"
#include "sdl_seams.h"
#include "support/HookGuard.h"

namespace velt::test {

struct Delivered {
    int event;
    int keysym;
    int original;
    int state;
    std::string text;
    int x, y, clicks, dx, dy;
};

class RecordingWindow : public Fl_Window {
public:
    RecordingWindow() : Fl_Window(0, 0, 800, 600) { end(); }
    int handle(int e) override
    {
        got.push_back({e, Fl::e_keysym, Fl::e_original_keysym, Fl::e_state, Fl::e_text ? Fl::e_text : "", Fl::e_x,
                       Fl::e_y, Fl::e_clicks, Fl::e_dx, Fl::e_dy});
        if (onEvent) onEvent(e);
        return answer;
    }
    void draw() override { Fl_Window::draw(); }
    std::vector<Delivered> only(int e) const
    {
        std::vector<Delivered> out;
        for (const Delivered& d : got)
            if (d.event == e) out.push_back(d);
        return out;
    }
    std::vector<int> kinds(std::initializer_list<int> wanted) const
    {
        std::vector<int> out;
        for (const Delivered& d : got)
            for (int w : wanted)
                if (d.event == w) out.push_back(d.event);
        return out;
    }
    std::vector<Delivered> got;
    int answer = 1;
    void (*onEvent)(int) = nullptr;
};

// Live keyboard state as the driver reads it.
inline uint8_t keys[SDL_NUM_SCANCODES];
inline const uint8_t* fakeKeyboard(int* n)
{
    if (n) *n = SDL_NUM_SCANCODES;
    return keys;
}

// Pointer state as the driver reads it.
inline int pointerX, pointerY;
inline uint32_t pointerButtons, globalButtons;
inline uint32_t fakePointer(int* x, int* y)
{
    if (x) *x = pointerX;
    if (y) *y = pointerY;
    return pointerButtons;
}
inline uint32_t fakeGlobal(int* x, int* y)
{
    if (x) *x = pointerX;
    if (y) *y = pointerY;
    return globalButtons;
}

class SdlTest : public ::testing::Test {
protected:
    HookGuard hookGuard; // first: puts the seams back after the window is gone
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (uint8_t& k : keys)
            k = 0;
        pointerX = pointerY = 0;
        pointerButtons = globalButtons = 0;
        gui::keyboardSeam().state = fakeKeyboard;
        gui::pointerSeam().pointer = fakePointer;
        gui::pointerSeam().global = fakeGlobal;
        mouse::reset();
        Fl::e_state = 0;
        Fl::focus_ = Fl::pushed_ = Fl::belowmouse_ = nullptr;
        fl_viewport_w = 800;
        fl_viewport_h = 600;
        fl_pixel_width = 1;
        frameTick = 100000;
        win.show();
        Fl::focus_ = &win;
    }
    void TearDown() override
    {
        win.hide();
        SDL_Quit();
    }
    // SDL's queue stamps events with its own clock; tests of timing hand
    // their events to the mouse handlers the way the pump does instead.
    bool direct = false;
    void push(const SDL_Event& ev)
    {
        SDL_Event copy = ev;
        if (direct) {
            Fl_Window* w = Fl_Window::current();
            if (mouse::handleMouseButton(w, copy)) return;
            if (copy.type == SDL_MOUSEMOTION) mouse::handlePointerMotion(w, copy);
            if (copy.type == SDL_MOUSEWHEEL) mouse::handleMouseWheel(w, copy.wheel.x, copy.wheel.y);
            if (copy.type == SDL_FINGERMOTION) mouse::handleFingerMotion(w, copy);
            return;
        }
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
    void key(SDL_EventType type, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0)
    {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.mod = mod;
        push(ev);
    }
    void text(const char* t)
    {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        strncpy(ev.text.text, t, sizeof ev.text.text - 1);
        push(ev);
    }
    void button(bool down, int b, int x, int y, uint32_t ts, int clicks = 1)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = (uint8_t)b;
        ev.button.x = x;
        ev.button.y = y;
        ev.button.clicks = (uint8_t)clicks;
        ev.button.timestamp = ts;
        push(ev);
    }
    void motion(int x, int y, uint32_t ts)
    {
        pointerX = x;
        pointerY = y;
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        ev.motion.timestamp = ts;
        push(ev);
    }
    void finger(SDL_EventType type, int64_t id, int x, int y, uint32_t ts)
    {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = float(x) / float(fl_viewport_w);
        ev.tfinger.y = float(y) / float(fl_viewport_h);
        ev.tfinger.timestamp = ts;
        push(ev);
    }
    bool pump() { return GuiMainLoopProcessEvents(); }

    RecordingWindow win;
};

} // namespace velt::test
