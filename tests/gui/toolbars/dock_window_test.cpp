// Dock windows: floating and docking through dockTo, the host's hiding and
// showing, and docking by dragging the caption.
#include <FL/Fl_Window.H>

#include "dock_fixture.h"
#include "gui_main_window.h"
#include "gui_menu.h"

using namespace velt::test;
using namespace gui;

namespace {

class Tool : public DockWindow {
public:
    explicit Tool(DockHost* host, Docking d = dkFloating)
        : DockWindow(host, "Инспектор", d, WindowFlags::resizable | WindowFlags::closeButton)
    {
        resize(x(), y(), 220, 260);
    }
};

class DockWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app.add(host);
    }
    void TearDown() override
    {
        app.remove(host);
        AppTest::TearDown();
    }
    // A caption drag step of the window to the mouse position.
    bool dragTo(Tool& t, int mx, int my)
    {
        t.stateFlags = (t.stateFlags & ~WindowState::dragMode) | 1;
        mouseAt(mx, my, FL_BUTTON1);
        return t.updatePosition(mx - 10, my - 10);
    }
    Host host;
};

TEST_F(DockWindowTest, ConstructionRegistersWithTheHostAtTheTopRight)
{
    Tool t(&host);
    EXPECT_EQ(t.x(), 800 - 640 - 20) << "the top right corner for the window's first size";
    EXPECT_EQ(t.y(), 40);
    ASSERT_EQ(host.floating.size(), 1u);
    EXPECT_EQ(host.floating[0], static_cast<Dockable*>(&t));
    EXPECT_EQ(t.dockingTab, static_cast<DockingTab*>(&host));
    EXPECT_TRUE(t.windowFlags & WindowFlags::dockButton);
}

TEST_F(DockWindowTest, DockingAndFloatingAgain)
{
    ASSERT_EQ(Fl::first_window(), &app);
    Tool t(&host);
    t.position(100, 120);
    t.dockTo(dkLeft);
    Dock* left = host.docks[2];
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(t.parent(), left);
    EXPECT_EQ(t.dock, left);
    EXPECT_TRUE(left->visible());
    EXPECT_EQ(t.dockState(), dkLeft);
    EXPECT_EQ(t.dockW(), t.calc_w()) << "dock sizes come from the computed size";
    EXPECT_EQ(left->w(), t.dockW() + left->splitterSize());

    t.dockTo(dkRight);
    EXPECT_FALSE(left->visible()) << "its only window left it";
    EXPECT_EQ(t.parent(), host.docks[3]);

    t.dockTo(dkNone);
    EXPECT_EQ(t.dockState(), dkFloating);
    EXPECT_EQ(t.parent(), &app);
    EXPECT_EQ(t.x(), 100);
    EXPECT_EQ(t.y(), 120);
    EXPECT_EQ(t.w(), t.dockW());
    EXPECT_FALSE(host.docks[3]->visible());
    t.hide();
}

TEST_F(DockWindowTest, LocationMenuOffersTheAllowedPlacesAndDocks)
{
    Tool t(&host);
    t.show(&app);
    Window::dockCallback(&t.dockBtn, nullptr);
    ASSERT_TRUE(t.dockMenu);
    ASSERT_TRUE(t.dockMenu->isShown());
    MenuItem* items = Window::dockMenuItems();
    EXPECT_STREQ(items[0].text, "Справа") << "the default mask: right and floating";
    EXPECT_STREQ(items[1].text, "Плавающее");
    EXPECT_EQ(items[1].flags, MenuItemFlag::Checked);
    t.dockMenu->window()->modalResult(2);
    core::Signal pick;
    pick.attach(&t, Window::dockPickedCallback, (void*)&items[0]);
    pick.call(nullptr);
    EXPECT_EQ(t.dockState(), dkRight);
    EXPECT_EQ(t.parent(), host.docks[3]);
}

TEST_F(DockWindowTest, PlacesTheHostRefusesChangeNothing)
{
    Tool t(&host);
    host.sites = 0;
    t.dockTo(dkLeft);
    EXPECT_EQ(t.dockState(), dkFloating);
    EXPECT_EQ(t.dock, nullptr);
    EXPECT_EQ(t.parent(), nullptr);
    t.dockTo(dkDragEnd);
    EXPECT_EQ(t.parent(), nullptr) << "the end of a drag is no place";
}

