// The hover boxes belong to the first scheme a process loads; this file
// holds the one test that loads a scheme first.
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class ThemeTest : public ToolkitTest {
protected:
    static void paint(Fl_Widget& w) { w.draw(); }
};

TEST_F(ThemeTest, FirstSchemeKeepsTheHoverBoxes)
{
    // The first scheme of this process fixes the hover drawers.
    Fl::scheme("velt_theme");
    Fl_Box_Draw_F* hover = Fl::get_boxtype(_FL_HOVER_BOX);
    Fl::scheme("plastic");
    EXPECT_EQ(Fl::get_boxtype(_FL_HOVER_BOX), hover);
    Fl_Box b(_FL_HOVER_BOX, 0, 0, 20, 10, nullptr);
    for (Fl_Color c : {FL_RED, FL_BLUE}) {
        b.color(c);
        painter.clear();
        paint(b);
        std::vector<PaintCall> fills = painter.only("fillRect");
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].r, 186) << "a fixed inside colour";
    }
}

} // namespace
