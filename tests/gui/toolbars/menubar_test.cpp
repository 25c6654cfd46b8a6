// The menu bar: its height, opening menus by click and hover, moving
// between menus with Left and Right, the hooks of each button and the
// events its menu windows let through to the bar.
#include "dock_fixture.h"
#include "gui_toolbar.h"

using namespace velt::test;
using namespace gui;

namespace {

MenuItem entry(int id, const char* text, MenuItem* sub = nullptr)
{
    MenuItem m = {};
    m.id = id;
    m.text = text;
    m.submenu = sub;
    return m;
}

struct Owner : Fl_Widget {
    Owner() : Fl_Widget(0, 0, 0, 0) {}
    void draw() override {}
    int before = 0;
    std::vector<int> chosen;
    static void onBefore(Fl_Widget* w) { static_cast<Owner*>(w)->before++; }
    static void onAfter(Fl_Widget* w, void* item) { static_cast<Owner*>(w)->chosen.push_back(((MenuItem*)item)->id); }
};

class MenuBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app.add(bar);
        bar.resize(0, 0, 600, 0);
        const char* names[3] = {"Файл", "Правка", "Вид"};
        for (int i = 0; i < 3; i++) {
            buttons[i] = bar.addButton(names[i], lists[i], &owner);
            buttons[i]->attachBeforePopup(Owner::onBefore);
            buttons[i]->attachAfterPopup(Owner::onAfter);
        }
        bar.relayout();
        bar.layout();
    }
    void TearDown() override
    {
        MenuToolbar::closeModalBarMenu();
        app.remove(bar);
        AppTest::TearDown();
    }
    // The open bar menu, placed below its button as the next frame's layout does.
    MenuToolbarWindow* open() const
    {
        MenuToolbarWindow* w = dynamic_cast<MenuToolbarWindow*>(modal_window());
        if (w) {
            w->relayout();
            w->layout();
        }
        return w;
    }
    int openIndex() const
    {
        int found = -1;
        for (int i = 0; i < 3; i++)
            if (buttons[i]->activePopup()) found = found < 0 ? i : 9;
        return found;
    }
    void key(MenuWindow* w, int k, int row)
    {
        w->group()->currentItem = row;
        Fl::e_keysym = k;
        Fl::e_state = 0;
        w->group()->handle(FL_KEYBOARD);
    }

    MenuItem recent[3] = {entry(101, "Отчёт.txt"), entry(102, "Схема.vsch"), {}};
    MenuItem file[3] = {entry(1, "Открыть"), entry(2, "Последние", recent), entry(3, "Выход")};
    MenuItem edit[2] = {entry(11, "Копировать"), entry(12, "Вставить")};
    MenuItem view[1] = {entry(21, "Линейки")};
    DynamicMenuItem fileList[4] = {{&file[0], nullptr}, {&file[1], nullptr}, {&file[2], nullptr}, {nullptr, nullptr}};
    DynamicMenuItem editList[3] = {{&edit[0], nullptr}, {&edit[1], nullptr}, {nullptr, nullptr}};
    DynamicMenuItem viewList[2] = {{&view[0], nullptr}, {nullptr, nullptr}};
    DynamicMenuItem* lists[3] = {fileList, editList, viewList};
    Owner owner;
    MenuToolbar bar;
    MenuToolbarButton* buttons[3] = {};
};

TEST_F(MenuBarTest, HeightComesWithTheFirstButton)
{
    MenuToolbar empty;
    EXPECT_EQ(empty.h(), 0);
    fl_font(empty.labelfont(), empty.labelsize());
    EXPECT_EQ(bar.h(), fl_height() + 6);
    EXPECT_EQ(bar.calc_w(), bar.client_dw() + buttons[0]->w() + buttons[1]->w() + buttons[2]->w());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_THROW(bar.addButton(nullptr, fileList, nullptr), adt::Exception);
    EXPECT_THROW(bar.addButton("Справка", nullptr, nullptr), adt::Exception);
}

