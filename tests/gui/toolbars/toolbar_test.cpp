// Toolbars: sizes after update, the items popup, the shrinking layout, the
// buttons made from menu items and their states, clicks and busy queries,
// and the toolbar dock.
#include "dock_fixture.h"
#include "gui_toolbar.h"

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

struct Clicks : core::CallbackReceiver {
    std::vector<int> commands;
    std::vector<core::CallbackSender*> senders;
    int visibility = 0;
    bool answerBusy = false;
    static void onClick(core::Signal& s)
    {
        auto* self = static_cast<Clicks*>(s.receiver());
        self->commands.push_back(s.intData());
        self->senders.push_back(s.sender());
    }
    static void onVisibility(core::Signal& s) { static_cast<Clicks*>(s.receiver())->visibility++; }
    static void onBusy(core::Signal& s)
    {
        auto* self = static_cast<Clicks*>(s.receiver());
        if (auto* b = dynamic_cast<ToolbarButton*>(s.sender())) b->busy = self->answerBusy;
    }
};

class ToolbarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        tb.resize(0, 0, 600, 24);
        tb.clickSignal.attach(&clicks, Clicks::onClick);
        tb.visibilityChangedSignal.attach(&clicks, Clicks::onVisibility);
        tb.busySignal.attach(&clicks, Clicks::onBusy);
    }
    MenuItem items[4] = {entry(11, "Создать", 0, 5), entry(12, "Открыть", 0, 6), entry(13, "Сохранить", 0, 7),
                         entry(14, "Печать", MenuItemFlag::Separator, 8)};
    Clicks clicks;
    Toolbar tb;
};

TEST_F(ToolbarTest, HeightFollowsTheTallestItem)
{
    tb.update();
    EXPECT_EQ(tb.h(), 8) << "no items";
    ToolbarItem* a = tb.newItem("Файл");
    ToolbarButton* hidden = a->newButton(&items[0], 0);
    hidden->hide();
    tb.update();
    EXPECT_EQ(tb.h(), 8) << "no visible buttons";
    EXPECT_TRUE(a->empty);
    hidden->show();
    a->newButton(&items[1], 0);
    tb.update();
    EXPECT_FALSE(a->empty);
    const int tall = a->contentHeight + a->client_dh();
    EXPECT_EQ(tb.h(), tall + tb.Group::client_dh() + 2);
    EXPECT_EQ(a->w(), a->contentWidth + a->client_dw());
    tb.hide();
    tb.update();
    EXPECT_EQ(tb.h(), tall) << "a hidden toolbar has no frame of its own";
    EXPECT_EQ(tb.client_dy(), 2);
}

TEST_F(ToolbarTest, ItemsPopupListsItemsThatShowSomething)
{
    ToolbarItem* a = tb.newItem("Файл");
    a->newButton(&items[0], 0);
    ToolbarItem* b = tb.newItem("Правка");
    b->newButton(&items[1], 0)->hide();
    ToolbarItem* c = tb.newItem("Вид");
    c->newButton(&items[2], 0);
    tb.update();
    tb.visibleChanged(0);
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(clicks.visibility, 1);
    tb.updatePopupItems();
    ASSERT_EQ(tb.itemsMenuItems.count(), 5u) << "two items, separator, captions, end";
    EXPECT_EQ(tb.itemsMenuItems[0].id, 0);
    EXPECT_STREQ(tb.itemsMenuItems[0].text, "Файл");
    EXPECT_EQ(tb.itemsMenuItems[0].flags, 0) << "hidden but still listed";
    EXPECT_EQ(tb.itemsMenuItems[1].id, 2) << "indexes stay positions";
    EXPECT_EQ(tb.itemsMenuItems[1].flags, MenuItemFlag::Checked);
    EXPECT_TRUE(tb.itemsMenuItems[2].flags & MenuItemFlag::Separator);
    EXPECT_EQ(tb.itemsMenuItems[3].id, -2);
    EXPECT_EQ(tb.itemsMenuItems[4].text, nullptr);
    MenuItem* first = tb.revivePopupItems();
    EXPECT_EQ(first, &tb.itemsMenuItems[0]);
    EXPECT_THROW(tb.visibleChanged(7), adt::Exception);
}

