#pragma once
// Small widgets and a clean toolkit state for the widget-layer tests.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <gtest/gtest.h>

#include "gui/fltk/toolkit_fixture.h"
#include "gui_group.h"
#include "gui_widget.h"

namespace velt::test {

// A plain layout child that counts its layout calls.
class Cell : public gui::Widget<Fl_Widget> {
public:
    Cell(int w = 10, int h = 10) : gui::Widget<Fl_Widget>(nullptr, gui::wsNone) { size(w, h); }
    void draw() override {}
    void layout() override
    {
        layouts++;
        Fl_Widget::layout();
    }
    gui::Ranking& rk()
    {
        if (!rankingRef()) rank();
        return *rankingRef();
    }
    int layouts = 0;
};

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
inline Rect rectOf(const Fl_Widget& w) { return {w.x(), w.y(), w.w(), w.h()}; }
inline std::ostream& operator<<(std::ostream& o, const Rect& r)
{
    return o << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

} // namespace velt::test
