// The widget template and the fixed layout of groups.
#include "layout_fixture.h"

#include "gui_system.h"

using namespace velt::test;
using namespace gui;

namespace {

class Text : public TextWidget<Fl_Widget> {
public:
    explicit Text(const char* l) : TextWidget<Fl_Widget>(l, wsEdit) {}
    void draw() override {}
};

class GroupTest : public ToolkitTest {
protected:
    void TearDown() override { Fl_Group::current(nullptr); }
};

TEST_F(GroupTest, WidgetIsNeverAddedImplicitly)
{
    Fl_Group open(0, 0, 100, 100); // a group under construction makes itself current
    ASSERT_EQ(Fl_Group::current(), &open);
    Cell c;
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(open.children(), 0);
    EXPECT_EQ(Fl_Group::current(), nullptr);
    Group g;
    EXPECT_EQ(g.parent(), nullptr);
    EXPECT_EQ(Fl_Group::current(), nullptr);
}

TEST_F(GroupTest, ClientAreaFollowsBoxInsetsAndMargins)
{
    Cell c(40, 30);
    c.position(5, 6);
    int x, y, w, h;
    c.client_rect(x, y, w, h);
    EXPECT_EQ((Rect{x, y, w, h}), (Rect{5, 6, 40, 30}));
    c.clientMargins(2, 3);
    c.client_size(100, 20);
    EXPECT_EQ(c.w(), 104);
    EXPECT_EQ(c.h(), 26);
    c.client_rect(x, y, w, h);
    EXPECT_EQ((Rect{x, y, w, h}), (Rect{7, 9, 100, 20}));
}

TEST_F(GroupTest, TextWidgetWithEmptyLabelIsAsWideAsItsInsets)
{
    Text t("");
    t.clientMargins(4, 1);
    t.set_calc_size();
    EXPECT_EQ(t.w(), t.client_dw());
    EXPECT_EQ(t.w(), 8);
}

TEST_F(GroupTest, AlignmentAnchorsAndRankingAreIndependent)
{
    Cell c;
    c.widgetAnchors(anLeft | anRight);
    c.widgetAlign(waBottom);
    EXPECT_EQ(c.widgetAnchors(), unsigned(anLeft | anRight));
    c.widgetAnchors(anTop);
    EXPECT_EQ(c.widgetAlign(), unsigned(waBottom));
    Ranking* first = c.rank();
    first->column = 2;
    Ranking* second = new Ranking;
    EXPECT_EQ(c.ranking(second), second);
    EXPECT_EQ(c.ranking(), second);
    EXPECT_EQ(c.ranking(second), second) << "the record it already holds stays alive";
    EXPECT_EQ(c.ranking()->column, -1);
}

struct Target {
    int runs = 0;
    void run() { runs++; }
};

TEST_F(GroupTest, WidgetTimeoutWithoutDataDoesNothing)
{
    Widget<Fl_Group>::widgetTimeout<Target, &Target::run>(nullptr);
    Target t;
    Widget<Fl_Group>::widgetTimeout<Target, &Target::run>(&t);
    EXPECT_EQ(t.runs, 1);
}

// A group whose client area is (0, 0, 100, 100) with children aligned to its sides.
class FixedLayout : public GroupTest {
protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        g.resize(0, 0, 100, 100);
    }
    Cell* add(unsigned align, int w, int h, short offset = 0)
    {
        auto* c = new Cell(w, h);
        c->widgetAlign(align);
        for (int i = 0; i < 4; i++) c->layout_value(i, offset);
        g << c;
        return c;
    }
    void run()
    {
        g.relayout();
        g.layout();
    }
    Group g;
};

TEST_F(FixedLayout, SidesStackInOrderOfTheirOffsets)
{
    Cell* t1 = add(waTop, 10, 10, 5);
    Cell* t2 = add(waTop, 10, 15, 5);
    Cell* t0 = add(waTop, 10, 5, 1);
    Cell* b1 = add(waBottom, 10, 20);
    Cell* b2 = add(waBottom, 10, 10);
    Cell* l = add(waLeft, 12, 1);
    Cell* r = add(waRight, 8, 1);
    Cell* client = add(waClient, 1, 1);
    run();
    EXPECT_EQ(rectOf(*t0), (Rect{0, 0, 100, 5}));
    EXPECT_EQ(rectOf(*t2), (Rect{0, 5, 100, 15})) << "equal offsets: the later child first";
    EXPECT_EQ(rectOf(*t1), (Rect{0, 20, 100, 10}));
    EXPECT_EQ(rectOf(*b2), (Rect{0, 90, 100, 10})) << "equal offsets: the later child at the edge";
    EXPECT_EQ(rectOf(*b1), (Rect{0, 70, 100, 20}));
    EXPECT_EQ(rectOf(*l), (Rect{0, 30, 12, 40}));
    EXPECT_EQ(rectOf(*r), (Rect{92, 30, 8, 40}));
    EXPECT_EQ(rectOf(*client), (Rect{12, 30, 80, 40}));
}

TEST_F(FixedLayout, BottomChildrenStackUpwards)
{
    Cell* a = add(waBottom, 10, 20);
    Cell* b = add(waBottom, 10, 10, 1);
    run();
    EXPECT_EQ(rectOf(*a), (Rect{0, 80, 100, 20}));
    EXPECT_EQ(rectOf(*b), (Rect{0, 70, 100, 10}));
}

