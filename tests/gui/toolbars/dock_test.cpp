// Dock areas: sizing on insertion, sharing their length among their
// windows, passing a resize on to the neighbours, collapsing, and the
// splitter's drag, click, drawing and cursor.
#include "dock_fixture.h"
#include "theme_vars.h"

using namespace velt::test;
using namespace gui;

namespace {

// An area of the given side and client size with windows of the given dock sizes.
struct Area {
    Area(unsigned side, int clientW, int clientH, std::initializer_list<int> sizes) : dock(side, 100)
    {
        host.resize(0, 0, 1000, 1000);
        host << &dock;
        dock.resize(0, 0, clientW + dock.client_dw(), clientH + dock.client_dh());
        for (int s : sizes) {
            Pane* p = new Pane(200, 200);
            dock.vertical() ? p->dockH(s) : p->dockW(s);
            panes.push_back(p);
            dock.add(p);
        }
        dock.set_visible();
        layout();
    }
    ~Area()
    {
        for (Pane* p : panes)
            delete p;
        host.remove(dock);
    }
    void layout()
    {
        dock.relayout();
        dock.layout();
    }
    int len(int i) const { return dock.vertical() ? panes[i]->h() : panes[i]->w(); }
    int pos(int i) const { return dock.vertical() ? panes[i]->y() : panes[i]->x(); }
    // The user drags the far edge of window i by `delta`.
    void resizeBy(int i, int delta)
    {
        Pane* p = panes[i];
        if (dock.vertical())
            p->updateSize(p->x(), p->y(), p->w(), p->h() + delta);
        else
            p->updateSize(p->x(), p->y(), p->w() + delta, p->h());
    }
    Group host;
    Dock dock;
    std::vector<Pane*> panes;
};

TEST_F(DockTest, ConstructionPlacesTheAreaByItsSide)
{
    Dock left(waLeft, 100), bottom(waBottom, 4);
    EXPECT_FALSE(left.visible());
    EXPECT_EQ(left.w(), 0);
    EXPECT_EQ(left.layout_value(0), 100 - 32768);
    EXPECT_EQ(bottom.layout_value(3), 32767 - 4);
    EXPECT_EQ(left.splitterSize(), 11) << "no theme size: the tiny default height plus one";
    const int saved = theme::splitterSize;
    theme::splitterSize = 6;
    EXPECT_EQ(Dock(waRight, 1).splitterSize(), 7);
    theme::splitterSize = saved;
}

TEST_F(DockTest, InsertingIntoAHiddenAreaSizesItToItsWidestWindow)
{
    Dock dock(waLeft, 100);
    Pane a, b;
    a.dockW(180);
    b.dockW(240);
    dock.add(&a);
    dock.add(&b);
    EXPECT_EQ(dock.w(), 240 + dock.splitterSize());
    dock.minDockSize(300);
    Pane c;
    dock.insert(&c, idwBefore, &a);
    EXPECT_EQ(dock.child(0), &c);
    EXPECT_EQ(dock.w(), 300 + dock.splitterSize()) << "the minimum wins";
    dock.insert(&c, idwAfter, &b);
    EXPECT_EQ(dock.child(2), &c);
    dock.remove(c);
    Pane stray, d;
    dock.insert(&d, idwAfter, &stray);
    EXPECT_EQ(d.parent(), nullptr) << "after a window that is not there: nothing";
    dock.set_visible();
    dock.size(400, 100);
    dock.add(&d);
    EXPECT_EQ(dock.w(), 400) << "a visible expanded area keeps its size";
    dock.remove(a);
    dock.remove(b);
    dock.remove(d);
}

TEST_F(DockTest, WindowsShareTheAreaAndTheLastFillsIt)
{
    Area a(waRight, 200, 400, {300, 300});
    EXPECT_EQ(a.panes[0]->dockH(), 200);
    EXPECT_EQ(a.pos(0), a.dock.y() + a.dock.client_dy());
    EXPECT_EQ(a.len(0), 200);
    EXPECT_EQ(a.pos(1), a.pos(0) + 200);
    EXPECT_EQ(a.len(1), 200);
    EXPECT_TRUE(a.panes[0]->resizeableOnlyH());
    EXPECT_FALSE(a.panes[0]->resizeableOnlyW());
    EXPECT_TRUE(a.panes[1]->resizeableOnlyH() && a.panes[1]->resizeableOnlyW()) << "the last is not resizable";

    Area single(waBottom, 500, 150, {120});
    EXPECT_EQ(single.len(0), 500);
    EXPECT_TRUE(single.panes[0]->resizeableOnlyH() && single.panes[0]->resizeableOnlyW());
}

TEST_F(DockTest, GrowingAWindowTakesFromTheWindowsAfterIt)
{
    Area a(waLeft, 200, 600, {200, 200, 200});
    a.panes[1]->min_height(180);
    a.resizeBy(0, 50);
    EXPECT_TRUE(a.panes[0]->resizedInDock());
    a.layout();
    EXPECT_FALSE(a.panes[0]->resizedInDock());
    EXPECT_EQ(a.len(0), 250);
    EXPECT_EQ(a.len(1), 180) << "the second gives down to its floor";
    EXPECT_EQ(a.len(2), 170) << "the third gives the rest";
    EXPECT_EQ(a.pos(2), a.pos(1) + 180);
}

TEST_F(DockTest, ShrinkingAWindowGivesToTheWindowAfterIt)
{
    Area a(waRight, 200, 600, {200, 200, 200});
    a.resizeBy(1, -40);
    a.layout();
    EXPECT_EQ(a.len(0), 200);
    EXPECT_EQ(a.len(1), 160);
    EXPECT_EQ(a.len(2), 240);
    // Shrinking past the floor takes from the windows before it.
    const int floor = a.panes[1]->captionHeight + a.panes[1]->borderDY();
    a.resizeBy(1, -(160 - floor) - 30);
    a.layout();
    EXPECT_EQ(a.len(1), floor);
    EXPECT_EQ(a.len(0), 170);
    EXPECT_EQ(a.len(2), 600 - 170 - floor);
}

TEST_F(DockTest, WidthsOfTopAndBottomAreasPassOnToo)
{
    Area a(waTop, 600, 150, {200, 200, 200});
    a.resizeBy(0, 40);
    a.layout();
    EXPECT_EQ(a.len(0), 240);
    EXPECT_EQ(a.len(1), 160);
    EXPECT_EQ(a.len(2), 200);
    a.resizeBy(2, 30);
    a.layout();
    EXPECT_EQ(a.len(2), 200) << "the last window cannot pass a resize on";
    a.resizeBy(1, -50);
    a.layout();
    EXPECT_EQ(a.len(1), 120) << "width floor 120";
    EXPECT_EQ(a.len(0), 230) << "the window before gives what the floor kept";
    EXPECT_EQ(a.len(2), 250);
}

TEST_F(DockTest, SetSizeCollapsesAndExpands)
{
    Area a(waRight, 200, 400, {200, 200});
    a.dock.min_width(150);
    const int s = a.dock.splitterSize();
    a.dock.setSize(s);
    EXPECT_EQ(a.dock.w(), s);
    EXPECT_EQ(a.dock.min_width(), 0);
    EXPECT_TRUE(a.dock.isCollapsed());
    EXPECT_TRUE(a.panes[0]->isCollapsed());
    EXPECT_FALSE(a.panes[0]->visible());
    EXPECT_EQ(a.panes[1]->cleared, 1);
    a.dock.setSize(250);
    EXPECT_FALSE(a.dock.isCollapsed());
    EXPECT_TRUE(a.panes[0]->visible());
    EXPECT_EQ(a.panes[0]->shown, 1);
    a.dock.toggle();
    EXPECT_TRUE(a.panes[1]->isCollapsed());
    a.panes[1]->setExpanded();
    EXPECT_EQ(a.dock.w(), 250) << "expanding restores the length before the collapse";
}

TEST_F(DockTest, ToggleWorksOnRightAndBottomAreasOnly)
{
    Area left(waLeft, 200, 400, {200});
    const int w = left.dock.w();
    left.dock.toggle();
    EXPECT_EQ(left.dock.w(), w);
    Area top(waTop, 400, 150, {200});
    top.dock.toggle();
    EXPECT_FALSE(top.dock.isCollapsed());

    Area bottom(waBottom, 400, 150, {200});
    bottom.dock.size(400, 200);
    bottom.dock.toggle();
    EXPECT_EQ(bottom.dock.savedSize, 200);
    EXPECT_EQ(bottom.dock.h(), bottom.dock.splitterSize());
    bottom.dock.toggle();
    EXPECT_EQ(bottom.dock.h(), 200);
}

TEST_F(DockTest, AnAreaWithoutWindowsHidesItself)
{
    Dock* dock = new Dock(waLeft, 100);
    Host host;
    host << dock;
    Pane p;
    dock->add(&p);
    dock->show();
    dock->remove(p);
    dock->relayout();
    dock->layout();
    EXPECT_TRUE(dock->visible()) << "hidden by the timer, not at once";
    runTimers();
    EXPECT_FALSE(dock->visible());
}

TEST_F(DockTest, DestroyingAnAreaLeavesItsWindowsAlive)
{
    Pane p;
    {
        Dock dock(waLeft, 100);
        dock.add(&p);
        Fl::add_timeout(0, Dock::toggleTimeout, &dock);
    }
    EXPECT_EQ(p.parent(), nullptr);
    runTimers(); // the timer went with the area
}

// ---- splitter

struct SplitterCase {
    unsigned side;
    int start, move, expected;
};

TEST_F(DockTest, SplitterDragSetsTheLengthOnRelease)
{
    const SplitterCase cases[] = {
        {waRight, 300, -50, 350}, {waRight, 300, 400, 120}, {waLeft, 200, 60, 260},
        {waBottom, 200, -30, 230}, {waTop, 200, -150, 50},    {waTop, 200, -400, 0},
    };
    for (const SplitterCase& c : cases) {
        Host host;
        Dock* dock = new Dock(c.side, 100);
        host << dock;
        dock->minDockSize(120);
        Pane p;
        dock->add(&p);
        dock->show();
        const bool vert = dock->vertical();
        vert ? dock->size(c.start, 600) : dock->size(800, c.start);
        int sx, sy, sw, sh;
        dock->splitterRect(sx, sy, sw, sh);
        const int px = sx + sw / 2, py = sy + sh / 2;
        mouseAt(px, py, FL_BUTTON1);
        ASSERT_EQ(dock->handle(FL_PUSH), 1);
        EXPECT_TRUE(dock->splitterPressed);
        dock->handle(FL_DRAG);
        EXPECT_TRUE(dock->dragging());
        mouseAt(vert ? px + c.move : px, vert ? py : py + c.move, FL_BUTTON1);
        dock->handle(FL_DRAG);
        EXPECT_GE(dock->dragPos, dock->dragMin);
        EXPECT_LE(dock->dragPos, dock->dragMax);
        dock->handle(FL_RELEASE);
        EXPECT_FALSE(dock->dragging());
        EXPECT_EQ(dock->length(), c.expected) << c.side << " " << c.move;
        if (c.expected <= dock->splitterSize()) {
            EXPECT_TRUE(dock->isCollapsed());
        }
        dock->remove(p);
    }
}

TEST_F(DockTest, DragImageStaysWithinTheParentLessTheMargin)
{
    Host host;
    Dock* dock = new Dock(waLeft, 100);
    host << dock;
    dock->dragMargin = 40;
    Pane p;
    dock->add(&p);
    dock->show();
    dock->size(200, 600);
    int sx, sy, sw, sh;
    dock->splitterRect(sx, sy, sw, sh);
    mouseAt(sx + 2, 300, FL_BUTTON1);
    dock->handle(FL_PUSH);
    for (int x : {-500, 100, 5000}) {
        mouseAt(x, 300, FL_BUTTON1);
        dock->handle(FL_DRAG);
        EXPECT_GE(dock->dragPos, 40);
        EXPECT_LE(dock->dragPos, 760);
    }
    painter.clear();
    dock->draw_outside();
    ASSERT_EQ(painter.only("fillRect").size(), 1u);
    EXPECT_EQ(painter.only("fillRect")[0].a, 150);
    mouseAt(300, 300);
    dock->handle(FL_MOVE);
    EXPECT_FALSE(dock->dragging()) << "a move ends a drag";
    dock->remove(p);
}

TEST_F(DockTest, ClickOnTheSplitterTogglesRightAndBottomAreas)
{
    for (unsigned side : {waLeft, waRight, waBottom}) {
        Host host;
        Dock* dock = new Dock(side, 100);
        host << dock;
        Pane p;
        dock->add(&p);
        dock->show();
        dock->vertical() ? dock->size(250, 600) : dock->size(800, 250);
        int sx, sy, sw, sh;
        dock->splitterRect(sx, sy, sw, sh);
        mouseAt(sx + 1, sy + 1, FL_BUTTON1);
        dock->handle(FL_PUSH);
        dock->handle(FL_RELEASE);
        runTimers();
        EXPECT_EQ(dock->isCollapsed(), side != waLeft) << side;
        dock->remove(p);
    }
}

TEST_F(DockTest, SplitterDrawsHoverAndGrip)
{
    const Fl_Color savedIdle = theme::splitterColor, savedHover = theme::splitterHoverColor;
    theme::splitterColor = theme::splitterHoverColor = Colors::clNone;
    Host host;
    Dock* dock = new Dock(waRight, 100);
    host << dock;
    Pane p;
    dock->add(&p);
    dock->show();
    dock->resize(500, 0, 300, 600);
    int sx, sy, sw, sh;
    dock->splitterRect(sx, sy, sw, sh);
    EXPECT_EQ(sx, 500);
    EXPECT_EQ(sw, dock->splitterSize());
    mouseAt(100, 100);
    p.clear_visible();
    dock->draw();
    for (const PaintCall& c : painter.only("fillRect"))
        EXPECT_TRUE(c.r == 160 && c.g == 160 && c.b == 160) << "only the grip, no idle fill";
    EXPECT_FALSE(painter.only("fillRect").empty());
    painter.clear();
    mouseAt(sx + 2, 300);
    Fl::belowmouse_ = dock;
    dock->draw();
    auto fills = painter.only("fillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(fills[0].r == 220 && fills[0].g == 220 && fills[0].b == 220) << "light grey hover";
    EXPECT_EQ(fills[0].args[2], sw);
    EXPECT_EQ(painter.only("rect").size(), 1u) << "the centre box under the mouse";
    Fl::belowmouse_ = nullptr;
    theme::splitterColor = savedIdle, theme::splitterHoverColor = savedHover;
    dock->remove(p);
}

TEST_F(DockTest, CursorIsRestoredOnlyWhenTheSplitterChangedIt)
{
    Fl_Window app(0, 0, 800, 600);
    app.end();
    Dock* dock = new Dock(waBottom, 100);
    app.add(dock);
    Pane p;
    dock->add(&p);
    dock->show();
    dock->resize(0, 400, 800, 200);
    int sx, sy, sw, sh;
    dock->splitterRect(sx, sy, sw, sh);
    mouseAt(300, sy + 1);
    EXPECT_EQ(dock->handle(FL_ENTER), 1);
    EXPECT_TRUE(dock->cursorChanged);
    mouseAt(300, 550);
    dock->handle(FL_LEAVE);
    EXPECT_FALSE(dock->cursorChanged);
    EXPECT_FALSE(dock->updateCursor());
    dock->remove(p);
}

} // namespace
