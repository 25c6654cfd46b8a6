// Windows inside the application window: the modal stack, results, focus,
// placement and the frame's mouse handling, with a main-window stand-in
// that routes events to the current modal window.
#include <FL/Fl_Window.H>

#include "gui_system.h"
#include "gui_menu.h"
#include "gui_window.h"
#include "layout_fixture.h"

using namespace velt::test;
using namespace gui;
using WF = WindowFlags;
using WS = WindowState;

namespace {

// Stands in for the main window: events go to the current modal window.
class MainStandIn : public Fl_Window {
public:
    MainStandIn() : Fl_Window(0, 0, 800, 600) {}
    int handle(int e) override
    {
        if (Window* m = modal_window())
            if (m->visible() && !m->skipModalModeEvent(e)) return m->handle(e);
        return Fl_Window::handle(e);
    }
};

struct Results : core::CallbackReceiver {
    std::vector<int> got;
    static void onResult(core::Signal& s)
    {
        auto* self = static_cast<Results*>(s.receiver());
        self->got.push_back(s.intData());
    }
};

class WindowTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        savedW = fl_viewport_w, savedH = fl_viewport_h;
        fl_viewport_w = 800, fl_viewport_h = 600;
        modal_window(nullptr);
    }
    void TearDown() override
    {
        fl_viewport_w = savedW, fl_viewport_h = savedH;
        modal_window(nullptr);
        Fl::focus_ = nullptr;
        hooks().batchMode = savedBatch;
    }
    int savedW, savedH;
    bool (*savedBatch)() = hooks().batchMode;
    Results results;
};

class Focusable : public Cell {
public:
    int handle(int e) override { return e == FL_FOCUS || e == FL_UNFOCUS; }
};

TEST_F(WindowTest, StackedModalsEndOnlyFromTheTopAndGiveTheFocusBack)
{
    Group host;
    Focusable* field = new Focusable;
    host << field;
    Fl::focus(field);
    Window w1("Первое", 0), w2("Второе", 0);
    w1.showModal(&results, Results::onResult, &host);
    Focusable* inner = new Focusable;
    w1 << inner;
    Fl::focus(inner);
    w2.showModal(&results, Results::onResult, &host);
    EXPECT_EQ(modal_window(), &w2);
    w1.modalResult(1);
    EXPECT_EQ(w1.modalResult(), 1);
    EXPECT_TRUE(w1.visible());
    EXPECT_TRUE(results.got.empty());
    w2.modalResult(2);
    EXPECT_FALSE(w2.visible());
    EXPECT_EQ(modal_window(), &w1);
    EXPECT_EQ(Fl::focus(), inner) << "the focus returns to the widget that had it before w2";
    EXPECT_EQ(results.got, (std::vector<int>{2}));
    modalResultCallback(nullptr, 1);
    EXPECT_EQ(modal_window(), nullptr);
    EXPECT_EQ(results.got, (std::vector<int>{2, 1}));
    EXPECT_EQ(Fl::focus(), field);
}

TEST_F(WindowTest, WindowInTheMiddleOfTheStackCanBeDestroyed)
{
    Group host;
    Window w1("", 0), w3("", 0);
    auto* w2 = new Window("", 0);
    w1.showModal(nullptr, nullptr, &host);
    w2->showModal(nullptr, nullptr, &host);
    w3.showModal(nullptr, nullptr, &host);
    delete w2;
    adt::Array<Window*> chain;
    w3.getModals(chain);
    ASSERT_EQ(chain.count(), 2u);
    EXPECT_EQ(chain[1], &w1);
    EXPECT_EQ(modal_window(), &w3);
}