TEST_F(ToolbarTest, CaptionsFollowTheToolbarOrEachExtendedButton)
{
    ToolbarItem* plain = tb.newItem("Файл");
    ToolbarButton* p = plain->newButton(&items[0], 0);
    ToolbarItem* ext = tb.newItem("Форма");
    ext->extButtons = true;
    ToolbarButton* own = ext->newButton(&items[1], 0);
    own->showCaption = true;
    ToolbarButton* other = ext->newButton(&items[2], 0);
    MenuItem noImage = entry(20, "Без картинки");
    ToolbarButton* bare = ext->newButton(&noImage, 0);
    tb.update();
    EXPECT_TRUE(p->buttonFlags & NB::NoCaption);
    EXPECT_FALSE(own->buttonFlags & NB::NoCaption);
    EXPECT_TRUE(other->buttonFlags & NB::NoCaption);
    EXPECT_FALSE(bare->buttonFlags & NB::NoCaption) << "a button without image shows its caption";
    p->caption = "";
    tb.visibleChanged(miButtonCaptions.id);
    EXPECT_TRUE(tb.showCaptions);
    EXPECT_EQ(miButtonCaptions.flags, MenuItemFlag::Checked);
    EXPECT_FALSE(p->buttonFlags & NB::NoCaption);
    EXPECT_EQ(p->caption, adt::LongString("Создать")) << "the full caption comes back";
    EXPECT_TRUE(other->buttonFlags & NB::NoCaption) << "extended items keep their own rule";
    tb.visibleChanged(miButtonCaptions.id);
}

struct ShrinkCase {
    int chevron, last, middle;
};

TEST_F(ToolbarTest, ShrinkingLayoutTakesFromTheLastItemsFirst)
{
    for (ShrinkCase c : {ShrinkCase{46, 50, 150}, ShrinkCase{56, 60, 140}}) {
        Toolbar bar;
        bar.shrinkItems = 1;
        bar.clientMargins(0, 0);
        bar.resize(0, 0, 400, 30);
        int widths[3] = {200, 150, 150};
        ToolbarItem* list[3];
        for (int i = 0; i < 3; i++) {
            list[i] = bar.newItem("Раздел");
            list[i]->size(widths[i], 24);
        }
        NB* chevron = list[2]->addChevronButton();
        chevron->fixedWidth = c.chevron;
        bar.relayout();
        bar.layout();
        EXPECT_EQ(list[0]->w(), 200);
        EXPECT_EQ(list[1]->w(), c.middle);
        EXPECT_EQ(list[2]->w(), c.last);
        EXPECT_EQ(list[2]->x(), 200 + c.middle);
    }
}

TEST_F(ToolbarTest, RightReleaseOpensTheItemsPopupUnlessRefused)
{
    tb.newItem("Файл")->newButton(&items[0], 0);
    tb.update();
    app.add(tb);
    tb.noItemsMenu = true;
    mouseAt(10, 10);
    Fl::e_keysym = FL_Button + FL_RIGHT_MOUSE;
    const int before = tb.version;
    tb.handle(FL_RELEASE);
    EXPECT_FALSE(tb.itemsMenu.isShown());
    EXPECT_GT(tb.version, before);
    tb.noItemsMenu = false;
    EXPECT_EQ(tb.handle(FL_RELEASE), 1);
    EXPECT_TRUE(tb.itemsMenu.isShown());
    tb.itemsMenu.window()->modalResult(2);
    app.remove(tb);
}

TEST_F(ToolbarTest, ButtonsTakeTheirStateFromTheMenuItem)
{
    ToolbarItem* a = tb.newItem("Файл");
    MenuItem m = entry(30, "Жирный", MenuItemFlag::Disabled | MenuItemFlag::Checked, 4);
    m.hint = "Полужирный шрифт";
    m.data = 77;
    ToolbarButton* b = a->newButton(&m, 0);
    EXPECT_FALSE(b->active());
    EXPECT_FALSE(b->buttonFlags & NB::Enabled);
    EXPECT_TRUE(b->buttonFlags & NB::Pressed);
    EXPECT_EQ(b->command(), 30);
    EXPECT_EQ(b->data, 77);
    EXPECT_STREQ(b->tooltip(), "Полужирный шрифт");
    ToolbarButton* ignoring = a->newButton(&m, IgnoreItemState);
    EXPECT_TRUE(ignoring->active());
    EXPECT_FALSE(ignoring->buttonFlags & NB::Pressed);

    MenuItem h = entry(31, "Скрытая", MenuItemFlag::Hidden);
    ToolbarButton* hidden = a->newButton(&h, 0);
    EXPECT_FALSE(hidden->visible());
    bool changed = false;
    hidden->changeState(changed, false, true, true, 9);
    EXPECT_FALSE(changed);
    EXPECT_EQ(hidden->imageId, 0);
}

