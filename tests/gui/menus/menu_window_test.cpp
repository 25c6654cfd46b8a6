// Menu windows and their rows: sub-menus by keys and hovering, numbering,
// type-ahead, shortcuts, quick search, scrolling, row geometry, and the
// quick-search edit and the plain edit beneath it.
#include <FL/Fl_Tooltip.H>

#include "core/ProxyClipboard.h"
#include "gui_edit.h"
#include "menu_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class MenuWindowTest : public MenuTest {
protected:
    void open(MenuItem* menu)
    {
        pm.popupAt(100, 100, menu);
        settle();
    }
    // A pass takes newly armed timers in; the next one runs those due.
    void fireTimers()
    {
        frameTick += 1;
        GuiMainLoopProcessTimers();
        frameTick += 1000;
        GuiMainLoopProcessTimers();
    }
    using Log = std::vector<std::string>;
};

TEST_F(MenuWindowTest, RightOpensASubMenuAndLeftClosesIt)
{
    MenuItem sub[3] = {menuItem(11, "Первый"), menuItem(12, "Второй"), menuEnd()};
    MenuItem menu[3] = {menuItem(1, "Файл", 0, sub), menuItem(2, "Выход"), menuEnd()};
    open(menu);
    rows()->currentItem = 0;
    EXPECT_EQ(key(FL_Right), 1);
    MenuWindow* subWindow = top()->subWindow.get();
    ASSERT_NE(subWindow, nullptr);
    EXPECT_EQ(subWindow->parent(), top()) << "shown inside the top window";
    EXPECT_EQ(subWindow->level, 1);
    EXPECT_EQ(subWindow->rootWindow, top());
    EXPECT_EQ(Fl::focus(), rows(subWindow));
    EXPECT_EQ(rows(subWindow)->currentItem, 0);
    subWindow->layout();
    int x, y, w, h;
    rows()->itemRect(0, x, y, w, h);
    EXPECT_EQ(subWindow->openerRect[0], x + w + 1);
    EXPECT_EQ(subWindow->openerRect[1], y - 1);

    EXPECT_EQ(key(FL_Left), 1);
    EXPECT_FALSE(top()->subWindow);
    EXPECT_EQ(Fl::focus(), rows());
    EXPECT_EQ(owner.log, (Log{"before"}));
}

TEST_F(MenuWindowTest, UpAndDownOpenAndCloseSubMenusOnTheWay)
{
    MenuItem sub[2] = {menuItem(11, "Вложенный"), menuEnd()};
    MenuItem menu[5] = {menuItem(1, "Первый"), menuItem(2, "Отключён", MenuItemFlag::Disabled),
                        menuItem(3, "Подменю", 0, sub), menuItem(4, "Последний"), menuEnd()};
    open(menu);
    EXPECT_EQ(key(FL_Down), 1);
    EXPECT_EQ(rows()->currentItem, 0);
    key(FL_Down);
    EXPECT_EQ(rows()->currentItem, 2) << "disabled rows are skipped";
    ASSERT_TRUE(top()->subWindow) << "reaching an item with a sub-menu opens it";
    EXPECT_EQ(Fl::focus(), rows()) << "without moving the focus into it";
    key(FL_Down);
    EXPECT_EQ(rows()->currentItem, 3);
    EXPECT_FALSE(top()->subWindow) << "the next plain item closes it";
    key(FL_Down);
    EXPECT_EQ(rows()->currentItem, 3) << "nothing below the last selectable row";
    key(FL_Up);
    key(FL_Up);
    EXPECT_EQ(rows()->currentItem, 0);
    EXPECT_EQ(key(FL_Down, FL_CTRL), 0) << "arrows with modifiers are not the menu's";
}

