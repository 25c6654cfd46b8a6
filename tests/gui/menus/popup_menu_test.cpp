// The popup menu: exactly one of the item's callback, the after-popup
// signal or the cancel signal reaches the owner; focus goes back to the
// owner; outside clicks close the menu and are consumed or passed on; the
// asynchronous form; and the three widgets that show their menus with it.
#include "gui_image.h"
#include "gui_navigator.h"
#include "menu_fixture.h"
#include "support/HookGuard.h"

using namespace velt::test;
using namespace gui;

namespace {

class PopupMenuTest : public MenuTest {
protected:
    MenuItem items[5] = {menuItem(1, "Открыть"), menuItem(2, "Копировать"), menuSeparator(),
                         menuItem(3, "Удалить"), menuEnd()};
    using Log = std::vector<std::string>;
};

TEST_F(PopupMenuTest, ChoosingAnItemRaisesTheAfterSignalOnly)
{
    pm.popupAt(100, 100, items);
    settle();
    ASSERT_TRUE(pm.isShown());
    EXPECT_EQ(gui::modal_window(), top());
    EXPECT_EQ(Fl::focus(), rows()) << "the top window's rows take the keys";
    pointAtRow(rows(), 1);
    mouse(FL_PUSH, Fl::e_x, Fl::e_y, FL_BUTTON1);
    mouse(FL_RELEASE, Fl::e_x, Fl::e_y);
    EXPECT_EQ(owner.log, (Log{"before", "after 2"}));
    EXPECT_FALSE(pm.isShown());
    EXPECT_EQ(pm.lastItem, &items[1]);
    EXPECT_EQ(Fl::focus(), &owner) << "the owner gets the focus back";
    EXPECT_EQ(gui::modal_window(), nullptr);
}

TEST_F(PopupMenuTest, AnItemsOwnCallbackGoesToTheOwnerInstead)
{
    items[0].callback = MenuOwner::own;
    pm.popupAt(100, 100, items);
    settle();
    rows()->currentItem = 0;
    key(FL_Enter);
    EXPECT_EQ(owner.log, (Log{"before", "callback 1"})) << "the after signal is not raised";

    // With a receiver of its own the item's handler goes there.
    MenuOwner other;
    items[0].receiver = &other;
    pm.popupAt(100, 100, items);
    settle();
    rows()->currentItem = 0;
    key(FL_Enter);
    EXPECT_EQ(other.log, (Log{"callback 1"}));
    EXPECT_EQ(owner.log.size(), 3u);
}

TEST_F(PopupMenuTest, EscapeAndOutsideClicksCancel)
{
    pm.popupAt(100, 100, items);
    settle();
    key(FL_Escape);
    EXPECT_EQ(owner.log, (Log{"before", "cancel"}));
    EXPECT_FALSE(pm.isShown());

    // A press outside closes the menu; it reaches the widget below unless it
    // falls on the anchor or the menu consumes it.
    owner.log.clear();
    pm.popupAt(100, 100, 40, 20, items);
    settle();
    Fl::e_x = 110, Fl::e_y = 110;
    EXPECT_EQ(top()->handle(FL_PUSH), 1) << "on the anchor: consumed";
    EXPECT_EQ(owner.log, (Log{"before", "cancel"}));

    struct Case {
        uint8_t options;
        int expected;
    };
    for (Case c : {Case{0, 0}, Case{PopupMenu::ConsumeOutsideClick, 1}}) {
        owner.log.clear();
        pm.options = c.options;
        pm.popupAt(100, 100, 40, 20, items);
        settle();
        Fl::e_x = 900, Fl::e_y = 700;
        EXPECT_EQ(top()->handle(FL_PUSH), c.expected) << int(c.options);
        EXPECT_EQ(owner.log, (Log{"before", "cancel"}));
    }
}

TEST_F(PopupMenuTest, KeepFocusLeavesTheFocusWhereItIs)
{
    // The toolkit's own focus repair would pick this one.
    MenuOwner first;
    app.insert(first, 0);
    for (bool keep : {false, true}) {
        items[1].flags = keep ? MenuItemFlag::KeepFocus : 0;
        pm.popupAt(100, 100, items);
        settle();
        rows()->currentItem = 1;
        key(FL_Enter);
        EXPECT_EQ(owner.log.back(), "after 2");
        EXPECT_EQ(Fl::focus() == &owner, !keep) << keep;
    }
    app.remove(first);
}

TEST_F(PopupMenuTest, EmptyMenusShowNothing)
{
    pm.popupAt(100, 100, items);
    MenuWindow* shown = top();
    MenuItem nothing[1] = {menuEnd()};
    pm.popupAt(200, 200, nothing);
    EXPECT_EQ(owner.log, (Log{"before", "before"}));
    EXPECT_EQ(top(), shown) << "the previous window stays";
    EXPECT_TRUE(pm.isShown());

    // A second popup replaces the window and the sub-menus it had opened.
    MenuItem sub[2] = {menuItem(7, "Вложенный"), menuEnd()};
    MenuItem nested[2] = {menuItem(6, "Ещё", 0, sub), menuEnd()};
    pm.popupAt(100, 100, nested);
    settle();
    rows()->currentItem = 0;
    top()->expand();
    ASSERT_TRUE(top()->subWindow);
    Fl_Widget_Tracker oldTop(top()), oldSub(top()->subWindow.get());
    pm.popupAt(100, 100, items);
    EXPECT_TRUE(oldTop.deleted());
    EXPECT_TRUE(oldSub.deleted());
}

TEST_F(PopupMenuTest, AsyncPopupShowsAtTheRememberedRectangle)
{
    pm.quickSearchEnabled = true;
    pm.maxVisibleCount = 1;
    pm.popupAsync(300, 200, 50, 20);
    EXPECT_EQ(owner.log, (Log{"before"}));
    EXPECT_EQ(top(), nullptr);
    pm.items(items);
    pm.doAfterAsync();
    ASSERT_TRUE(pm.isShown());
    EXPECT_EQ(owner.log, (Log{"before"})) << "no second before-popup";
    EXPECT_EQ(top()->openerRect[0], 300);
    EXPECT_EQ(top()->openerRect[3], 220);
    EXPECT_FALSE(top()->quickSearchEnabled);
    EXPECT_EQ(top()->maxVisibleCount, 0);
    settle();
    EXPECT_EQ(top()->y() + top()->borderWidth - 1, 220) << "opens below the anchor";
}

TEST_F(PopupMenuTest, RightAlignmentLinesUpTheRightEdges)
{
    pm.popupAt(core::Rect{600, 100, 700, 120}, items, core::paRight);
    settle();
    EXPECT_EQ(top()->x() + top()->w() - top()->borderWidth + 2, 700);
}

TEST_F(PopupMenuTest, AStyledMenuPassesItsLookToSubMenus)
{
    HookGuard hooks;
    static adt::SharedPtr<WindowStyle> formStyle;
    formStyle = adt::SharedPtr<WindowStyle>(new WindowStyle);
    formStyle->color = 0xFFF0E000;
    formStyle->fontColor = 0x20202000;
    PopupMenu::formWindowStyleHook = [](Fl_Widget* w) { return w ? formStyle : adt::SharedPtr<WindowStyle>(); };
    MenuItem sub[2] = {menuItem(7, "Вложенный"), menuEnd()};
    MenuItem nested[2] = {menuItem(6, "Ещё", 0, sub), menuEnd()};
    pm.popupAt(100, 100, nested);
    settle();
    EXPECT_EQ(pm.windowStyle.get(), formStyle.get()) << "looked up once through the owner and kept";
    EXPECT_FALSE(rows()->defaultLook);
    EXPECT_EQ(rows()->color(), 0xFFF0E000u);
    rows()->currentItem = 0;
    top()->expand();
    ASSERT_TRUE(top()->subWindow);
    EXPECT_FALSE(rows(top()->subWindow.get())->defaultLook);
    EXPECT_EQ(top()->subWindow->style().get(), formStyle.get());
    EXPECT_EQ(rows(top()->subWindow.get())->labelcolor(), 0x20202000u);
    pm._window.Free();
    pm.windowStyle = nullptr;
    formStyle = nullptr;
}

// The docking menu of windows.
class DockedWindow : public Window {
public:
    DockedWindow() : Window("Панель", WindowFlags::dockButton) {}
    unsigned dockable() const override { return dkLeft | dkRight | dkFloating; }
    void dockTo(Docking d) override { docked.push_back(d); }
    std::vector<Docking> docked;
};

TEST_F(PopupMenuTest, DockingMenuDocksTheWindow)
{
    DockedWindow w;
    w.show(&app);
    w.resize(100, 100, 300, 200);
    w.layout();
    w.dockBtn.do_callback(&w.dockBtn, nullptr);
    ASSERT_TRUE(w.dockMenu);
    ASSERT_TRUE(w.dockMenu->isShown());
    MenuGroup* g = w.dockMenu->window()->group();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_STREQ(g->row(0)->text, "Слева");
    EXPECT_TRUE(g->row(2)->flags & MenuItemFlag::Checked) << "floating is the current place";
    g->currentItem = 1;
    Fl::focus(g);
    key(FL_Enter);
    EXPECT_EQ(w.docked, std::vector<Docking>{dkRight});
    EXPECT_FALSE(w.dockMenu->isShown());
    w.hide();
    app.remove(w);
}

// The chevron menu of navigators.
class CountingButton : public NavigatorButton {
public:
    void doClick(bool fromMenu) override { clicks += fromMenu ? 1 : 100; }
    int clicks = 0;
};

TEST_F(PopupMenuTest, ChevronMenuClicksTheHiddenButton)
{
    Navigator nav;
    CountingButton* shown = new CountingButton;
    CountingButton* hidden = new CountingButton;
    NavigatorButton* chevron = new NavigatorButton;
    for (NavigatorButton* b : {(NavigatorButton*)shown, (NavigatorButton*)hidden, chevron}) {
        b->fixedWidth = 40;
        b->fixedHeight = 20;
        nav << b;
    }
    chevron->fixedWidth = 20;
    shown->caption = "Первая";
    hidden->caption = "Вторая";
    chevron->buttonFlags |= NavigatorButton::Chevron;
    nav.updateSizes();
    nav.autoSize = false;
    nav.size(70, nav.h());
    nav.draw();
    ASSERT_TRUE(hidden->buttonFlags & NavigatorButton::Overflowed);
    nav.chevronPopup();
    EXPECT_TRUE(chevron->buttonFlags & NavigatorButton::Checked) << "pressed while the menu is open";
    ASSERT_TRUE(nav.chevronMenu.isShown());
    MenuGroup* g = nav.chevronMenu.window()->group();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_STREQ(g->row(0)->text, "Вторая");
    g->currentItem = 0;
    Fl::focus(g);
    key(FL_Enter);
    EXPECT_EQ(hidden->clicks, 1);
    EXPECT_EQ(shown->clicks, 0);
    EXPECT_FALSE(chevron->buttonFlags & NavigatorButton::Checked) << "released after the choice";
}

} // namespace