TEST_F(ToolbarTest, ChangeStateCollectsChanges)
{
    ToolbarButton* b = tb.newItem("Файл")->newButton(&items[0], 0);
    bool changed = false;
    b->changeState(changed, true, false, false, 0);
    EXPECT_FALSE(changed);
    const int v = tb.version;
    b->changeState(changed, true, true, false, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(tb.version, v + 1);
    EXPECT_TRUE(b->buttonFlags & NB::Pressed);
    b->changeState(changed, false, true, false, 0);
    EXPECT_FALSE(b->active());
    EXPECT_FALSE(b->buttonFlags & (NB::Enabled | NB::Hover));
    changed = false;
    b->changeState(changed, false, true, true, 5);
    EXPECT_FALSE(changed) << "the same image";
    b->changeState(changed, false, true, true, 9);
    EXPECT_TRUE(changed);
    EXPECT_EQ(b->imageId, 9);
}

TEST_F(ToolbarTest, GroupsAndRanks)
{
    ToolbarItem* a = tb.newItem("Файл");
    MenuItem first = entry(1, "Первая", MenuItemFlag::Separator);
    NB* b1 = a->newButton(&first, 0);
    NB* b2 = a->newButton(&items[0], 0);
    NB* b3 = a->newButton(&items[3], 0);
    for (NB* b : {b1, b2, b3})
        b->fixedWidth = 30;
    a->updateSizes();
    EXPECT_EQ(b2->x(), b1->x() + 30) << "no gap before the first button of the item";
    EXPECT_GT(b3->x(), b2->x() + 30) << "a later group starts after a gap";
    EXPECT_EQ(b3->layout_value(0), 3);
    NB* b0 = a->insertButton(0, &items[1]);
    EXPECT_EQ(a->child(0), b0);
    EXPECT_EQ(b0->layout_value(0), 1);
    EXPECT_EQ(b3->layout_value(2), 4);
    a->addWidget(nullptr);
    a->insertWidget(0, nullptr);
    EXPECT_EQ(a->children(), 4);
}

TEST_F(ToolbarTest, ClicksReportTheCommandAndBusyQueriesAskTheOwner)
{
    ToolbarButton* b = tb.newItem("Файл")->newButton(&items[2], 0);
    const int v = tb.version;
    b->doClick(false);
    ASSERT_EQ(clicks.commands.size(), 1u);
    EXPECT_EQ(clicks.commands[0], 13);
    EXPECT_EQ(clicks.senders[0], static_cast<core::CallbackSender*>(b));
    EXPECT_GT(tb.version, v);
    EXPECT_FALSE(b->waitClickEvent(true));
    clicks.answerBusy = true;
    EXPECT_TRUE(b->waitClickEvent(false));
    ToolbarButton loose(nullptr, &items[0], 0);
    int called = 0;
    loose.callback([](Fl_Widget*, void* d) { ++*static_cast<int*>(d); }, &called);
    loose.doClick(false);
    EXPECT_EQ(called, 1) << "without a toolbar the widget callback runs";
    EXPECT_FALSE(loose.waitClickEvent(false));
}

TEST_F(ToolbarTest, GripBarWidensTheItemAndDrawsSquares)
{
    ToolbarItem* a = tb.newItem("Файл");
    a->newButton(&items[0], 0);
    const int dx = a->client_dx(), dw = a->client_dw();
    a->setDrawBar();
    EXPECT_EQ(a->client_dx(), 3 * dx + 2);
    EXPECT_EQ(a->client_dw(), dw + 2 * dx + 2);
    a->resize(10, 0, 60, 30);
    painter.clear();
    a->draw();
    int squares = 0;
    for (const PaintCall& c : painter.only("fillRect"))
        if (c.r == 0xB9 && c.args[0] == 10 + dx && c.args[2] == 2) squares++;
    EXPECT_EQ(squares, 5) << "rows every 5 pixels from y + 5 while they end before 28";
}

TEST_F(ToolbarTest, ChevronPopupListsHiddenButtonsAndEveryItemOfSets)
{
    app.add(tb);
    ToolbarItem* a = tb.newItem("Файл");
    MenuItem shapes[2] = {entry(21, "Прямоугольник"), entry(22, "Эллипс")};
    DynamicMenuItem shapeList[3] = {{&shapes[0], nullptr}, {&shapes[1], nullptr}, {nullptr, nullptr}};
    ToolbarSet* set = a->newSet(shapeList, 2, false);
    set->fixedWidth = 40;
    for (MenuItem& m : items)
        a->newButton(&m, 0)->fixedWidth = 40;
    NB* chevron = a->addChevronButton();
    EXPECT_TRUE(a->clipToToolbar);
    EXPECT_EQ(chevron->caption, adt::LongString(">>"));
    a->updateSizes();
    a->size(120, a->h());
    a->draw();
    chevron->doClick(false);
    EXPECT_TRUE(chevron->buttonFlags & NB::Checked) << "the chevron shows pressed while its popup is open";
    EXPECT_TRUE(a->chevronMenu.isShown());
    // Both entries of the set, then the buttons that did not fit: the last
    // one after a separator, as it begins a group.
    ASSERT_GE(a->chevronItems.count(), 4u);
    EXPECT_STREQ(a->chevronItems[0].text, "Прямоугольник");
    EXPECT_EQ(a->chevronItems[0].id, 0);
    EXPECT_EQ(a->chevronItems[1].data, 1);
    const MenuItem& last = a->chevronItems[a->chevronItems.count() - 2];
    EXPECT_STREQ(last.text, "Печать");
    EXPECT_TRUE(a->chevronItems[a->chevronItems.count() - 3].flags & MenuItemFlag::Separator);
    core::Signal pick;
    pick.attach(a, Navigator::chevronItemClick, (void*)&a->chevronItems[1]);
    pick.call(nullptr);
    EXPECT_EQ(set->command(), 22);
    EXPECT_EQ(clicks.commands, std::vector<int>{22}) << "choosing an entry of a set runs it";
    a->chevronMenu.window()->modalResult(2);
    app.remove(tb);
}

TEST_F(ToolbarTest, HiddenSpanLetsEventsThroughWhileCaptionsShow)
{
    ToolbarItem* a = tb.newItem("Файл");
    for (MenuItem& m : items)
        a->newButton(&m, 0)->fixedWidth = 40;
    a->addChevronButton();
    tb.update();
    tb.relayout();
    tb.layout();
    a->size(100, a->h());
    a->draw();
    ASSERT_GE(a->hiddenStart, 0);
    ASSERT_LE(a->hiddenStart, a->hiddenEnd);
    mouseAt(a->hiddenStart + 1, a->y() + 5, FL_BUTTON1);
    EXPECT_EQ(a->handle(FL_PUSH), 1) << "swallowed";
    tb.showCaptions = true;
    EXPECT_EQ(a->handle(FL_PUSH), 0);
}

// ---- toolbar dock

TEST_F(ToolbarTest, DockTakesTheThicknessOfItsThickestChild)
{
    ToolbarDock dock;
    dock.widgetAlign(waTop);
    dock.resize(0, 0, 500, 100);
    Cell* a = new Cell(200, 30);
    Cell* b = new Cell(200, 26);
    a->widgetAlign(waTop);
    b->widgetAlign(waTop);
    dock << a << b;
    dock.layout();
    EXPECT_EQ(dock.h(), 30);
    EXPECT_EQ(dock.w(), 500);
    a->hide();
    dock.layout();
    EXPECT_EQ(dock.h(), 26);
    b->hide();
    dock.layout();
    EXPECT_EQ(dock.h(), 0);
    for (unsigned align : {waClient, waNone}) {
        dock.widgetAlign(align);
        dock.resize(0, 0, 300, 77);
        dock.layout();
        EXPECT_EQ(dock.h(), 77);
    }
    dock.widgetAlign(waLeft);
    b->show();
    b->size(200, 26);
    dock.layout();
    EXPECT_EQ(dock.w(), 200);
}

} // namespace