TEST_F(MenuWindowTest, ChoicesInSubMenusReachTheTopHandler)
{
    MenuItem deep[3] = {menuItem(21, "Глубоко"), menuItem(22, "Ещё глубже"), menuEnd()};
    MenuItem sub[3] = {menuItem(11, "Середина"), menuItem(12, "Вниз", 0, deep), menuEnd()};
    MenuItem menu[3] = {menuItem(1, "Наверху"), menuItem(2, "Вниз", 0, sub), menuEnd()};
    pm.numeration = core::pnSymbols;
    open(menu);
    type("2");
    ASSERT_TRUE(top()->subWindow) << "typing a number opens that item's sub-menu";
    MenuWindow* second = top()->subWindow.get();
    EXPECT_EQ(rows(second)->numeration, core::pnSymbols);
    type("2");
    ASSERT_TRUE(second->subWindow) << "type-ahead goes to the deepest window";
    MenuWindow* third = second->subWindow.get();
    EXPECT_STREQ(rows(third)->displayText(deep[1]).c_str(), "2. Ещё глубже");
    type("2");
    EXPECT_EQ(owner.log, (Log{"before", "after 22"}));
    EXPECT_FALSE(pm.isShown());
}

TEST_F(MenuWindowTest, TypeAheadFollowsTheNumbering)
{
    MenuItem menu[13];
    static char names[12][16];
    for (int i = 0; i < 12; i++) {
        snprintf(names[i], sizeof names[i], "п%d", i + 1);
        menu[i] = menuItem(i + 1, names[i]);
    }
    menu[12] = menuEnd();
    pm.numeration = core::pnSymbols;
    open(menu);
    type("А");
    EXPECT_EQ(owner.log.back(), "after 10") << "the tenth item is lettered А";
    pm.numeration = core::pnNumbers;
    open(menu);
    type("1");
    EXPECT_EQ(owner.log.back(), "after 1") << "the first match wins";
    pm.numeration = core::pnNone;
    open(menu);
    EXPECT_EQ(type("1"), 1) << "used, but without numbering nothing happens";
    EXPECT_TRUE(pm.isShown());
}

TEST_F(MenuWindowTest, ShortcutsAreFoundInClosedSubMenus)
{
    MenuItem deep[2] = {menuItem(31, "Удалить всё"), menuEnd()};
    deep[0].shortcut = FL_CTRL | 'd';
    MenuItem sub[2] = {menuItem(21, "Ещё", 0, deep), menuEnd()};
    MenuItem menu[3] = {menuItem(1, "Правка", 0, sub), menuItem(2, "Вид"), menuEnd()};
    open(menu);
    Fl::e_keysym = 'd';
    Fl::e_state = FL_CTRL;
    EXPECT_EQ(top()->handle(FL_SHORTCUT), 1);
    Fl::e_state = 0;
    EXPECT_EQ(owner.log, (Log{"before", "after 31"}));
    // A disabled item's shortcut does nothing.
    deep[0].flags = MenuItemFlag::Disabled;
    open(menu);
    Fl::e_keysym = 'd';
    Fl::e_state = FL_CTRL;
    EXPECT_EQ(top()->handle(FL_SHORTCUT), 0);
    Fl::e_state = 0;
}

TEST_F(MenuWindowTest, HoveringOpensAndClosesSubMenus)
{
    MenuItem sub[2] = {menuItem(11, "Вложенный"), menuEnd()};
    MenuItem menu[4] = {menuItem(1, "Подменю", 0, sub), menuSeparator(), menuItem(2, "Простой"), menuEnd()};
    open(menu);
    globalFrameNo++;
    pointAtRow(rows(), 0);
    mouse(FL_MOVE, Fl::e_x, Fl::e_y);  // enters the rows
    mouse(FL_MOVE, Fl::e_x, Fl::e_y);
    EXPECT_EQ(rows()->currentItem, 0);
    EXPECT_FALSE(top()->subWindow);
    fireTimers();
    ASSERT_TRUE(top()->subWindow) << "opens after resting on the row";
    globalFrameNo++;
    pointAtRow(rows(), 2);
    mouse(FL_MOVE, Fl::e_x, Fl::e_y);  // the opened sub-menu had taken the pointer
    mouse(FL_MOVE, Fl::e_x, Fl::e_y);
    EXPECT_EQ(rows()->currentItem, 2);
    fireTimers();
    EXPECT_FALSE(top()->subWindow) << "resting on a plain item closes the sibling's sub-menu";

    // A release over the separator chooses nothing.
    pointAtRow(rows(), 1);
    mouse(FL_RELEASE, Fl::e_x, Fl::e_y);
    EXPECT_TRUE(pm.isShown());
    EXPECT_EQ(owner.log, (Log{"before"}));
}

