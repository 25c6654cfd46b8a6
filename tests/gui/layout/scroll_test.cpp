// Self-drawn scroll bars, the scrollable group and the splitter.
#include "gui_scroll.h"
#include "gui_splitter.h"
#include "gui_system.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;
using Push = Scrollable::Push;

namespace {

// A 200 x 100 scrolling view at (0, 0) that records its scrolls.
class View : public Widget<Fl_Widget>, public Scrollable {
public:
    View() : Widget<Fl_Widget>(nullptr, wsNone) { resize(0, 0, 200, 100); }
    void draw() override { scroll_draw(*this, x() + w(), y() + h()); }
    int handle(int e) override { return scroll_handle(*this, e); }
    void doHorzScroll(int v) override
    {
        horzValue = v;
        scrolls.push_back({v, _lastScrollRegion});
    }
    void doVertScroll(int v) override
    {
        vertValue = v;
        scrolls.push_back({v, _lastScrollRegion});
    }
    std::vector<std::pair<int, Push>> scrolls;
};

class ScrollTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        frameTick = 100000;
        GuiMainLoopProcessTimers();
    }
    void TearDown() override { Fl::e_state = 0; }
    void mouse(int event, int x, int y, int button = 1)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = event == FL_RELEASE || event == FL_MOVE ? 0 : (button == 1 ? FL_BUTTON1 : FL_BUTTON3);
        v.handle(event);
    }
    void tick(int ms)
    {
        frameTick += ms;
        GuiMainLoopProcessTimers();
    }
    View v;
};

TEST_F(ScrollTest, BarIsNeededOnlyWithSomethingToScroll)
{
    v.horzTotal = v.horzVisible = 100;
    EXPECT_FALSE(v.horzNeeded());
    v.horzValue = 5;
    EXPECT_TRUE(v.horzNeeded()) << "a view scrolled beyond a shrunk content keeps its bar";
}

TEST_F(ScrollTest, DefaultGeometry)
{
    v.horzTotal = 10000;
    v.horzVisible = 10;
    Scrollable::SRect R{0, 0, 136, 100}, l, m;
    v.h_l(R, l);
    EXPECT_EQ((Rect{l.x, l.y, l.w, l.h}), (Rect{1, 84, 14, 14}));
    v.h_m(R, m);
    EXPECT_EQ(m.w, 18) << "the thumb is never shorter than the bar is thick";
}

TEST_F(ScrollTest, ArrowClicksOnReleaseAndRepeatsWhileHeld)
{
    v.horzTotal = 1000;
    v.horzVisible = 200;
    v.horzStep = 3;
    mouse(FL_PUSH, 5, 90);
    mouse(FL_RELEASE, 5, 90);
    EXPECT_EQ(v.horzValue, 0) << "the left arrow at value 0 does nothing";
    v.horzValue = 50;
    v.scrolls.clear();
    mouse(FL_PUSH, 190, 90); // right arrow
    EXPECT_EQ(v.pushedPart, Push::RIGHT_BUTTON);
    EXPECT_TRUE(v.scrolls.empty()) << "no scroll on the press";
    tick(1);
    tick(499);
    EXPECT_EQ(v.horzValue, 51) << "held: one unit after 0.5 s";
    tick(100);
    EXPECT_EQ(v.horzValue, 52) << "then one every 0.1 s";
    mouse(FL_RELEASE, 190, 90);
    EXPECT_EQ(v.horzValue, 55) << "and the step on release";
    EXPECT_EQ(v.scrolls.back().second, Push::RIGHT_BUTTON);
    tick(500);
    EXPECT_EQ(v.horzValue, 55) << "the release stops the repetition";
}

TEST_F(ScrollTest, PageZoneScrollsAtOnce)
{
    v.vertTotal = 1000;
    v.vertVisible = 100;
    mouse(FL_PUSH, 195, 80); // below the thumb
    EXPECT_EQ(v.vertValue, 100);
    mouse(FL_RELEASE, 195, 80);
}