TEST_F(DockWindowTest, HostHidesAndShowsOnlyFloatingWindowsThatWereOpen)
{
    Tool open(&host), closed(&host), docked(&host);
    open.show(&app);
    closed.show(&app);
    closed.Window::hide();
    docked.dockTo(dkBottom);
    for (Dockable* d : host.floating)
        d->dockHide();
    EXPECT_FALSE(open.visible());
    EXPECT_TRUE(docked.visible()) << "a docked window is left alone";
    EXPECT_EQ(open.dockHandle(FL_MOUSEWHEEL), 1) << "remembered as open: it takes events";
    EXPECT_EQ(closed.dockHandle(FL_MOUSEWHEEL), 0);
    for (Dockable* d : host.floating)
        d->dockShow();
    EXPECT_TRUE(open.visible());
    EXPECT_FALSE(closed.visible());
    open.hide();
    EXPECT_EQ(open.parent(), nullptr);
    EXPECT_FALSE(open.dockVisible);
}

TEST_F(DockWindowTest, FreedWindowsDoNotCallTheirHostAgain)
{
    auto* t = new Tool(&host);
    auto* u = new Tool(&host);
    t->dockFree();
    host.floating.erase(host.floating.begin()); // the host drops it as it goes
    delete t;
    EXPECT_EQ(host.unregistered, 0);
    delete u;
    EXPECT_EQ(host.unregistered, 1);
    EXPECT_TRUE(host.floating.empty());
}

TEST_F(DockWindowTest, DraggingAFloatingWindowDocksAndFloatsIt)
{
    Tool t(&host);
    t.show(&app);
    host.answer = dkRight;
    dragTo(t, 790, 300);
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos[0].phase, 3);
    EXPECT_EQ(host.infos[0].startDocking, dkFloating);
    EXPECT_EQ(t.dock, host.docks[3]) << "docked while the drag goes on";
    EXPECT_EQ(t.dragInfo.phase, 0);
    EXPECT_EQ(Fl::pushed(), &t);

    host.answer = dkFloating;
    dragTo(t, 400, 300);
    EXPECT_EQ(host.infos.back().phase, 1);
    EXPECT_EQ(host.infos.back().left, 400 - t.captionHeight);
    EXPECT_EQ(t.dock, nullptr);
    EXPECT_EQ(t.x(), 400 - t.captionHeight);
    EXPECT_EQ(t.y(), 300 - t.captionHeight);

    host.answer = dkLeft;
    host.mask = 0x11;
    dragTo(t, 5, 300);
    EXPECT_EQ(t.dock, nullptr) << "a place the tab does not allow";
    t.hide();
}

TEST_F(DockWindowTest, AWindowWithoutHostMovesAndNeverDocks)
{
    Tool t(nullptr);
    t.show(&app);
    host.answer = dkRight;
    EXPECT_TRUE(dragTo(t, 300, 300));
    EXPECT_EQ(t.x(), 290);
    EXPECT_EQ(t.dock, nullptr);
    EXPECT_TRUE(host.infos.empty());
    t.hide();
}

TEST_F(DockWindowTest, DraggingInsideItsAreaShowsTheDropImageAndReorders)
{
    mainWindow = new MainWindow;
    Tool a(&host), b(&host);
    a.dockW(80);
    a.dockTo(dkRight);
    b.dockTo(dkRight);
    Dock* right = host.docks[3];
    right->resize(500, 0, 300, 600);
    right->relayout();
    right->layout();
    ASSERT_EQ(right->child(0), &a);
    host.answer = dkRight;
    EXPECT_TRUE(dragTo(a, 600, b.y() + 20));
    ASSERT_TRUE(a.overFrame);
    EXPECT_EQ(a.overFrame->w, 300) << "a narrow window's image is 300 wide";
    EXPECT_EQ(a.overFrame->x, 600 - a.captionHeight);
    EXPECT_EQ(right->child(0), &b) << "dragged over the window below: it goes after it";
    ASSERT_EQ(mainWindow->overFrameHost()->frames.count(), 1u) << "drawn over everything by the main window";
    GenericDockWindow::DockableOverFrame* frame = a.overFrame.get();
    dragTo(a, 610, b.y() + 25);
    EXPECT_EQ(a.overFrame.get(), frame) << "the same image follows the mouse";
    painter.clear();
    a.overFrame->draw();
    EXPECT_EQ(painter.only("fillRect").size(), 12u);
    EXPECT_EQ(painter.only("fillRect")[0].a, 143);
    mouseAt(610, 100);
    a.handle(FL_RELEASE);
    EXPECT_FALSE(a.overFrame) << "the end of the drag drops the image";
    EXPECT_EQ(mainWindow->overFrameHost()->frames.count(), 0u);
    host.answer = dkNone;
    dragTo(a, 620, 100);
    EXPECT_FALSE(a.overFrame);
    mainWindow.free();
}

} // namespace
