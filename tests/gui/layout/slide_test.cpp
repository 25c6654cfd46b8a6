// The page slide gesture on the clock of the main loop.
#include "gui_slide.h"
#include "gui_system.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class Pages : public Slides {
public:
    Pages() : a(100, 100), b(100, 100), c(100, 100) {}
    Fl_Widget* slidePrev() override { return current == 0 ? nullptr : page(current - 1); }
    Fl_Widget* slideCurrent() override { return page(current); }
    Fl_Widget* slideNext() override { return current == 2 ? nullptr : page(current + 1); }
    void slideCurrent(Fl_Widget* p) override
    {
        for (int i = 0; i < 3; i++)
            if (page(i) == p) current = i;
    }
    void slideRect(int& x, int& y, int& w, int& h) override { x = rx, y = 0, w = 200, h = 100; }
    void slideDrawSlide(Fl_Widget&) override { draws++; }
    Fl_Widget* page(int i) { return i == 0 ? &a : i == 1 ? &b : &c; }
    Cell a, b, c;
    int current = 1;
    int rx = 0;
    int draws = 0;
};

class SlideTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        savedW = fl_viewport_w, savedH = fl_viewport_h;
        fl_viewport_w = 800, fl_viewport_h = 600;
        frameTick = 200000;
        GuiMainLoopProcessTimers();
        slider.slideAttach(&pages);
    }
    void TearDown() override { fl_viewport_w = savedW, fl_viewport_h = savedH; }
    void drag(int x)
    {
        Fl::e_x = x;
        Fl::e_y = 50;
        slider.slideHandle(FL_DRAG);
    }
    void release() { slider.slideHandle(FL_RELEASE); }
    void run(int ms)
    {
        for (int t = 0; t < ms; t++) {
            frameTick++;
            GuiMainLoopProcessTimers();
        }
    }
    int savedW, savedH;
    Pages pages;
    Slider slider;
};

TEST_F(SlideTest, PageAlmostOffScreenStartsNoGesture)
{
    pages.rx = 796;
    drag(100);
    EXPECT_FALSE(slider.slideProcessing());
}

TEST_F(SlideTest, ShortMoveSpringsBackAndLongMoveSwitches)
{
    drag(100);
    drag(90);
    drag(60);
    EXPECT_EQ(slider.kind, 6);
    double prev, next;
    slider.slideInfo(prev, next);
    EXPECT_DOUBLE_EQ(next, 0.2);
    release();
    run(1000);
    EXPECT_FALSE(slider.active);
    EXPECT_EQ(pages.current, 1) << "a fifth of the page springs back";
    drag(100);
    drag(90);
    drag(40);
    release();
    run(1000);
    EXPECT_EQ(pages.current, 2) << "more than a quarter switches to the next page";
}

TEST_F(SlideTest, EdgeGlowGrowsAtTheFirstPageAndFades)
{
    pages.current = 0;
    drag(100);
    drag(110);
    EXPECT_EQ(slider.kind, 1);
    for (int x = 120; x < 300; x += 10) drag(x);
    EXPECT_EQ(slider.edgeCounter, 10) << "at most 30 pixels";
    slider.slideDraw();
    EXPECT_EQ(painter.only("pie").size(), 1u) << "the filled half ellipse";
    EXPECT_EQ(painter.only("arc").size(), 1u) << "and its outline";
    release();
    run(40);
    EXPECT_LT(slider.edgeCounter, 10);
    run(200);
    EXPECT_FALSE(slider.active);
}

TEST_F(SlideTest, VerticalDragChangesNothing)
{
    drag(100);
    Fl::e_y = 80;
    slider.slideHandle(FL_DRAG);
    EXPECT_EQ(slider.kind, 0);
    EXPECT_EQ(pages.current, 1);
}

} // namespace
