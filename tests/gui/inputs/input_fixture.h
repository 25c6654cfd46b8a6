#pragma once
// Synthetic key, text, mouse and paste events for inputs, a callback
// counter, and a clean toolkit state for every test.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/fltk/toolkit_fixture.h"
#include "gui_input.h"
#include "support/HookGuard.h"

namespace velt::test {

class InputTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        savedOptions = {Fl::option(Fl::OPTION_ARROW_FOCUS), Fl::option(Fl::OPTION_DND_TEXT),
                        Fl::option(Fl::OPTION_VISIBLE_FOCUS)};
        Fl::e_clicks = 0;
        Fl::e_is_click = 0;
        fl_viewport_w = 1024;
        fl_viewport_h = 768;
        fl_pixel_width = 1;
    }
    void TearDown() override
    {
        Fl::option(Fl::OPTION_ARROW_FOCUS, savedOptions[0]);
        Fl::option(Fl::OPTION_DND_TEXT, savedOptions[1]);
        Fl::option(Fl::OPTION_VISIBLE_FOCUS, savedOptions[2]);
        Fl::focus_ = Fl::pushed_ = Fl::belowmouse_ = nullptr;
        Fl::e_state = Fl::e_keysym = Fl::e_clicks = Fl::e_is_click = 0;
        Fl::e_text = empty;
        Fl::e_length = 0;
        gui::Input::undowidget = nullptr;
    }

    // Types the text one character at a time, as text events arrive.
    static void typeText(Fl_Widget& w, const char* text)
    {
        for (const char* p = text; *p;) {
            int n = 1;
            while ((p[n] & 0xC0) == 0x80)
                n++;
            static char buf[8];
            memcpy(buf, p, (size_t)n);
            buf[n] = 0;
            Fl::e_text = buf;
            Fl::e_length = n;
            Fl::e_keysym = (unsigned char)*p < 0x80 ? *p : 0;
            Fl::e_state = 0;
            w.handle(FL_KEYBOARD);
            p += n;
        }
        Fl::e_text = empty;
        Fl::e_length = 0;
    }
    static int key(Fl_Widget& w, int keysym, int state = 0)
    {
        Fl::e_text = empty;
        Fl::e_length = 0;
        Fl::e_keysym = keysym;
        Fl::e_state = state;
        int r = w.handle(FL_KEYBOARD);
        Fl::e_state = 0;
        return r;
    }
    // A press or release of a mouse button at a window point.
    static int mouse(Fl_Widget& w, int event, int x, int y, int button = 1, int clicks = 0)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_clicks = clicks;
        Fl::e_is_click = 1;
        Fl::e_state = event == FL_RELEASE ? 0 : (button == 1 ? FL_BUTTON1 : button == 3 ? FL_BUTTON3 : FL_BUTTON2);
        int r = w.handle(event);
        Fl::e_state = 0;
        return r;
    }
    static std::string text(const gui::Input& in) { return std::string(in.value(), (size_t)in.size); }

    inline static char empty[1] = {0};
    std::vector<bool> savedOptions;
    HookGuard hooks;
};

// Counts a widget's callbacks.
struct CallbackCounter {
    int count = 0;
    static void hit(Fl_Widget*, void* data) { static_cast<CallbackCounter*>(data)->count++; }
    void attach(Fl_Widget& w) { w.callback(hit, this); }
};

} // namespace velt::test
