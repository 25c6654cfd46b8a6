// Plain buttons and boxes.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Radio_Button.H>
#include <FL/Fl_Radio_Light_Button.H>
#include <FL/Fl_Radio_Round_Button.H>
#include <FL/Fl_Toggle_Button.H>
#include <FL/Fl_Window.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class ButtonTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        frameTick = 5000;
        GuiMainLoopProcessTimers();
    }
    void runTimers(uint32_t tick)
    {
        frameTick = tick;
        GuiMainLoopProcessTimers();
    }
    int key(Fl_Widget& w, int k, int state = 0)
    {
        Fl::e_keysym = k;
        Fl::e_state = state;
        Fl::e_number = FL_KEYBOARD;
        return w.handle(FL_KEYBOARD);
    }
    static void count(Fl_Widget*, void* n) { ++*static_cast<int*>(n); }
    static void paint(Fl_Widget& w) { w.draw(); }
};

TEST_F(ButtonTest, ConstructorDefaults)
{
    Fl_Box box(0, 0, 10, 10);
    Fl_Box framed(FL_DOWN_BOX, 0, 0, 10, 10, "x");
    Fl_Button b(0, 0, 10, 10);
    Fl_Radio_Button r(0, 0, 10, 10);
    Fl_Light_Button l(0, 0, 10, 10);
    Fl_Radio_Light_Button rl(0, 0, 10, 10);
    Fl_Check_Button c(0, 0, 10, 10);
    EXPECT_EQ(box.box(), FL_NO_BOX);
    EXPECT_EQ(framed.box(), FL_DOWN_BOX);
    EXPECT_EQ(b.type(), FL_NORMAL_BUTTON);
    EXPECT_EQ(b.box(), FL_UP_BOX);
    EXPECT_EQ(b.down_box(), FL_NO_BOX);
    EXPECT_EQ(r.type(), FL_RADIO_BUTTON);
    EXPECT_EQ(l.type(), FL_TOGGLE_BUTTON);
    EXPECT_EQ(l.selection_color(), FL_YELLOW);
    EXPECT_EQ(l.align(), 20u);
    EXPECT_EQ(rl.type(), FL_RADIO_BUTTON);
    EXPECT_EQ(rl.selection_color(), FL_YELLOW);
    EXPECT_EQ(c.box(), FL_NO_BOX);
    EXPECT_EQ(c.down_box(), FL_DOWN_BOX);
    EXPECT_EQ(c.selection_color(), FL_FOREGROUND_COLOR);
    EXPECT_EQ(box.handle(FL_ENTER), 1) << "boxes take enter and leave for their tooltips";
    EXPECT_EQ(box.handle(FL_PUSH), 0);
}

TEST_F(ButtonTest, ValueNormalisesAndReportsChanges)
{
    Fl_Button b(0, 0, 10, 10);
    EXPECT_EQ(b.value(5), 1);
    EXPECT_EQ(b.value(), 1);
    EXPECT_EQ(b.value(1), 0);
    EXPECT_EQ(b.value(0), 1);
}

TEST_F(ButtonTest, ClickTogglesAndRunsTheReleaseCallback)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Toggle_Button* t = new Fl_Toggle_Button(10, 10, 30, 20);
    win.end();
    int calls = 0;
    t->callback(count, &calls);
    Fl::e_x = 15;
    Fl::e_y = 15;
    t->handle(FL_PUSH);
    EXPECT_EQ(t->value(), 1);
    Fl::e_x = 90; // dragged out: back to the old value
    t->handle(FL_DRAG);
    EXPECT_EQ(t->value(), 0);
    t->handle(FL_RELEASE);
    EXPECT_EQ(calls, 0);
    Fl::e_x = 15;
    t->handle(FL_PUSH);
    t->handle(FL_RELEASE);
    EXPECT_EQ(t->value(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, SpaceWithAModifierDoesNotTrigger)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Toggle_Button* t = new Fl_Toggle_Button(10, 10, 30, 20);
    win.end();
    Fl::focus(t);
    for (int mod : {FL_SHIFT, FL_CTRL, FL_ALT, FL_META}) {
        EXPECT_EQ(key(*t, ' ', mod), 0);
        EXPECT_EQ(t->value(), 0);
    }
    EXPECT_EQ(key(*t, ' '), 1);
    EXPECT_EQ(t->value(), 1);
}

TEST_F(ButtonTest, SimulatedPressEndsBeforeTheNextOne)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Button* a = new Fl_Button(10, 10, 30, 20);
    Fl_Button* b = new Fl_Button(50, 10, 30, 20);
    win.end();
    int calls = 0;
    a->callback(count, &calls);
    Fl::focus(a);
    key(*a, ' ');
    EXPECT_EQ(a->value(), 1) << "shown pressed";
    EXPECT_EQ(calls, 1);
    Fl::focus(b);
    key(*b, ' ');
    EXPECT_EQ(a->value(), 0) << "the first press was released at once";
    EXPECT_EQ(b->value(), 1);
    runTimers(5100);
    EXPECT_EQ(b->value(), 1);
    runTimers(5200);
    EXPECT_EQ(b->value(), 0) << "released after 0.15 s";
}

TEST_F(ButtonTest, PressedButtonDeletedBeforeItsRelease)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Button* a = new Fl_Button(10, 10, 30, 20);
    win.end();
    Fl::focus(a);
    key(*a, ' ');
    delete a;
    runTimers(5300); // the timer finds its button gone
    SUCCEED();
}

TEST_F(ButtonTest, SetonlyClearsRadioSiblingsOnly)
{
    Fl_Group g(0, 0, 100, 100);
    Fl_Radio_Button* r1 = new Fl_Radio_Button(0, 0, 10, 10);
    Fl_Radio_Button* r2 = new Fl_Radio_Button(0, 20, 10, 10);
    Fl_Toggle_Button* t = new Fl_Toggle_Button(0, 40, 10, 10);
    g.end();
    r2->value(1);
    t->value(1);
    r1->setonly();
    EXPECT_EQ(r1->value(), 1);
    EXPECT_EQ(r2->value(), 0);
    EXPECT_EQ(t->value(), 1);
}

TEST_F(ButtonTest, PressedButtonDrawsDownBoxInSelectionColourWithContrastingLabel)
{
    Fl_Button b(0, 0, 40, 20, "Ok");
    b.selection_color(FL_BLACK);
    b.value(1);
    paint(b);
    std::vector<PaintCall> texts = painter.only("text");
    ASSERT_FALSE(texts.empty());
    const PaintCall& t = texts.front();
    EXPECT_EQ(t.text, "Ok");
    EXPECT_EQ(t.r, 255) << "white on the black down box";
}

TEST_F(ButtonTest, CheckButtonDrawsItsMarkOnlyWhenSet)
{
    Fl_Check_Button c(0, 0, 80, 20, "Check");
    paint(c);
    size_t unset = painter.only("line").size();
    painter.clear();
    c.value(1);
    paint(c);
    EXPECT_EQ(painter.only("line").size(), unset + 6) << "three strokes of two lines";
    Fl_Radio_Round_Button r(0, 30, 80, 20, "Radio");
    EXPECT_EQ(r.type(), FL_RADIO_BUTTON);
    EXPECT_EQ(r.down_box(), _FL_ROUND_DOWN_BOX);
}

} // namespace
