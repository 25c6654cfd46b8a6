// The widget base class, groups and windows.
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class WidgetTest : public ToolkitTest {};

TEST_F(WidgetTest, ResizeHonoursConstraintsWithMinimumWinning)
{
    Probe p(0, 0, 10, 10);
    p.min_width(50);
    p.max_width(40);
    p.resize(0, 0, 45, 10);
    EXPECT_EQ(p.w(), 50);
    p.min_height(0);
    p.max_height(30);
    p.resize(0, 0, 45, 100);
    EXPECT_EQ(p.h(), 30);
}

TEST_F(WidgetTest, LayoutFlagsPropagateUpTheParentChain)
{
    Fl_Group outer(0, 0, 200, 200);
    Fl_Group inner(10, 10, 100, 100);
    Probe* child = new Probe(20, 20, 10, 10);
    inner.end();
    outer.end();
    outer.layout();
    ASSERT_EQ(outer.layout_flags(), 0);
    ASSERT_EQ(child->layout_flags(), 0);

    child->resize(20, 20, 10, 10);
    EXPECT_EQ(child->layout_flags(), 0) << "same geometry changes nothing";

    child->resize(25, 27, 10, 10);
    EXPECT_EQ(child->layout_flags(), 0x03);
    EXPECT_EQ(inner.layout_flags(), 0x90);
    EXPECT_EQ(outer.layout_flags(), 0x10);
    outer.layout();
    EXPECT_EQ(child->layout_flags(), 0);

    child->hide();
    outer.layout();
    child->show();
    EXPECT_EQ(child->layout_flags(), 0x80);
    EXPECT_EQ(inner.layout_flags(), 0x80) << "the parent's flags are set to exactly 0x80";
}

TEST_F(WidgetTest, TabStopOffSkipsTabButNotAClick)
{
    Fl_Window win(0, 0, 300, 100);
    Probe* a = new Probe(0, 0, 10, 10);
    Probe* b = new Probe(20, 0, 10, 10);
    Probe* c = new Probe(40, 0, 10, 10);
    win.end();
    b->tab_stop(false);
    Fl::focus(a);
    Fl::e_keysym = FL_Tab;
    EXPECT_EQ(win.navigation(FL_Right), 1);
    EXPECT_EQ(Fl::focus(), c);
    Fl::e_keysym = FL_Button + 1;
    EXPECT_EQ(b->take_focus(), 1);
    EXPECT_EQ(Fl::focus(), b);
}

TEST_F(WidgetTest, SavedFocusNeverDangles)
{
    Fl_Group g(0, 0, 100, 100);
    Probe* a = new Probe(0, 0, 10, 10);
    Probe* b = new Probe(0, 20, 10, 10);
    g.end();
    g.setSavedFocus(b);
    delete b;
    EXPECT_EQ(g.savedFocus(), nullptr);

    // A later focus request goes to the first child that takes it.
    Fl::e_keysym = 0;
    EXPECT_EQ(g.handle(FL_FOCUS), 1);
    EXPECT_EQ(a->count(FL_FOCUS), 1);

    Fl_Group* owner = new Fl_Group(0, 0, 50, 50);
    Probe* c = new Probe(0, 0, 5, 5);
    owner->end();
    owner->setSavedFocus(c);
    delete owner; // its children go with it; nothing left registered
    Fl_Group other(0, 0, 10, 10);
    other.end();
    Fl_Widget::add_saved_focus_list(&other, a);
    EXPECT_THROW(Fl_Widget::add_saved_focus_list(nullptr, a), std::exception);
}

