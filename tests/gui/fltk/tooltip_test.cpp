// Tooltips on the frame-tick timers.
#include <FL/Fl_Box.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include "gui_widget_services.h"
#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class TooltipTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        fl_viewport_h = 600;
        fl_viewport_w = 800;
        tick = 10000;
        run(0);
        app.end();
        app.show();
        a->tooltip("first tip");
        b->tooltip("second tip");
        Fl_Tooltip::delay(0.7f);
        Fl::e_state = 0;
    }
    void TearDown() override
    {
        // End the tip and its recent state now: leaving a current widget with a button
        // held clears both and removes the tooltip's timers. (Hiding the tip window
        // without a pointer window may already have dropped the current widget, and
        // leaving none would keep the recent state for the next test.)
        Fl_Tooltip::current(a);
        Fl::e_state = FL_BUTTON1;
        Fl_Tooltip::exit_(nullptr);
        Fl::e_state = 0;
        app.hide();
    }
    void run(int ms)
    {
        tick += (uint32_t)ms;
        frameTick = tick;
        GuiMainLoopProcessTimers();
    }
    void enter(Fl_Widget* w, int x, int y)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl_Tooltip::enter(w);
    }
    bool shown() const
    {
        Fl_Widget* t = Fl_Tooltip::tooltip_window();
        return t && t->visible();
    }
    uint32_t tick;
    Fl_Window app{0, 0, 800, 600};
    Fl_Box* a = new Fl_Box(10, 10, 50, 20);
    Fl_Box* b = new Fl_Box(100, 10, 50, 20);
};

TEST_F(TooltipTest, ShowsAfterTheDelayBelowThePointer)
{
    Fl_X::cursor_hint_shift = 30;
    enter(a, 20, 15);
    run(1);
    run(600);
    EXPECT_FALSE(shown());
    run(150);
    ASSERT_TRUE(shown());
    Fl_Widget* t = Fl_Tooltip::tooltip_window();
    EXPECT_EQ(t->x(), 26);
    EXPECT_EQ(t->y(), 45);
    EXPECT_GT(t->w(), 6);
    EXPECT_EQ(t->parent(), &app) << "drawn inside the application window";
}

TEST_F(TooltipTest, RecentTipShortensTheNextDelay)
{
    enter(a, 20, 15);
    run(1);
    run(750);
    ASSERT_TRUE(shown());
    enter(b, 110, 15);
    EXPECT_FALSE(shown());
    run(1);
    run(250);
    EXPECT_TRUE(shown()) << "0.2 s while a tip was recent";
}

TEST_F(TooltipTest, ButtonHeldWhileLeavingDropsTheRecentState)
{
    enter(a, 20, 15);
    run(1);
    run(750);
    ASSERT_TRUE(shown());
    Fl::e_state = FL_BUTTON1;
    Fl_Tooltip::exit_(a);
    Fl::e_state = 0;
    enter(b, 110, 15);
    run(1);
    run(250);
    EXPECT_FALSE(shown()) << "back to the full delay";
    run(500);
    EXPECT_TRUE(shown());
}

TEST_F(TooltipTest, ShortDelayShowsAtOnce)
{
    Fl_Tooltip::delay(0.05f);
    enter(a, 20, 15);
    EXPECT_TRUE(shown());
}

TEST_F(TooltipTest, NearTheBottomTheTipFlipsAbove)
{
    enter(a, 40, 590);
    run(1);
    run(750);
    ASSERT_TRUE(shown());
    Fl_Widget* t = Fl_Tooltip::tooltip_window();
    EXPECT_EQ(t->x(), 40);
    EXPECT_EQ(t->y(), 590 - t->h() - 3);
}

TEST_F(TooltipTest, UserPositionWins)
{
    Fl::e_x = 400;
    Fl::e_y = 300;
    Fl_Tooltip::enter_area(a, 0, 0, 50, 20, "placed", 100, 50);
    run(1);
    run(750);
    ASSERT_TRUE(shown());
    Fl_Widget* t = Fl_Tooltip::tooltip_window();
    EXPECT_EQ(t->x(), 109);
    EXPECT_EQ(t->y(), 59);
}

TEST_F(TooltipTest, SameTipAgainDoesNotRestartTheDelay)
{
    enter(a, 20, 15);
    run(1);
    run(500);
    Fl_Tooltip::enter_area(a, 0, 0, 50, 20, a->tooltip());
    run(250);
    EXPECT_TRUE(shown());
}

TEST_F(TooltipTest, NoTipWhileAWindowHoldsTheGrab)
{
    Fl::grab_ = &app;
    enter(a, 20, 15);
    run(1);
    run(750);
    EXPECT_FALSE(shown());
    Fl::grab_ = nullptr;
}

TEST_F(TooltipTest, ClickOnTheTipHidesIt)
{
    enter(a, 20, 15);
    run(1);
    run(750);
    ASSERT_TRUE(shown());
    EXPECT_EQ(Fl_Tooltip::tooltip_window()->handle(FL_PUSH), 1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(Fl_Tooltip::tooltip_window()->handle(FL_FOCUS), 0) << "never takes the focus";
}

TEST_F(TooltipTest, TipDrawsItsTextInItsStyle)
{
    Fl_Tooltip::delay(0.05f);
    enter(a, 20, 15);
    ASSERT_TRUE(shown());
    painter.clear();
    Fl_Tooltip::tooltip_window()->draw();
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "first tip");
    std::vector<PaintCall> f = painter.only("fillRect");
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0].r, 0xFE) << "the tooltip style's back colour";
}

TEST_F(TooltipTest, DeletedTipWidgetIsForgotten)
{
    Fl_Box* c = new Fl_Box(200, 10, 50, 20);
    c->copy_tooltip("copied");
    app.add(c);
    enter(c, 210, 15);
    delete c;
    EXPECT_EQ(Fl_Tooltip::current(), nullptr);
    run(1);
    run(750);
    EXPECT_FALSE(shown());
}

std::vector<std::string> htmlDrawn;
void recordHtml(const char* text, int, int, Fl_Color, int, int, int, int, unsigned align)
{
    htmlDrawn.push_back(std::string(text) + "@" + std::to_string(align));
}

TEST_F(TooltipTest, MarkupTipsGoToTheMarkupRenderer)
{
    htmlDrawn.clear();
    gui::widgetServices().drawHtml = recordHtml;
    a->tooltip_html(1);
    Fl_Tooltip::delay(0.05f);
    enter(a, 20, 15);
    ASSERT_TRUE(shown());
    Fl_Tooltip::tooltip_window()->draw();
    EXPECT_EQ(htmlDrawn, (std::vector<std::string>{"first tip@132"}));
    EXPECT_TRUE(painter.only("text").empty());
    a->tooltip_html(0);
    gui::resetWidgetServices();
}

} // namespace