TEST_F(WindowTest, PopupsKeepTheFocusAndCloseOnEscapeOrAnOutsideClick)
{
    MainStandIn app;
    Focusable* field = new Focusable;
    app.add(field);
    Fl::focus(field);
    Window popup("", WF::noCaption);
    popup.resize(100, 100, 200, 150);
    popup.showPopup(&results, Results::onResult, &app);
    Fl::e_keysym = FL_Escape;
    EXPECT_EQ(app.handle(FL_KEYDOWN), 1);
    EXPECT_EQ(results.got, (std::vector<int>{2}));
    EXPECT_EQ(Fl::focus(), field);
    popup.showPopup(&results, Results::onResult, &app);
    Fl::e_x = 10, Fl::e_y = 10;
    EXPECT_EQ(app.handle(FL_PUSH), 0) << "the click goes on to what lies below";
    EXPECT_TRUE(popup.stateFlags & WS::closedByOutsideClick);
    popup.openerRect[0] = 0, popup.openerRect[1] = 0, popup.openerRect[2] = 50, popup.openerRect[3] = 20;
    popup.showPopup(&results, Results::onResult, &app);
    EXPECT_EQ(app.handle(FL_PUSH), 1) << "a click on the opener is used up";
    EXPECT_EQ(results.got.size(), 3u);
    app.remove(popup);
}

TEST_F(WindowTest, BatchRunsCancelModalsOnceTheyAreOnTop)
{
    hooks().batchMode = [] { return true; };
    frameTick = 50000;
    GuiMainLoopProcessTimers();
    Group host;
    Window below("", 0);
    below.showModal(&results, Results::onResult, &host);
    auto* above = new Window("", 0);
    hooks().batchMode = savedBatch;
    above->showModal(nullptr, nullptr, &host);
    for (int i = 0; i < 3; i++) {
        frameTick++;
        GuiMainLoopProcessTimers();
    }
    EXPECT_TRUE(results.got.empty()) << "waits for the window above";
    delete above; // the waiting cancel must never reach a destroyed window either
    frameTick++;
    GuiMainLoopProcessTimers();
    frameTick++;
    GuiMainLoopProcessTimers();
    EXPECT_EQ(results.got, (std::vector<int>{2}));
    auto* gone = new Window("", 0);
    hooks().batchMode = [] { return true; };
    gone->showModal(nullptr, nullptr, &host);
    delete gone;
    frameTick++;
    GuiMainLoopProcessTimers();
    frameTick++;
    GuiMainLoopProcessTimers();
}

TEST_F(WindowTest, ModalWindowsHaveAMinimumSize)
{
    Group host;
    Window small("", 0), big("", 0);
    big.min_width(300);
    big.min_height(200);
    small.showModal(nullptr, nullptr, &host);
    big.showModal(nullptr, nullptr, &host);
    EXPECT_EQ(small.min_width(), MIN_MODAL_WINDOW_WIDTH);
    EXPECT_EQ(small.min_height(), MIN_MODAL_WINDOW_HEIGHT);
    EXPECT_EQ(big.min_width(), 300);
    EXPECT_EQ(big.min_height(), 200);
}

struct PlaceCase {
    unsigned flags;
    int x, y, w, h;
    Rect expected;
};

TEST_F(WindowTest, PlacementRules)
{
    fl_viewport_w = 640;
    PlaceCase cases[] = {{0, -500, 100, 300, 200, {-270, 100, 300, 200}},
                         {WF::keepInside, 100, 100, 700, 200, {-10, 100, 700, 200}},
                         {0, 100, 5000, 300, 200, {100, 559, 300, 200}}};
    for (const PlaceCase& c : cases) {
        Window w("", c.flags);
        w.resize(0, 0, 10, 10);
        w.updateSize(c.x, c.y, c.w, c.h);
        EXPECT_EQ(rectOf(w), c.expected) << c.x;
    }
}

TEST_F(WindowTest, PopupOpensAboveWhenThereIsNoRoomBelow)
{
    Window p("", WF::noCaption);
    p.resize(0, 0, 150, 200);
    p.stateFlags |= WS::popup;
    p.openerRect[0] = 100, p.openerRect[1] = 530, p.openerRect[2] = 200, p.openerRect[3] = 560;
    p.updateSize(p.x(), p.y(), 150, 200);
    EXPECT_EQ(p.y(), 530 - 200 + 10 - 2);
    EXPECT_TRUE(p.windowFlags & WF::openedAbove);
}

