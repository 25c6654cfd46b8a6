#pragma once
// An application window on SDL's off-screen driver in which popups open,
// an owner widget that records what its menu tells it, and helpers that
// send mouse and key events the way the toolkit dispatches them.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/NetLink.h"
#include "gui/fltk/toolkit_fixture.h"
#include "gui_menu.h"
#include "gui_system.h"

namespace velt::test {

// The owner of a popup menu: takes the focus and logs every signal.
class MenuOwner : public gui::Widget<Fl_Widget> {
public:
    MenuOwner() : gui::Widget<Fl_Widget>(nullptr, gui::wsEdit) { resize(10, 10, 80, 20); }
    void draw() override {}
    int handle(int e) override { return e == FL_FOCUS || e == FL_UNFOCUS ? 1 : 0; }
    std::vector<std::string> log;

    static MenuOwner* of(core::Signal& s) { return dynamic_cast<MenuOwner*>(s.receiver()); }
    static std::string idOf(core::Signal& s)
    {
        const gui::MenuItem* it = static_cast<const gui::MenuItem*>(s.data());
        return it ? std::to_string(it->id) : "none";
    }
    static void before(core::Signal& s)
    {
        if (MenuOwner* o = of(s)) o->log.push_back("before");
    }
    static void after(core::Signal& s)
    {
        if (MenuOwner* o = of(s)) o->log.push_back("after " + idOf(s));
    }
    static void cancel(core::Signal& s)
    {
        if (MenuOwner* o = of(s)) o->log.push_back("cancel");
    }
    static void own(core::Signal& s)
    {
        if (MenuOwner* o = of(s)) o->log.push_back("callback " + idOf(s));
    }
};

inline gui::MenuItem menuItem(int id, const char* text, uint8_t flags = 0, gui::MenuItem* sub = nullptr)
{
    gui::MenuItem m = {};
    m.id = id;
    m.text = text;
    m.flags = flags;
    m.submenu = sub;
    return m;
}
inline gui::MenuItem menuSeparator() { return *gui::MenuItem::separator(); }
inline gui::MenuItem menuEnd() { return *gui::MenuItem::null(); }

class MenuTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        fl_viewport_w = 1024;
        fl_viewport_h = 768;
        fl_pixel_width = 1;
        app.end();
        app.show();
        app.add(owner);
        Fl::focus_ = &owner;
        pm.beforePopupSignal.attach(&owner, MenuOwner::before);
        pm.afterPopupSignal.attach(&owner, MenuOwner::after);
        pm.cancelSignal.attach(&owner, MenuOwner::cancel);
        globalFrameNo = 1;
    }
    void TearDown() override
    {
        pm._window.Free();
        app.remove(owner);
        app.hide();
        Fl::focus_ = Fl::pushed_ = Fl::belowmouse_ = nullptr;
        Fl::e_state = Fl::e_keysym = 0;
        gui::modal_window(nullptr);
        SDL_Quit();
    }
    // Lays the open windows out the way the frame loop does before drawing.
    void settle()
    {
        for (gui::MenuWindow* w = pm.window(); w; w = w->subWindow.get())
            w->layout();
    }
    gui::MenuWindow* top() { return pm.window(); }
    gui::MenuGroup* rows(gui::MenuWindow* w = nullptr) { return (w ? w : top())->group(); }
    // The centre of row i of a window's group.
    void pointAtRow(gui::MenuGroup* g, int i)
    {
        int x, y, w, h;
        g->itemRect(i, x, y, w, h);
        Fl::e_x = x + w / 2;
        Fl::e_y = y + h / 2;
    }
    int mouse(int event, int x, int y, int state = 0)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_state = state;
        Fl::e_keysym = FL_Button + (state & FL_BUTTON3 ? 3 : 1);
        int r = Fl::handle(event, &app);
        Fl::e_state = 0;
        return r;
    }
    int key(int keysym, int state = 0)
    {
        Fl::e_keysym = Fl::e_original_keysym = keysym;
        Fl::e_state = state;
        Fl::e_text = empty;
        Fl::e_length = 0;
        int r = Fl::handle(FL_KEYBOARD, &app);
        Fl::e_state = 0;
        return r;
    }
    int type(const char* text)
    {
        static char buffer[32];
        snprintf(buffer, sizeof buffer, "%s", text);
        Fl::e_text = buffer;
        Fl::e_length = (int)strlen(buffer);
        Fl::e_state = 0;
        int r = Fl::handle(FL_KEYBOARD, &app);
        Fl::e_text = empty;
        Fl::e_length = 0;
        return r;
    }

    Fl_Window app{0, 0, 1024, 768};
    MenuOwner owner;
    gui::PopupMenu pm;
    char empty[1] = {0};
};

} // namespace velt::test
