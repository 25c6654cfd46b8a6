// Hold-to-repeat buttons on the main loop's clock, image placement, radio
// exclusivity and the bar button's refusal of the focus.
#include <FL/Fl_Window.H>

#include "gui_bar_button.h"
#include "gui_button.h"
#include "gui_system.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class ButtonTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        frameTick = 300000;
        GuiMainLoopProcessTimers();
    }
    void TearDown() override { Fl::e_state = 0; }
    void event(Fl_Widget& w, int e, int x, int y, int button = 1)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = e == FL_RELEASE ? 0 : (button == 1 ? FL_BUTTON1 : FL_BUTTON3);
        w.handle(e);
    }
    void run(int ms)
    {
        for (int t = 0; t < ms; t++) {
            frameTick++;
            GuiMainLoopProcessTimers();
        }
    }
};

TEST_F(ButtonTest, HoldButtonRepeatsWhileHeldOverIt)
{
    int fired = 0;
    {
        HoldButton b("Ещё");
        b.resize(0, 0, 100, 26);
        b.callback([](Fl_Widget*, void* d) { ++*static_cast<int*>(d); }, &fired);
        event(b, FL_PUSH, 10, 10);
        run(1100);
        EXPECT_EQ(fired, 4) << "at about 0.25, 0.5, 0.75 and 1.0 s";
        event(b, FL_RELEASE, 10, 10);
        EXPECT_EQ(fired, 5) << "and once more on the release inside";
        run(600);
        EXPECT_EQ(fired, 5);
        event(b, FL_PUSH, 10, 10);
        event(b, FL_DRAG, 200, 10);
        run(300);
        EXPECT_EQ(fired, 5) << "dragged out over a tick: the chain ends";
        event(b, FL_PUSH, 10, 10, 3);
        run(600);
        EXPECT_EQ(fired, 5) << "the right button starts nothing";
        event(b, FL_PUSH, 10, 10);
    }
    run(600); // the pending tick of the destroyed button never arrives
    EXPECT_EQ(fired, 5);
}

TEST_F(ButtonTest, ImageButtonCentresImageAndText)
{
    ImageButton b("");
    int tx, ty, ix, iy;
    b.executeImageCoord(0, 0, 40, 40, tx, ty, 0, 0, ix, iy);
    EXPECT_EQ(ix, 12);
    EXPECT_EQ(iy, 12);
}

TEST_F(ButtonTest, CheckingOneRadioButtonClearsItsSiblings)
{
    Group g;
    RadioButton* a = new RadioButton("а");
    RadioButton* b = new RadioButton("б");
    RadioButton* c = new RadioButton("в");
    g << a << b << c;
    a->setChecked(true);
    c->setChecked(true);
    EXPECT_EQ(a->value(), 0);
    EXPECT_EQ(c->value(), 1);
    b->setChecked(false);
    EXPECT_EQ(c->value(), 1);
}

TEST_F(ButtonTest, BarButtonNeverTakesTheFocusAndDrawsAWhiteCrossWhenHovered)
{
    BarButton close(4, 0);
    close.resize(0, 0, 16, 16);
    close.labelsize(14);
    EXPECT_EQ(close.handle(FL_FOCUS), 0);
    close.hovered = 1;
    close.draw();
    auto lines = painter.only("line");
    ASSERT_GE(lines.size(), 2u);
    const PaintCall& cross = lines[lines.size() - 2];
    EXPECT_EQ(cross.str(), "line 3 3 12 12") << "a 12-pixel glyph in a 16-pixel button";
    EXPECT_EQ(cross.r + cross.g + cross.b, 3 * 255);
}

} // namespace