TEST_F(MenuWindowTest, KeysWinOverTheMouseInTheSameFrame)
{
    MenuItem menu[4] = {menuItem(1, "Один"), menuItem(2, "Два"), menuItem(3, "Три"), menuEnd()};
    open(menu);
    rows()->currentItem = 0;
    key(FL_Down);
    pointAtRow(rows(), 2);
    EXPECT_EQ(rows()->handle(FL_MOVE), 0) << "the move of the key's frame is ignored";
    EXPECT_EQ(rows()->currentItem, 1);
    globalFrameNo++;
    rows()->handle(FL_MOVE);
    EXPECT_EQ(rows()->currentItem, 2);

    // A disabled row becomes current under the mouse but is not chosen.
    menu[2].flags = MenuItemFlag::Disabled;
    rows()->handle(FL_RELEASE);
    EXPECT_EQ(rows()->currentItem, 2);
    EXPECT_TRUE(pm.isShown());
}

TEST_F(MenuWindowTest, QuickSearchHidesWhatDoesNotMatch)
{
    MenuItem menu[5] = {menuItem(1, "Сохранить"), menuSeparator(), menuItem(2, "Сохранить как"),
                        menuItem(3, "Закрыть", MenuItemFlag::Hidden), menuEnd()};
    pm.quickSearchEnabled = true;
    open(menu);
    MenuSearchEdit& edit = top()->searchEdit;
    EXPECT_TRUE(edit.visible());
    EXPECT_EQ(edit.customLeftMargin(), 23) << "typed text starts after the magnifier";
    EXPECT_EQ(top()->searchIcon.imageId(), 1120);
    EXPECT_EQ(rows()->rowCount(), 3);
    edit.value("как");
    MenuWindow::onSearchChanged(&edit, top());
    EXPECT_EQ(rows()->rowCount(), 1) << "separators go while searching";
    EXPECT_EQ(rows()->row(0)->id, 2);
    edit.value("нет такого");
    MenuWindow::onSearchChanged(&edit, top());
    EXPECT_EQ(rows()->rowCount(), 0);
    edit.value("");
    MenuWindow::onSearchChanged(&edit, top());
    EXPECT_EQ(rows()->rowCount(), 4) << "every item is back, also the one its owner had hidden";
    EXPECT_FALSE(menu[3].flags & MenuItemFlag::Hidden);

    // The edit leaves the arrows and Enter to the menu.
    Fl::focus(&edit);
    EXPECT_EQ(key(FL_Down), 1);
    EXPECT_EQ(rows()->currentItem, 0);
    EXPECT_STREQ(edit.value(), "");
    Fl::e_keysym = FL_Enter;
    EXPECT_EQ(edit.handle(FL_KEYBOARD), 0);
}

TEST_F(MenuWindowTest, LongMenusScroll)
{
    MenuItem menu[21];
    static char names[20][16];
    for (int i = 0; i < 20; i++) {
        snprintf(names[i], sizeof names[i], "№%d", i + 1);
        menu[i] = menuItem(i + 1, names[i]);
    }
    menu[20] = menuEnd();
    pm.maxVisibleCount = 5;
    open(menu);
    MenuGroup* g = rows();
    EXPECT_EQ(g->visibleCount, 5);
    EXPECT_EQ(g->_groupH(), 5 * g->rowHeight);
    EXPECT_TRUE(g->scrollIsVert());
    for (int i = 0; i < 7; i++)
        key(FL_Down);
    EXPECT_EQ(g->currentItem, 6);
    EXPECT_EQ(g->_topItem, 2) << "the view follows the current row";
    Fl::e_dy = -5;
    pointAtRow(g, 2);
    EXPECT_EQ(g->handle(FL_MOUSEWHEEL), 1);
    EXPECT_EQ(g->_topItem, 0);
    Fl::e_dy = 0;

    // A menu that fits does not use the wheel.
    MenuItem small[2] = {menuItem(1, "Один"), menuEnd()};
    open(small);
    Fl::e_dy = 1;
    EXPECT_EQ(rows()->handle(FL_MOUSEWHEEL), 0);
    Fl::e_dy = 0;
}

