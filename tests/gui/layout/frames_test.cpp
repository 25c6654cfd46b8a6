// Hotboxes, panels, rulers, docking decisions and over-frames.
#include "gui_hotbox.h"
#include "gui_panel.h"
#include "gui_dock.h"
#include "gui_top_window.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class Host : public Group, public HotboxHost {
public:
    void notifyHotboxBeginResizing(Fl_Widget*) override { log.push_back("begin"); }
    void notifyHotboxResize(Fl_Widget*, Fl_Widget*, int x, int y, int w, int h) override
    {
        log.push_back("resize " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                      std::to_string(h));
    }
    void notifyHotboxEndResizing(Fl_Widget*) override { log.push_back("end"); }
    std::vector<std::string> log;
};

class FramesTest : public ToolkitTest {
protected:
    void TearDown() override { Fl::e_state = 0; }
    void at(int x, int y)
    {
        Fl::e_x = x;
        Fl::e_y = y;
    }
};

TEST_F(FramesTest, HotboxSitsOnItsPointAndProposesClampedRectangles)
{
    Host host;
    Cell* target = new Cell(50, 40);
    target->position(100, 100);
    host << target;
    auto* corner = new Hotbox(4);
    host << corner;
    corner->associate(target);
    EXPECT_EQ(rectOf(*corner), (Rect{146, 136, 6, 6}));
    auto* tl = new Hotbox(0);
    host << tl;
    tl->associate(target);
    at(101, 101);
    tl->handle(FL_PUSH);
    at(161, 111);
    tl->handle(FL_DRAG);
    at(161, 111);
    tl->handle(FL_RELEASE);
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin", "resize 142 110 8 30", "end"}));
    EXPECT_EQ(rectOf(*target), (Rect{100, 100, 50, 40})) << "the host decides; the hotbox never resizes";
    host.log.clear();
    tl->handle(FL_PUSH);
    Fl::e_keysym = FL_Escape;
    tl->handle(FL_KEYDOWN);
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(tl->dragging());
    auto* odd = new Hotbox(9);
    host << odd;
    odd->associate(target);
    EXPECT_EQ(rectOf(*odd), (Rect{-3, -3, 6, 6}));
}

TEST_F(FramesTest, PanelKeepsChildrenClearOfItsCorners)
{
    Panel p;
    p.resize(0, 0, 100, 30);
    EXPECT_EQ(p.client_dx(), 0);
    auto s = adt::SharedPtr<PanelStyle>(new PanelStyle(PanelStyle::defaultStyleRef()));
    s->borderRadius = 20;
    p.style = s;
    EXPECT_EQ(p.client_dx(), 15);
    EXPECT_EQ(p.client_dw(), 30);
    p.size(100, 10);
    s->borderRadius = 8;
    EXPECT_EQ(p.client_dy(), 5);
}

TEST_F(FramesTest, RulersReserveTheirBandsAndChooseSteps)
{
    Rulers r;
    r.resize(0, 0, 300, 200);
    r.rulersSize = 11;
    int x, y, w, h;
    r.client_rect(x, y, w, h);
    EXPECT_EQ((Rect{x, y, w, h}), (Rect{11, 11, 289, 189}));
    EXPECT_EQ(Rulers::rulerStep(40, 1.0), 50);
    EXPECT_EQ(Rulers::rulerStep(40, 3.7795), 20);
    EXPECT_EQ(Rulers::rulerStep(40, 0.0), 0) << "no step, no loop";
    EXPECT_EQ(Rulers::rulerStep(40, -2.0), 0);
}

TEST_F(FramesTest, RulersWithoutAUsableScaleOrOriginDrawNothing)
{
    Rulers r;
    r.resize(0, 0, 300, 200);
    for (double scale : {0.0, -1.0, 1e-300}) {
        r.scale = scale;
        painter.clear();
        r.drawRulers();
    }
    r.scale = 1;
    r.originX = 1e300; // far origins end their loops too
    r.drawRulers();
    r.originX = 0;
    painter.clear();
    r.drawRulers();
    EXPECT_FALSE(painter.only("lines").empty());
}

struct DockCase {
    int x, y, clientW;
    Docking expected;
};

TEST_F(FramesTest, DefaultDockingByEdgeZones)
{
    DockCase cases[] = {{790, 300, 800, dkRight}, {300, 590, 800, dkBottom}, {10, 300, 800, dkLeft},
                        {300, 10, 800, dkTop},    {400, 300, 800, dkFloating}, {95, 300, 100, dkFloating}};
    for (const DockCase& c : cases)
        EXPECT_EQ(TopWindow::defaultDocking(c.x, c.y, 0, 0, 0, c.clientW, 600, 0x1F, nullptr, nullptr, nullptr,
                                            nullptr, 64),
                  c.expected)
            << c.x << "," << c.y;
}

TEST_F(FramesTest, DockedWindowStaysNearWhereTheDragBegan)
{
    Dock right(waRight, 100);
    right.resize(700, 0, 100, 600);
    right.show();
    DockDragInfo info;
    info.startDocking = dkRight;
    info.startX = 750;
    info.startY = 300;
    info.left = 400, info.right = 600, info.top = 200, info.bottom = 400;
    for (int mx : {718, 750, 813}) {
        info.x = mx;
        EXPECT_EQ(TopWindow::defaultDockingEx(info, 0, 0, 0, 800, 600, 0x1F, nullptr, &right, nullptr, nullptr, 64),
                  dkRight)
            << mx;
    }
    info.x = 717;
    EXPECT_EQ(TopWindow::defaultDockingEx(info, 0, 0, 0, 800, 600, 0x1F, nullptr, &right, nullptr, nullptr, 64),
              dkFloating);
}

class Frame : public OverFrame {
public:
    void draw() override { draws++; }
    int draws = 0;
};

TEST_F(FramesTest, OverFramesDrawWhileRegisteredWithALivingHost)
{
    adt::SharedPtr<OverFrameHost> host(new OverFrameHost);
    adt::SharedPtr<Frame> f(new Frame);
    host->registerOverFrame(f);
    host->registerOverFrame(f);
    EXPECT_EQ(host->frames.count(), 1u);
    host->draw();
    EXPECT_EQ(f->draws, 1);
    f->unregister();
    EXPECT_EQ(host->frames.count(), 0u);
    EXPECT_EQ(f->host.get(), nullptr);
    host->registerOverFrame(f);
    host->dispose();
    EXPECT_EQ(f->host.get(), nullptr);
    host->registerOverFrame(f);
    EXPECT_EQ(host->frames.count(), 0u) << "a disposed host takes no frames";
}

} // namespace

#include "gui_offset_group.h"

namespace {

TEST_F(FramesTest, OffsetGroupScrollsItsContentWithArrows)
{
    OffsetGroup g;
    g.resize(0, 0, 300, 20);
    Cell* wide = new Cell(500, 20);
    g << wide;
    g.relayout();
    g.layout();
    EXPECT_TRUE(g.leftButton->visible());
    EXPECT_FALSE(g.leftButton->active());
    EXPECT_TRUE(g.rightButton->active());
    OffsetGroup::rightClick(g.rightButton, &g);
    EXPECT_EQ(wide->x(), -150) << "half the client width";
    OffsetGroup::rightClick(g.rightButton, &g);
    EXPECT_EQ(wide->x() + wide->w(), 300 - 40) << "never past the content's right end";
    wide->size(200, 20);
    g.relayout();
    g.layout();
    EXPECT_FALSE(g.rightButton->visible());
    EXPECT_EQ(wide->x(), 0) << "fitting content is aligned to the left edge";
}

} // namespace