TEST_F(FixedLayout, AnchorsStretchButNeverBelowZero)
{
    g.resize(0, 0, 300, 100);
    Cell* c = add(waNone, 50, 10);
    c->widgetAnchors(anLeft | anRight);
    c->layout_value(2, 10);
    c->position(20, 0);
    run();
    EXPECT_EQ(c->w(), 270);
    g.size(25, 100);
    g.layout();
    EXPECT_EQ(c->w(), 0);
    Cell* right = add(waNone, 30, 10);
    right->widgetAnchors(anRight | anBottom);
    right->layout_value(2, 5);
    right->layout_value(3, 5);
    g.size(200, 100);
    run();
    EXPECT_EQ(rectOf(*right), (Rect{165, 85, 30, 10}));
}

TEST_F(FixedLayout, CenterKeepsItsSize)
{
    g.size(101, 41);
    Cell* c = add(waCenter, 50, 20);
    run();
    EXPECT_EQ(rectOf(*c), (Rect{25, 10, 50, 20}));
}

TEST_F(FixedLayout, FixedChildrenOnlyGetTheirLayoutCalled)
{
    Cell* a = add(waNone, 30, 30);
    a->position(7, 8);
    Cell* b = add(waNone, 30, 30);
    b->position(40, 50);
    a->layouts = b->layouts = 0;
    run();
    EXPECT_EQ(rectOf(*a), (Rect{7, 8, 30, 30}));
    EXPECT_EQ(rectOf(*b), (Rect{40, 50, 30, 30}));
    EXPECT_EQ(a->layouts, 1);
    EXPECT_EQ(b->layouts, 1);
}

TEST_F(FixedLayout, ResizableRectIsTheClientChildOrTheGroup)
{
    int x, y, w, h, mw, mh;
    g.resizable_rect(x, y, w, h, mw, mh);
    EXPECT_EQ((Rect{x, y, w, h}), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(mw + mh, 0);
    add(waTop, 10, 30);
    Cell* c = add(waClient, 1, 1);
    c->min_width(40);
    c->min_height(20);
    g.resizable_rect(x, y, w, h, mw, mh);
    EXPECT_EQ((Rect{x, y, w, h}), (Rect{0, 30, 100, 70}));
    EXPECT_EQ(mw, 40);
    EXPECT_EQ(mh, 20);
}

TEST_F(FixedLayout, SizeConstraintsSumTheAlignedChildren)
{
    g.max_width(500);
    add(waTop, 10, 30)->min_width(60);
    add(waLeft, 25, 10)->min_height(15);
    Cell* c = add(waClient, 1, 1);
    c->min_width(20);
    c->max_width(90);
    c->min_height(40);
    int minW, maxW, minH, maxH;
    g.get_size_constraints(minW, maxW, minH, maxH);
    EXPECT_EQ(minW, 105); // max(0, 60), + 25, + 20 in child order
    EXPECT_EQ(minH, 70);  // 30, max(30, 15), + 40
    EXPECT_EQ(maxW, 105) << "the client children's maximum 90, raised to the minimum";
    EXPECT_EQ(maxH, 0);
}

// A layout object that always asks for one more pass.
class Restless : public Layout {
public:
    LayoutType layoutType() const override { return ltHorz; }
    bool layout(Group*) override
    {
        passes++;
        return true;
    }
    int passes = 0;
};

TEST_F(GroupTest, AChangingLayoutSchedulesOneMorePassThatTheDestructorCancels)
{
    frameTick = 5000;
    GuiMainLoopProcessTimers();
    auto* restless = new Restless;
    {
        Group g;
        g.setLayout(restless);
        g.layout();
        EXPECT_EQ(restless->passes, 1);
        EXPECT_EQ(g.layout_flags(), 0);
        frameTick += 1;
        GuiMainLoopProcessTimers(); // the zero-delay timer becomes active
        frameTick += 1;
        GuiMainLoopProcessTimers(); // and fires: the group asks for layout again
        EXPECT_EQ(g.layout_flags() & 0x80, 0x80);
        g.layout();
        EXPECT_EQ(restless->passes, 2);
        EXPECT_TRUE(Fl::has_timeout(Widget<Fl_Group>::widgetTimeout<Group, &Group::need_relayout>, &g));
    }
    EXPECT_FALSE(Fl::has_timeout(Widget<Fl_Group>::widgetTimeout<Group, &Group::need_relayout>, nullptr));
}

TEST_F(GroupTest, ChildrenAddedBeforeTheLayoutStayUnmanaged)
{
    Group g;
    Cell* before = new Cell;
    g << before;
    g.setLayout(new HorzLayout);
    Cell* after = new Cell;
    g << after;
    EXPECT_EQ(before->all_flags() & LAYOUT_MANAGED, 0u);
    EXPECT_EQ(after->all_flags() & LAYOUT_MANAGED, LAYOUT_MANAGED);
    g.removeAll();
    EXPECT_EQ(g.children(), 0);
    delete before;
    delete after;
}

TEST_F(GroupTest, InitChildAnchorsFixesUnanchoredChildrenAndRecordsBaseSizes)
{
    Group g;
    Cell* c = new Cell(33, 44);
    c->widgetAnchors(0);
    g << c;
    g.initChildAnchors();
    EXPECT_EQ(c->widgetAnchors(), unsigned(anFixed));
    EXPECT_EQ(c->initial_width(), 33);
    EXPECT_EQ(c->initial_height(), 44);
}

} // namespace