TEST_F(ScrollTest, ThumbDragOverAnEmptyTrackDoesNotDivideByZero)
{
    v.resize(0, 0, 36, 100); // no room between the two arrow cells
    v.horzTotal = 1000;
    v.horzVisible = 20;
    v.pushedPart = Push::HORZ_THUMB;
    v.pressed = true;
    v.dragStartX = 10;
    mouse(FL_DRAG, 30, 90);
    EXPECT_EQ(v.horzValue, 0);
    v.resize(0, 0, 236, 100);
    mouse(FL_DRAG, 30, 90);
    EXPECT_EQ(v.horzValue, 100) << "20 pixels of a 200-pixel track over 1000 units";
}

TEST_F(ScrollTest, WheelLineCountExtendsTheMove)
{
    v.vertTotal = 1000;
    v.vertVisible = 100;
    v.vertValue = 10;
    auto s = adt::SharedPtr<ScrollBarStyle>(new ScrollBarStyle);
    s->lineCountScrolledByMouseWheel = 3;
    v.style = s;
    EXPECT_TRUE(v.scrollDoVertScroll(11));
    EXPECT_EQ(v.vertValue, 13);
    v.vertValue = 10;
    v.scrollDoVertScroll(9);
    EXPECT_EQ(v.vertValue, 7);
    v.scrollDoVertScroll(5000);
    EXPECT_EQ(v.vertValue, 901) << "one unit past total - visible";
}

TEST_F(ScrollTest, NestedScrollIsAnAssertion)
{
    class Reentrant : public View {
    public:
        void doHorzScroll(int value) override
        {
            View::doHorzScroll(value);
            if (value == 1) doHorzScrollEx(2, Push::NONE);
        }
    } r;
    r.horzTotal = 100;
    r.horzVisible = 10;
    EXPECT_THROW(r.doHorzScrollEx(1, Push::PAGE_LEFT), adt::Exception);
    EXPECT_EQ(r.lastScrollRegion(), Push::NONE);
}

TEST_F(ScrollTest, PanBeyondTheEndIsHandedToTheEnclosingScrollable)
{
    class Outer : public Group, public Scrollable {
    public:
        void doHorzScroll(int) override {}
        void doVertScroll(int value) override { vertValue = value; }
    } outer;
    outer.resize(0, 0, 400, 400);
    outer.vertTotal = 1000;
    outer.vertVisible = 400;
    outer << &v;
    v.vertTotal = 300;
    v.vertVisible = 100;
    v.vertValue = 200; // at its end
    mouse(FL_PUSH, 50, 50, 3);
    EXPECT_EQ(v.pushedPart, Push::PAN);
    outer.scroll_handle(outer, FL_PUSH);
    mouse(FL_DRAG, 50, 10, 3); // content follows the mouse up: past the end
    EXPECT_EQ(v.vertValue, 200);
    EXPECT_GT(outer.vertValue, 0) << "the outer view scrolled instead";
    outer.remove(v);
}

TEST_F(ScrollTest, ScrollableGroupShowsBarsThroughItsBox)
{
    ScrollableGroup g;
    g.resize(0, 0, 200, 100);
    Group* content = new Group;
    content->resize(0, 0, 200, 50);
    g << content;
    g.layout();
    EXPECT_EQ(g.box(), 0);
    content->size(201, 50);
    g.relayout(0x1C);
    g.layout();
    EXPECT_EQ(g.box(), 73);
    EXPECT_TRUE(g._horzShown);
    EXPECT_EQ(g.horzTotal, 201);
    content->size(500, 500);
    g.relayout(0x1C);
    g.layout();
    EXPECT_EQ(g.box(), 74);
    EXPECT_EQ(g.horzTotal, 518) << "the other bar's thickness is added";
    g.horzTotal = 500;
    g.horzVisible = 200;
    g.doHorzScroll(1000);
    EXPECT_EQ(g._horzOffset, 300);
}

class SplitterTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        theme::splitterSize = 6;
        g.resize(0, 0, 400, 300);
        pane = new Cell(200, 300);
        pane->widgetAlign(waLeft);
        g << pane;
        rest = new Cell(10, 10);
        rest->widgetAlign(waClient);
        g << rest;
    }
    void TearDown() override
    {
        theme::splitterSize = 0;
        Fl::e_state = 0;
        Fl::pushed_ = nullptr;
    }
    void mouse(Splitter& s, int event, int x, int y)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        s.handle(event);
    }
    Splitter* attach()
    {
        auto* s = new Splitter;
        s->associate(pane);
        s->layout_value(0, 1); // stacked after the pane
        g.relayout();
        g.layout();
        return s;
    }
    Group g;
    Cell* pane;
    Cell* rest;
};

TEST_F(SplitterTest, AssociationTurnsAndInsertsTheSplitter)
{
    auto* s = new Splitter;
    EXPECT_EQ(s->w(), 6);
    s->associate(pane);
    EXPECT_TRUE(s->vertical);
    EXPECT_EQ(s->w(), 6);
    EXPECT_EQ(s->widgetAlign(), unsigned(waLeft));
    EXPECT_EQ(g.find(s), 1) << "right after the pane";
}

TEST_F(SplitterTest, ClickCollapsesAndRestores)
{
    auto* s = new Splitter;
    s->associate(pane);
    s->minimizedSize = 20;
    g.relayout();
    g.layout();
    mouse(*s, FL_PUSH, s->x() + 1, 150);
    mouse(*s, FL_RELEASE, s->x() + 1, 150);
    EXPECT_EQ(pane->w(), 20);
    EXPECT_EQ(s->getRestore(), 200u);
    mouse(*s, FL_PUSH, 21, 150);
    mouse(*s, FL_RELEASE, 21, 150);
    EXPECT_EQ(pane->w(), 200);
    EXPECT_EQ(s->getRestore(), 20u);
}

TEST_F(SplitterTest, DragResizesOnReleaseWithinItsBounds)
{
    pane->min_width(50);
    Splitter* s = attach();
    ASSERT_EQ(s->x(), 200);
    mouse(*s, FL_PUSH, 202, 150);
    mouse(*s, FL_DRAG, 210, 150); // the first drag event sets the origin
    mouse(*s, FL_DRAG, 240, 150);
    EXPECT_TRUE(s->dragActive());
    EXPECT_EQ(s->dragPosition, 230);
    EXPECT_EQ(pane->w(), 200) << "nothing changes before the release";
    mouse(*s, FL_DRAG, -500, 150);
    EXPECT_EQ(s->dragPosition, s->dragMin);
    EXPECT_EQ(s->dragMin, 56) << "the pane's minimum and the left-aligned splitter";
    mouse(*s, FL_DRAG, 240, 150);
    mouse(*s, FL_RELEASE, 240, 150);
    EXPECT_EQ(pane->w(), 230);
    EXPECT_FALSE(s->dragActive());
}

TEST_F(SplitterTest, MoveWithoutButtonAbandonsTheDrag)
{
    Splitter* s = attach();
    mouse(*s, FL_PUSH, 202, 150);
    mouse(*s, FL_DRAG, 210, 150);
    mouse(*s, FL_DRAG, 240, 150);
    s->handle(FL_MOVE);
    EXPECT_FALSE(s->dragActive());
    EXPECT_EQ(s->splitWidget, nullptr);
    EXPECT_EQ(pane->w(), 200);
}

TEST_F(SplitterTest, GripIsCentredOnTheVisiblePart)
{
    int savedW = fl_viewport_w, savedH = fl_viewport_h;
    fl_viewport_w = 800;
    fl_viewport_h = 600;
    Splitter s;
    s.vertical = false;
    s.resize(-100, 0, 300, 6); // partly left of the application window
    int bx, by, bw, bh;
    s.insideButtonRect(0, 0, bx, by, bw, bh);
    EXPECT_EQ(bw, 50);
    EXPECT_EQ(bx, 75) << "centred on the 200 visible pixels";
    s.resize(0, 0, 30, 6);
    s.insideButtonRect(0, 0, bx, by, bw, bh);
    EXPECT_EQ(bw, 30);
    fl_viewport_w = savedW;
    fl_viewport_h = savedH;
}

} // namespace