TEST_F(MenuWindowTest, RowGeometry)
{
    MenuItem hidden[3] = {menuItem(1, "Скрыт", MenuItemFlag::Hidden), menuItem(2, "Тоже", MenuItemFlag::Hidden),
                          menuEnd()};
    open(hidden);
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_EQ(rows()->w(), 100);
    EXPECT_EQ(rows()->h(), rows()->client_dh());

    MenuItem plain[3] = {menuItem(1, "Один"), menuItem(2, "Два"), menuEnd()};
    open(plain);
    EXPECT_EQ(rows()->textX, 24);
    pm.options = PopupMenu::HideEmptyIconColumn;
    open(plain);
    EXPECT_EQ(rows()->textX, 0) << "no icons or check marks: no icon column";
    plain[1].flags = MenuItemFlag::Checked;
    open(plain);
    EXPECT_EQ(rows()->textX, 24);
    pm.options = PopupMenu::LargeItems;
    open(plain);
    EXPECT_EQ(rows()->textX, 32);
    EXPECT_EQ(rows()->dw(), 16);

    // Three rows of 23 pixels with at most two shown.
    MenuItem three[4] = {menuItem(1, "а"), menuItem(2, "б"), menuItem(3, "в"), menuEnd()};
    three[0].maxVisibleCount = 2;
    MenuItem parent[2] = {menuItem(9, "Три", 0, three), menuEnd()};
    pm.options = 0;
    open(parent);
    rows()->currentItem = 0;
    top()->expand();
    MenuGroup* sub = rows(top()->subWindow.get());
    sub->rowHeight = 23;
    top()->subWindow->maxVisibleCount = 2;
    EXPECT_EQ(sub->_groupH(), 46);
    sub->calculate();
    EXPECT_TRUE(sub->scrollIsVert());
}

TEST_F(MenuWindowTest, NumberingPrefixes)
{
    MenuItem menu[70];
    for (int i = 0; i < 69; i++)
        menu[i] = menuItem(i + 1, "x");
    menu[3].flags = MenuItemFlag::Hidden;
    menu[69] = menuEnd();
    pm.numeration = core::pnSymbols;
    open(menu);
    MenuGroup* g = rows();
    auto text = [&](int i) { return std::string(g->displayText(menu[i]).c_str()); };
    EXPECT_EQ(text(0), "1. x");
    EXPECT_EQ(text(9), "А. x") << "hidden items still count";
    EXPECT_EQ(text(36), "Я. x");
    EXPECT_EQ(text(37), "а. x");
    EXPECT_EQ(text(64), "я. x");
    EXPECT_EQ(text(65), "x") << "the 66th and later have no prefix";
    g->numeration = core::pnNumbers;
    EXPECT_EQ(text(65), "66. x");
}

TEST_F(MenuWindowTest, WideCaptionsAreCut)
{
    std::string wide(2000, 'W');
    MenuItem menu[2] = {menuItem(1, wide.c_str()), menuEnd()};
    open(menu);
    EXPECT_EQ(rows()->w(), 1024 * 3 / 4);
    painter.clear();
    rows()->draw();
    bool cut = false;
    for (const PaintCall& c : painter.only("text"))
        cut = cut || (c.text.size() < wide.size() && c.text.size() > 3 && c.text.substr(c.text.size() - 3) == "...");
    EXPECT_TRUE(cut);
}

TEST(Edit, LimitAndSecretCopies)
{
    Edit e("Пароль");
    for (int n : {0, -5}) {
        e.maximumSize(n);
        EXPECT_EQ(e.maximum_size(), 32767);
    }
    e.value("секрет");
    e.type(FL_SECRET_INPUT);
    e.position(0, 4);
    EXPECT_TRUE(e.canCopyText());
    EXPECT_TRUE(e.copyingText().IsEmpty());
    core::globalClipboard.copy("старое", 12);
    e.copyAllFormats();
    adt::MemoryBuffer got;
    core::globalClipboard.read(core::Clipboard::Text, got);
    EXPECT_EQ(got.Size(), 0u) << "an empty text replaced the clipboard";
    e.type(FL_NORMAL_INPUT);
    EXPECT_STREQ(e.copyingText().c_str(), "се");
    EXPECT_EQ(e.input_size(), 12);

    MenuSearchEdit search("");
    EXPECT_EQ(search.marginLeft(), 5);
    search.customLeftMargin(-3);
    EXPECT_EQ(search.marginLeft(), 5);
    search.customLeftMargin(23);
    EXPECT_EQ(search.marginLeft(), 23);
}

} // namespace
