// A popup menu with a sub-menu drawn by the software painter with the
// build's fonts: icons, check marks, shortcuts, a disabled and an accented
// item, separators and the sub-menu arrow. Writes menu.png into
// VELT_SHEET_DIR when that is set.
#include "gui/painters/paint_fixture.h"
#include "gui_paint_offscreen.h"
#include "menu_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class MenuSheet : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        startFonts();
        fl_viewport_w = 1024;
        fl_viewport_h = 768;
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        resetFontSystem();
    }
};

TEST_F(MenuSheet, MenuWithSubMenuDraws)
{
    MenuItem sub[4] = {menuItem(21, "По возрастанию", MenuItemFlag::Checked), menuItem(22, "По убыванию"),
                       menuItem(23, "Без сортировки"), menuEnd()};
    MenuItem menu[9] = {menuItem(1, "Открыть"),
                        menuItem(2, "Копировать"),
                        menuItem(3, "Вставить", MenuItemFlag::Disabled),
                        menuSeparator(),
                        menuItem(4, "Сортировка", 0, sub),
                        menuItem(5, "Показывать итоги", MenuItemFlag::Checked),
                        menuSeparator(),
                        menuItem(6, "Удалить", MenuItemFlag::Accent),
                        menuEnd()};
    menu[1].shortcut = FL_CTRL | 'c';
    menu[2].shortcut = FL_CTRL | 'v';
    menu[2].shortcut2 = FL_SHIFT | FL_Insert;
    menu[7].shortcut = FL_CTRL | FL_Delete;
    pm.popupAt(40, 40, menu);
    settle();
    rows()->currentItem = 4;
    top()->expand();
    settle();
    ASSERT_TRUE(top()->subWindow);
    rows(top()->subWindow.get())->currentItem = 1;

    paint::OffScreen off(0, 0, 640, 360);
    {
        paint::PainterScope scope(&off);
        gui::set_full_color(0xFFFFFF00, 255);
        off.fillRect(SDL_Rect{0, 0, 640, 360});
        top()->clear_damage(FL_DAMAGE_ALL);
        top()->draw();
    }
    SDL_Surface* s = off._surface ? off._surface->sdl() : nullptr;
    ASSERT_NE(s, nullptr);
    saveSheet(s, "menu");
    int x, y, w, h;
    rows()->itemRect(4, x, y, w, h);
    Px hl = pixelOf(s, x + w / 2, y + h / 2);
    EXPECT_TRUE(hl.b > hl.r + 20 && hl.b > 240) << "the current row's light blue selection: " << hl;
}

} // namespace