TEST_F(WidgetTest, ReadQueueKeepsTheLastNineteen)
{
    std::vector<Probe*> ws;
    for (int i = 0; i < 21; i++) {
        ws.push_back(new Probe(0, 0, 1, 1));
        ws.back()->do_callback();
    }
    std::vector<Fl_Widget*> got;
    while (Fl_Widget* w = Fl::readqueue())
        got.push_back(w);
    ASSERT_EQ(got.size(), 19u);
    EXPECT_EQ(got.front(), ws[2]);
    EXPECT_EQ(got.back(), ws[20]);

    ws[0]->do_callback();
    ws[1]->do_callback();
    delete ws[0];
    EXPECT_EQ(Fl::readqueue(), ws[1]) << "a dead widget leaves the queue";
    EXPECT_EQ(Fl::readqueue(), nullptr);
    for (size_t i = 1; i < ws.size(); i++)
        delete ws[i];
}

TEST_F(WidgetTest, CallbackThatDeletesItsWidgetIsSafe)
{
    Probe* p = new Probe(0, 0, 1, 1);
    p->set_changed();
    p->callback([](Fl_Widget* w, void*) { delete w; });
    Fl_Widget_Tracker t(p);
    p->do_callback();
    EXPECT_TRUE(t.deleted());

    Probe q(0, 0, 1, 1);
    q.set_changed();
    q.callback([](Fl_Widget*, void*) {});
    q.do_callback();
    EXPECT_FALSE(q.changed());
}

TEST_F(WidgetTest, FocusFrameIsDottedAroundTheCorners)
{
    Probe p(10, 10, 8, 6);
    p.box(FL_FLAT_BOX);
    p.draw_focus();
    // A 6x4 rectangle after the two-pixel shrink; the dots alternate.
    auto pts = painter.only("point");
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts[0].str(), "point 10 10");
    EXPECT_EQ(pts[1].str(), "point 12 10");
    EXPECT_EQ(pts.size(), 10u);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, false);
    painter.clear();
    p.draw_focus();
    EXPECT_TRUE(painter.calls.empty());
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, true);
}

TEST_F(WidgetTest, CopiedLabelIsOwned)
{
    Probe p(0, 0, 1, 1, "static");
    char buf[] = "temporary";
    p.copy_label(buf);
    buf[0] = 'X';
    EXPECT_STREQ(p.label(), "temporary");
    p.copy_label(p.label());
    EXPECT_STREQ(p.label(), "temporary");
    p.copy_label(nullptr);
    EXPECT_EQ(p.label(), nullptr);
}

class GroupTest : public ToolkitTest {};

TEST_F(GroupTest, BadChildIndexFailsTheAssertion)
{
    Fl_Group g(0, 0, 10, 10);
    g.end();
    EXPECT_THROW(g.child(0), std::exception);
    EXPECT_THROW(g.child(-1), std::exception);
    g.remove(5); // out of range: nothing
}

TEST_F(GroupTest, MovingAGroupMovesChildrenButAWindowDoesNot)
{
    Fl_Group g(0, 0, 100, 100);
    Probe* c = new Probe(10, 10, 20, 30);
    g.end();
    g.resize(10, 5, 100, 100);
    EXPECT_EQ(c->x(), 20);
    EXPECT_EQ(c->y(), 15);
    g.resize(10, 5, 300, 300);
    EXPECT_EQ(c->w(), 20);
    EXPECT_EQ(c->h(), 30);

    Fl_Window win(0, 0, 100, 100);
    Probe* d = new Probe(10, 10, 5, 5);
    win.end();
    win.resize(50, 50, 100, 100);
    EXPECT_EQ(d->x(), 10);
}

class Outside : public Probe {
public:
    using Probe::Probe;
    void draw_outside() const override { (*outside)++; }
    int* outside;
};

TEST_F(GroupTest, DrawOutsideRunsAfterAllChildrenOncePerDrawing)
{
    int outside = 0;
    Fl_Group g(0, 0, 100, 100);
    Outside* o = new Outside(0, 0, 10, 10);
    o->outside = &outside;
    o->draws_outside(true);
    Probe* last = new Probe(20, 0, 10, 10);
    g.end();
    g.clear_damage(FL_DAMAGE_ALL);
    static_cast<Fl_Widget&>(g).draw();
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(last->draws, 1);
}

