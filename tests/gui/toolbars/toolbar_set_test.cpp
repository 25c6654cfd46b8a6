// Button sets: the current item, clicks on the main part and on the arrow,
// choosing in the popup window and in the popup menu, switching between the
// windows of neighbouring sets, and enabling.
#include "dock_fixture.h"
#include "gui_toolbar.h"
#include "theme_vars.h"

using namespace velt::test;
using namespace gui;
using NB = NavigatorButton;

namespace {

MenuItem entry(int id, const char* text, uint8_t flags = 0, int image = 0)
{
    MenuItem m = {};
    m.id = id;
    m.text = text;
    m.flags = flags;
    m.imageIndex = image;
    return m;
}

struct Events : core::CallbackReceiver {
    std::vector<int> commands, clicked;
    int before = 0;
    static void onClick(core::Signal& s) { static_cast<Events*>(s.receiver())->commands.push_back(s.intData()); }
    static void onClicked(core::Signal& s) { static_cast<Events*>(s.receiver())->clicked.push_back(s.intData()); }
    static void onBefore(core::Signal& s) { static_cast<Events*>(s.receiver())->before++; }
};

class SetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        saved[0] = theme::navPaddingLeft, saved[1] = theme::navPaddingRight;
        saved[2] = theme::navPaddingTop, saved[3] = theme::navPaddingBottom;
        theme::navPaddingLeft = theme::navPaddingRight = theme::navPaddingTop = theme::navPaddingBottom = 0;
        app.add(tb);
        tb.resize(0, 0, 600, 40);
        tb.clickSignal.attach(&events, Events::onClick);
        item = tb.newItem("Инструменты");
    }
    void TearDown() override
    {
        if (Window* m = modal_window()) m->modalResult(2);
        app.remove(tb);
        theme::navPaddingLeft = saved[0], theme::navPaddingRight = saved[1];
        theme::navPaddingTop = saved[2], theme::navPaddingBottom = saved[3];
        AppTest::TearDown();
    }
    ToolbarSet* makeSet(DynamicMenuItem* list, int count, bool menu, int x)
    {
        ToolbarSet* s = item->newSet(list, count, menu);
        s->resize(x, 5, 60, 30);
        s->clickedSignal.attach(&events, Events::onClicked);
        return s;
    }
    MenuItem tools[4] = {entry(41, "Стрелка", 0, 1), entry(42, "Линия", 0, 2), entry(43, "Кривая", MenuItemFlag::Disabled, 3),
                         entry(44, "Текст", 0, 4)};
    DynamicMenuItem list[5] = {{&tools[0], nullptr}, {&tools[1], nullptr}, {&tools[2], nullptr}, {&tools[3], nullptr},
                               {nullptr, nullptr}};
    Events events;
    Toolbar tb;
    ToolbarItem* item = nullptr;
    int saved[4];
};

TEST_F(SetTest, ShowsItsFirstItemAndReportsTheCurrentId)
{
    ToolbarSet* s = makeSet(list, 4, false, 0);
    EXPECT_TRUE(s->buttonFlags & NB::DropDown);
    EXPECT_EQ(s->command(), 41);
    EXPECT_EQ(s->_command, 0);
    EXPECT_EQ(s->imageId, 1);
    EXPECT_EQ(s->getCurrentItemTitle(), adt::LongString("Стрелка"));
    EXPECT_EQ(s->getItemByIndex(3), &tools[3]);
    EXPECT_EQ(s->getItemByIndex(4), nullptr);
    s->setCurrentItem(9ul);
    EXPECT_EQ(s->getCurrentItemId(), 41);
    s->setCurrentItem(1ul);
    EXPECT_EQ(s->getCurrentItemId(), 42);
    EXPECT_THROW(ToolbarSet(&tb, list, 0, false), adt::Exception);
    DynamicMenuItem none[1] = {{nullptr, nullptr}};
    ToolbarSet* empty = makeSet(none, 1, false, 100);
    EXPECT_EQ(empty->command(), 0);
    EXPECT_EQ(empty->getCurrentItemId(), -1);
    empty->doClick(false);
    EXPECT_TRUE(events.clicked.empty()) << "without a current item clicks do nothing";
}

TEST_F(SetTest, ArrowZoneOpensTheSetAndTheRestRunsTheCurrentItem)
{
    ToolbarSet* s = makeSet(list, 4, false, 100);
    mouseAt(100 + 60 - 11, 10);
    s->doClick(false);
    EXPECT_TRUE(s->activePopup());
    EXPECT_EQ(events.clicked, std::vector<int>{1});
    EXPECT_TRUE(events.commands.empty());
    s->popupWindow->modalResult(2);
    mouseAt(100 + 60 - 12, 10);
    s->doClick(false);
    EXPECT_EQ(events.commands, std::vector<int>{41});
    EXPECT_EQ(events.clicked, (std::vector<int>{1, 0}));
}

