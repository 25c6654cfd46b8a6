#pragma once
// A host tab with four dock sites on demand, dockable windows that count
// what their area tells them, and an application window for floating ones.
#include <FL/Fl_Window.H>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "gui/layout/layout_fixture.h"
#include "gui_dock.h"
#include "gui_system.h"

namespace velt::test {

class Pane : public gui::DockableWindow {
public:
    // Visible, as a window that its host docks.
    explicit Pane(int w = 200, int h = 200) : gui::DockableWindow("Панель", 0)
    {
        size(w, h);
        set_visible();
    }
    void onSetVisible() override { shown++; }
    void onClearVisible() override { cleared++; }
    int shown = 0, cleared = 0;
};

class Host : public gui::Group, public gui::DockHost, public gui::DockingTab {
public:
    Host() : gui::Group(nullptr, gui::wsPanel) { resize(0, 0, 800, 600); }
    ~Host() override
    {
        for (gui::Dockable* d : floating)
            d->dockFree();
    }

    void registerFloatingWindow(gui::Dockable* w) override { floating.push_back(w); }
    void unregisterFloatingWindow(gui::Dockable* w) override
    {
        unregistered++;
        floating.erase(std::remove(floating.begin(), floating.end(), w), floating.end());
    }
    gui::Dock* dockSite(gui::Docking d) override
    {
        int i;
        unsigned align;
        switch (d) {
        case gui::dkTop: i = 0, align = gui::waTop; break;
        case gui::dkBottom: i = 1, align = gui::waBottom; break;
        case gui::dkLeft: i = 2, align = gui::waLeft; break;
        case gui::dkRight: i = 3, align = gui::waRight; break;
        default: return nullptr;
        }
        if (!(sites & d)) return nullptr;
        if (!docks[i]) {
            docks[i] = new gui::Dock(align, 100);
            *this << docks[i];
        }
        return docks[i];
    }
    gui::Docking determineDocking(int, int) override { return answer; }
    gui::Docking determineDockingEx(const gui::DockDragInfo& info) override
    {
        infos.push_back(info);
        return answer;
    }
    gui::DockableWindow* determineDockableWindow(int, int, gui::Docking, gui::InsertDockableWindow& where) override
    {
        where = gui::idwAppend;
        return nullptr;
    }

    unsigned char dockable() const override { return mask; }
    void dockable(unsigned char m) override { mask = m; }
    gui::Docking currentDock() const override { return current; }
    void currentDock(gui::Docking d) override { current = d; }
    gui::Docking lastDock() const override { return last; }
    void lastDock(gui::Docking d) override { last = d; }

    gui::Dock* docks[4] = {};
    std::vector<gui::Dockable*> floating;
    std::vector<gui::DockDragInfo> infos;
    int unregistered = 0;
    unsigned char sites = 0x1E;
    unsigned char mask = 0x1F;
    gui::Docking answer = gui::dkNone, current = gui::dkNone, last = gui::dkNone;
};

// Sets the toolkit state that mouse handlers read.
inline void mouseAt(int x, int y, int state = 0)
{
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
    Fl::e_state = state;
}

// Runs the toolkit's timers once, as a frame of the main loop does.
inline void runTimers()
{
    frameTick += 1000;
    GuiMainLoopProcessTimers();
    frameTick += 1000;
    GuiMainLoopProcessTimers();
}

class DockTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        savedW = fl_viewport_w, savedH = fl_viewport_h;
        fl_viewport_w = 800, fl_viewport_h = 600;
        fl_viewport_damage = false;
    }
    void TearDown() override
    {
        fl_viewport_w = savedW, fl_viewport_h = savedH;
        Fl::e_state = 0;
        runTimers();
    }
    int savedW = 0, savedH = 0;
};

// With an application window, into which floating windows and popups go.
class AppTest : public DockTest {
protected:
    void SetUp() override
    {
        DockTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        app.end();
        app.show();
        gui::modal_window(nullptr);
    }
    void TearDown() override
    {
        gui::modal_window(nullptr);
        app.hide();
        DockTest::TearDown();
    }
    Fl_Window app{0, 0, 800, 600};
};

} // namespace velt::test