TEST_F(MenuBarTest, ClickOpensTheMenuBelowAndTheHooksRun)
{
    MenuToolbarButton::doClickCallback(buttons[1], nullptr);
    ASSERT_TRUE(buttons[1]->activePopup());
    EXPECT_EQ(owner.before, 1);
    MenuToolbarWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->openerRect[1], buttons[1]->y() + buttons[1]->h());
    EXPECT_EQ(w->borderWidth, 0);
    EXPECT_TRUE(w->group()->large);
    MenuToolbarButton::doClickCallback(buttons[1], nullptr);
    EXPECT_EQ(open(), w) << "not opened a second time";
    EXPECT_EQ(owner.before, 1);
    key(w, FL_Enter, 1);
    EXPECT_EQ(owner.chosen, std::vector<int>{12});
    EXPECT_FALSE(buttons[1]->activePopup());
}

TEST_F(MenuBarTest, RightAndLeftMoveBetweenMenusWithWrapAround)
{
    buttons[2]->activatePopup();
    key(open(), FL_Right, 0);
    EXPECT_EQ(openIndex(), 0) << "from the last menu to the first";
    key(open(), FL_Left, 0);
    EXPECT_EQ(openIndex(), 2) << "from the first menu to the last";
    key(open(), FL_Left, 0);
    EXPECT_EQ(openIndex(), 1);
}

TEST_F(MenuBarTest, SubMenusComeBeforeTheNextMenu)
{
    buttons[0]->activatePopup();
    MenuToolbarWindow* top = open();
    key(top, FL_Right, 1);
    ASSERT_TRUE(top->subWindow.get());
    EXPECT_NE(dynamic_cast<MenuToolbarWindow*>(top->subWindow.get()), nullptr);
    EXPECT_EQ(openIndex(), 0);
    key(top->subWindow.get(), FL_Left, 0);
    EXPECT_FALSE(top->subWindow.get()) << "Left closes only the sub-menu";
    EXPECT_EQ(openIndex(), 0);
    EXPECT_EQ(open(), top);
}

TEST_F(MenuBarTest, HoverSwitchesMenusWhileOneIsOpen)
{
    mouseAt(buttons[1]->x() + 2, buttons[1]->y() + 2);
    buttons[1]->handle(FL_ENTER);
    EXPECT_EQ(openIndex(), -1) << "hover alone opens nothing";
    buttons[0]->activatePopup();
    MenuToolbarWindow* first = open();
    buttons[0]->handle(FL_ENTER);
    EXPECT_EQ(open(), first) << "the same button changes nothing";
    EXPECT_TRUE(first->skipModalModeEvent(FL_ENTER)) << "hover over the bar passes the menu";
    EXPECT_FALSE(first->skipModalModeEvent(FL_PUSH));
    buttons[1]->handle(FL_ENTER);
    EXPECT_EQ(openIndex(), 1);
    EXPECT_TRUE(bar.someActivePopup());
}

TEST_F(MenuBarTest, PushOnTheBarIsConsumedByTheClosingMenu)
{
    buttons[0]->activatePopup();
    MenuToolbarWindow* w = open();
    mouseAt(buttons[0]->x() + 2, buttons[0]->y() + 2, FL_BUTTON1);
    w->handle(FL_PUSH);
    EXPECT_TRUE(w->stateFlags & WindowState::consumeClosingClick);
    EXPECT_FALSE(buttons[0]->activePopup());
    buttons[0]->activatePopup();
    w = open();
    mouseAt(500, 500, FL_BUTTON1);
    w->handle(FL_PUSH);
    EXPECT_FALSE(w->stateFlags & WindowState::consumeClosingClick);
}

TEST_F(MenuBarTest, ButtonLooksHoveredOnlyWhileItsMenuIsOpen)
{
    auto fills = [&](MenuToolbarButton* b) {
        painter.clear();
        b->damage(FL_DAMAGE_ALL);
        b->draw();
        std::vector<Fl_Color> out;
        for (const PaintCall& c : painter.calls)
            out.push_back(Fl_Color((c.r << 24) | (c.g << 16) | (c.b << 8)));
        return out;
    };
    buttons[1]->hovered = 1;
    std::vector<Fl_Color> closed = fills(buttons[1]);
    EXPECT_EQ(buttons[1]->hovered, 1) << "the flag is back after drawing";
    buttons[1]->activatePopup();
    std::vector<Fl_Color> opened = fills(buttons[1]);
    EXPECT_NE(closed, opened);
    buttons[1]->hovered = 0;
    EXPECT_EQ(fills(buttons[1]), opened);
}

} // namespace