TEST_F(SetTest, ChoosingInThePopupWindow)
{
    ToolbarSet* s = makeSet(list, 4, false, 100);
    s->createNewPopup();
    ASSERT_TRUE(s->activePopup());
    ToolbarSetPopup* p = dynamic_cast<ToolbarSetPopup*>(s->popupWindow.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x(), 160);
    p->toolbar.raiseClick(nullptr, 43);
    EXPECT_FALSE(s->activePopup()) << "a disabled item closes the window";
    EXPECT_TRUE(events.commands.empty());
    s->createNewPopup();
    p = dynamic_cast<ToolbarSetPopup*>(s->popupWindow.get());
    p->toolbar.raiseClick(nullptr, 44);
    EXPECT_FALSE(s->activePopup());
    EXPECT_EQ(events.commands, std::vector<int>{44});
    EXPECT_EQ(s->command(), 44) << "the chosen item becomes current";
    s->keepCurrentItem = true;
    s->createNewPopup();
    dynamic_cast<ToolbarSetPopup*>(s->popupWindow.get())->toolbar.raiseClick(nullptr, 42);
    EXPECT_EQ(events.commands, (std::vector<int>{44, 42}));
    EXPECT_EQ(s->command(), 44) << "kept";
}

TEST_F(SetTest, PopupWindowHoldsAButtonPerItem)
{
    MenuItem six[6] = {entry(1, "1"), entry(2, "2"), entry(3, "3"), entry(4, "4"), entry(5, "5"), entry(6, "6")};
    DynamicMenuItem sixList[7] = {{&six[0], nullptr}, {&six[1], nullptr}, {&six[2], nullptr}, {&six[3], nullptr},
                                  {&six[4], nullptr}, {&six[5], nullptr}, {nullptr, nullptr}};
    ToolbarSet* s = makeSet(sixList, 6, false, 0);
    adt::UniquePtr<ToolbarSetPopup> p(s->createPopup());
    ToolbarItem* inner = p->toolbar.itemByIndex(0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->children(), 6);
    EXPECT_EQ(p->w(), 180 + inner->client_dw() + p->client_dw());
    EXPECT_EQ(p->h(), 30 + inner->client_dh() + p->client_dh());
    EXPECT_TRUE(p->toolbar.noItemsMenu);
    p->position(300, 300);
    mouseAt(s->x() + 5, s->y() + 5);
    EXPECT_TRUE(p->skipModalModeEvent(FL_MOVE)) << "moves over the bar reach the other sets";
    EXPECT_FALSE(p->skipModalModeEvent(FL_PUSH));
}

TEST_F(SetTest, EnteringANeighbourSwitchesTheOpenWindow)
{
    ToolbarSet* a = makeSet(list, 4, false, 0);
    ToolbarSet* b = makeSet(list, 4, false, 70);
    ToolbarSet* off = makeSet(list, 4, false, 140);
    off->markBlocked();
    a->createNewPopup();
    ASSERT_TRUE(a->activePopup());
    EXPECT_TRUE(b->someActivePopup());
    mouseAt(145, 10);
    off->handle(FL_ENTER);
    EXPECT_TRUE(a->activePopup()) << "a disabled set opens nothing";
    mouseAt(75, 10);
    b->handle(FL_ENTER);
    EXPECT_FALSE(a->activePopup());
    EXPECT_TRUE(b->activePopup());
    b->handle(FL_ENTER);
    EXPECT_TRUE(b->activePopup()) << "its own window stays";
}

TEST_F(SetTest, EnablingByItemsAndBlocking)
{
    MenuItem off[2] = {entry(1, "a", MenuItemFlag::Disabled), entry(2, "", MenuItemFlag::Separator)};
    DynamicMenuItem offList[3] = {{&off[0], nullptr}, {&off[1], nullptr}, {nullptr, nullptr}};
    ToolbarSet* s = makeSet(offList, 2, false, 0);
    s->updateEnabledByAll();
    EXPECT_FALSE(s->buttonFlags & NB::Enabled);
    ToolbarSet* t = makeSet(list, 4, false, 70);
    t->updateEnabledByAll();
    EXPECT_TRUE(t->buttonFlags & NB::Enabled);
    t->setCurrentItem(&tools[2]);
    t->updateEnabledByCurrentItem();
    EXPECT_FALSE(t->buttonFlags & NB::Enabled);
    t->markBlocked();
    t->setCurrentItem(&tools[0]);
    t->updateEnabledByAll();
    t->updateEnabledByCurrentItem();
    EXPECT_FALSE(t->buttonFlags & NB::Enabled) << "blocked stays disabled";
    t->forceDisabled = true;
}

TEST_F(SetTest, PopupMenuModeRebuildsAndRunsTheChoice)
{
    events.before = 0;
    ToolbarSet* s = makeSet(list, 4, true, 100);
    s->beforePopupSignal.attach(&events, Events::onBefore);
    s->createNewPopup();
    EXPECT_EQ(events.before, 1);
    ASSERT_TRUE(s->popupMenu->isShown());
    EXPECT_EQ(s->popupMenu->window()->openerRect[0], 160);
    EXPECT_EQ(s->popupMenu->window()->borderWidth, 0);
    for (int id : {43, 42, 99}) {
        MenuItem chosen = entry(id, "x");
        core::Signal sig;
        sig.attach(s, ToolbarSet::afterPopupMenu, (void*)&chosen);
        sig.call(s->popupMenu.get());
    }
    EXPECT_EQ(events.commands, std::vector<int>{42}) << "disabled and unknown items run nothing";
    EXPECT_EQ(s->command(), 42);
    s->popupMenu->window()->modalResult(2);
}

TEST_F(SetTest, LooksHoveredWhileItsPopupIsOpen)
{
    ToolbarSet* s = makeSet(list, 4, false, 100);
    s->createNewPopup();
    item->resize(0, 0, 300, 40);
    painter.clear();
    s->draw();
    EXPECT_FALSE(s->buttonFlags & NB::Hover) << "only for the time of drawing";
    EXPECT_FALSE(painter.calls.empty());
}

} // namespace