TEST_F(GroupTest, ArrowNavigationComesBackToTheOnlyFocusableChild)
{
    Fl_Window win(0, 0, 100, 100);
    Probe* a = new Probe(0, 0, 10, 10);
    Probe* b = new Probe(0, 20, 10, 10);
    win.end();
    b->takeFocus = false;
    Fl::focus(a);
    a->events.clear();
    a->takeFocus = true;
    EXPECT_EQ(win.navigation(FL_Down), 1);
    EXPECT_EQ(a->count(FL_FOCUS), 1) << "offered the focus again";
    a->takeFocus = false;
    EXPECT_EQ(win.navigation(FL_Down), 0);
}

TEST_F(GroupTest, ClearDeletesChildrenLastFirst)
{
    static std::vector<int> order;
    struct Mortal : Probe {
        Mortal(int id) : Probe(0, 0, 1, 1), id(id) {}
        ~Mortal() override { order.push_back(id); }
        int id;
    };
    order.clear();
    Fl_Group* g = new Fl_Group(0, 0, 10, 10);
    new Mortal(1);
    new Mortal(2);
    new Mortal(3);
    g->end();
    delete g;
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

class WindowTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        while (Fl_Window* w = Fl::first_window())
            w->hide();
    }
};

TEST_F(WindowTest, HiddenWindowRecordsNoDamage)
{
    EXPECT_EQ(Fl::first_window(), nullptr);
    Fl_Window win(100, 100);
    EXPECT_FALSE(win.visible()) << "two-argument windows start invisible";
    EXPECT_EQ(win.x(), 0);
    Fl::damage(0);
    win.redraw();
    EXPECT_EQ(win.damage(), 0);
    EXPECT_EQ(Fl::damage(), 0);
    EXPECT_STREQ(win.xclass(), "FLTK");
}

TEST_F(WindowTest, DamageRectangleIsClippedToTheWindow)
{
    Fl_Window win(0, 0, 100, 100);
    win.end();
    win.show();
    win.clear_damage();
    Fl_X* x = Fl_X::i(&win);
    XDestroyRegion(x->region);
    x->region = nullptr;
    win.damage(FL_DAMAGE_EXPOSE, -5, -5, 10, 10);
    ASSERT_NE(x->region, nullptr);
    EXPECT_EQ(x->region->x, 0);
    EXPECT_EQ(x->region->y, 0);
    EXPECT_EQ(x->region->w, 5);
    EXPECT_EQ(x->region->h, 5);
    EXPECT_EQ(win.damage(), FL_DAMAGE_EXPOSE);
    EXPECT_EQ(Fl::damage(), 1);
}

TEST_F(WindowTest, MovingOnlyDoesNotLayOutChildren)
{
    Fl_Window win(0, 0, 100, 100);
    Probe* c = new Probe(0, 0, 10, 10);
    win.end();
    win.show();
    win.layout();
    c->layout_flags(0x04);
    win.resize(30, 30, 100, 100);
    win.layout();
    EXPECT_EQ(c->layout_flags(), 0x04) << "position only: children keep their flags";
    win.resize(30, 30, 120, 100);
    win.layout();
    EXPECT_EQ(c->layout_flags(), 0);
}

TEST_F(WindowTest, TwoShownWindowsAreBothListedAndFlushed)
{
    struct Counting : Fl_Window {
        using Fl_Window::Fl_Window;
        void draw() override { draws++; }
        int draws = 0;
    };
    Counting a(0, 0, 50, 50), b(0, 0, 60, 60);
    a.end();
    b.end();
    a.show();
    b.show();
    EXPECT_EQ(Fl::first_window(), &b);
    EXPECT_EQ(Fl::next_window(&b), &a);
    Fl::damage(1);
    Fl::flush();
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(b.draws, 1);
    Fl::first_window(&a);
    EXPECT_EQ(Fl::first_window(), &a);
    b.hide();
    EXPECT_EQ(Fl::first_window(), &a);
    EXPECT_EQ(Fl::next_window(&a), nullptr);
}

} // namespace
