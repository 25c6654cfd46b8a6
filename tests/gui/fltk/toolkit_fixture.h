#pragma once
// Shared set-up of the toolkit tests: a clean routing state, a recording painter made
// current for the test, and every hook put back when it ends.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_painter.h"
#include "gui_system.h"
#include "support/HookGuard.h"
#include "support/RecordingPainter.h"

namespace velt::test {

// A widget that records the events it gets and answers as told.
class Probe : public Fl_Widget {
public:
    Probe(int x, int y, int w, int h, const char* l = nullptr) : Fl_Widget(x, y, w, h, l) {}
    void draw() override { draws++; }
    int handle(int e) override
    {
        events.push_back(e);
        if (e == FL_FOCUS || e == FL_UNFOCUS) return takeFocus ? 1 : 0;
        for (int a : accept)
            if (a == e) return 1;
        return 0;
    }
    int count(int e) const
    {
        int n = 0;
        for (int x : events)
            n += x == e;
        return n;
    }
    std::vector<int> events;
    std::vector<int> accept;
    bool takeFocus = true;
    int draws = 0;
};

class ToolkitTest : public ::testing::Test {
protected:
    HookGuard hookGuard; // first: restores after the test's own members are gone
    void SetUp() override
    {
        Fl::focus_ = Fl::pushed_ = Fl::belowmouse_ = nullptr;
        fl_xfocus = fl_xmousewin = nullptr;
        Fl::e_dispatch = nullptr;
        Fl::e_state = Fl::e_keysym = 0;
        Fl_Group::current(nullptr);
        painter.clear();
    }
    RecordingPainter painter;
    paint::PainterScope scope{&painter};
};

} // namespace velt::test