TEST_F(WindowTest, CentredWindowIsCentredAgainUnlessTheUserResizedIt)
{
    Window w("", WF::centered);
    w.resize(0, 0, 300, 200);
    w.layout();
    EXPECT_EQ(w.x(), 250);
    EXPECT_EQ(w.y(), 133);
    fl_viewport_w = 1000, fl_viewport_h = 700;
    fl_viewport_damage = true;
    w.layout();
    fl_viewport_damage = false;
    EXPECT_EQ(w.x(), 350);
    EXPECT_EQ(w.y(), 166);
}

TEST_F(WindowTest, LeftEdgeDragResizesKeepingTheRightEdge)
{
    Window w("", WF::resizable);
    w.resize(100, 100, 400, 300);
    w.layout();
    Fl::e_x = 105, Fl::e_y = 250;
    w.set_visible();
    EXPECT_EQ(w.handle(FL_PUSH), 1);
    EXPECT_EQ(w.stateFlags & WS::dragMode, 2u);
    EXPECT_EQ(w.cursorShape, (Fl_Cursor)36);
    Fl::e_x = 75;
    w.handle(FL_DRAG);
    EXPECT_EQ(rectOf(w), (Rect{70, 100, 430, 300}));
    EXPECT_TRUE(w.stateFlags & WS::userPlaced);
}

TEST_F(WindowTest, CollapseAndMaximiseShareTheRestoreSize)
{
    Window w("", WF::floating | WF::collapseButton | WF::maximizeButton);
    w.resize(10, 10, 500, 400);
    Window::collapseCallback(&w.collapseBtn, nullptr);
    EXPECT_EQ(rectOf(w), (Rect{10, 10, 500, 36}));
    Window::collapseCallback(&w.collapseBtn, nullptr);
    EXPECT_EQ(rectOf(w), (Rect{10, 10, 500, 400}));
    Window::maximizeCallback(&w.maximizeBtn, nullptr);
    EXPECT_EQ(rectOf(w), (Rect{0, 0, 800, 580}));
    EXPECT_EQ(w.maximizeBtn.style, 1);
    Window::maximizeCallback(&w.maximizeBtn, nullptr);
    EXPECT_EQ(rectOf(w), (Rect{10, 10, 500, 400}));
}

TEST_F(WindowTest, ClientInsetsKeepClearOfRoundCorners)
{
    Window w("Окно", WF::floating);
    EXPECT_EQ(w.captionHeight, 26);
    auto s = adt::SharedPtr<WindowStyle>(new WindowStyle);
    s->cornerRadius = 8;
    w.style(s);
    EXPECT_EQ(w.client_dx(), 5 + 2 + 8);
    s->cornerRadius = 40;
    w.style(s);
    EXPECT_EQ(w.style()->cornerRadius, 26) << "a private copy whose corner fits the title bar";
    EXPECT_EQ(s->cornerRadius, 40);
    EXPECT_EQ(w.client_dx(), 5 + 2 + 26);
}

TEST_F(WindowTest, DefaultDockingMenu)
{
    Window w("", WF::dockButton);
    w.buildDockMenu();
    MenuItem* items = Window::dockMenuItems();
    EXPECT_STREQ(items[0].text, "Справа");
    EXPECT_EQ(items[0].id, dkRight);
    EXPECT_FALSE(items[0].flags & MenuItemFlag::Checked);
    EXPECT_STREQ(items[1].text, "Плавающее");
    EXPECT_TRUE(items[1].flags & MenuItemFlag::Checked);
    EXPECT_EQ(items[2].text, nullptr) << "the table ends after the two items";
}

} // namespace
