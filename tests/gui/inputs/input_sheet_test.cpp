// A sheet of the input widgets drawn by the software painter with the
// build's fonts: a masked input, a date template with its drop-down button,
// a time field with spin buttons, a pick list open under its field, the
// calendar, a memo with its scroll bar and a menu with a sub-menu. Writes
// inputs.png into VELT_SHEET_DIR when that is set.
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>

#include "gui/painters/paint_fixture.h"
#include "gui_calendar.h"
#include "gui_draw.h"
#include "gui_memo.h"
#include "gui_menu.h"
#include "gui_paint_offscreen.h"
#include "input_fixture.h"
#include "support/FakeClock.h"

using namespace velt::test;
using namespace gui;

namespace {

class DateTemplate : public ValueFormat {
public:
    explicit DateTemplate(int id, const char* mask) : id_(id), mask_(mask) {}
    uint8_t kind() const override { return DateTime; }
    int formatId() const override { return id_; }
    adt::LongString getMask() const override { return adt::LongString(mask_); }
    bool fromString(const adt::LongString&, double&) const override { return false; }
    adt::LongString toString(double) const override { return adt::LongString(); }

private:
    int id_;
    const char* mask_;
};

class Rows : public InplaceListData {
public:
    Rows() { freeText = false; }
    int getRowCount() override { return 4; }
    void getRowText(int row, adt::LongString& out) override
    {
        static const char* const rows[4] = {"Иванов", "Петров", "Петровский", "Сидоров"};
        out = adt::LongString(rows[row]);
    }
};

class InputSheet : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        startFonts();
        fl_viewport_w = 1024;
        fl_viewport_h = 768;
        clock.setLocalTime(2024, 8, 15, 14, 35, 0);
        app.end();
        app.show();
    }
    void TearDown() override
    {
        app.hide();
        gui::modal_window(nullptr);
        resetFontSystem();
        SDL_Quit();
        InputTest::TearDown();
    }
    FakeClock clock;
    Fl_Window app{0, 0, 1024, 768};
};

TEST_F(InputSheet, InputsMenusCalendarAndMemoDraw)
{
    Fl_Group sheet(0, 0, 900, 560);
    sheet.end();
    auto place = [&](Fl_Widget& w, int x, int y, int wd, int ht) {
        sheet.add(w);
        w.resize(x, y, wd, ht);
    };

    InputGroup masked;
    place(masked, 20, 20, 200, 24);
    masked.input().mask("+7 (000) 000-00-00");
    masked.input().position(4);
    typeText(masked.input(), "91612");

    InputGroup date;
    place(date, 20, 60, 200, 24);
    date.inputFormat(adt::SharedPtr<ValueFormat>(new DateTemplate(401, "__.__.____")));
    date.uiType(2, 0);
    date.updateSizes();
    typeText(date.input(), "2512");

    InputGroup time;
    place(time, 20, 100, 200, 24);
    time.uiType(3, 0);
    time.value("14:35", true);

    InputGroup pick;
    place(pick, 20, 140, 200, 24);
    pick.uiType(2, 0);
    pick.updateSizes();
    auto rows = adt::SharedPtr<InplaceListData>(new Rows);
    pick.input().setListData(rows, nullptr, 0, adt::LongString());
    Fl::focus(&pick.input());
    typeText(pick.input(), "пет");

    Memo memo("");
    place(memo, 20, 280, 260, 110);
    std::string lines;
    for (int i = 1; i <= 12; i++)
        lines += "Строка журнала номер " + std::to_string(i) + "\n";
    memo.value(lines.c_str());

    CalendarWindow calendar(406);
    calendar.show(&app);
    calendar.resize(300, 20, 10, 10);
    calendar.layout();
    calendar.position(300, 20);

    MenuItem sub[4] = {};
    sub[0].text = "По возрастанию";
    sub[0].flags = MenuItemFlag::Checked;
    sub[1].text = "По убыванию";
    MenuItem menu[6] = {};
    menu[0].text = "Открыть";
    menu[1].text = "Копировать";
    menu[1].shortcut = FL_CTRL | 'c';
    menu[2] = *MenuItem::separator();
    menu[3].text = "Сортировка";
    menu[3].submenu = sub;
    menu[4].text = "Удалить";
    menu[4].flags = MenuItemFlag::Disabled;
    PopupMenu pm;
    pm.popupAt(560, 340, menu);
    pm.window()->layout();
    pm.window()->group()->currentItem = 3;
    pm.window()->expand();
    pm.window()->subWindow->layout();

    paint::OffScreen off(0, 0, 900, 560);
    {
        paint::PainterScope scope(&off);
        gui::set_full_color(0xF4F4F400, 255);
        off.fillRect(SDL_Rect{0, 0, 900, 560});
        for (InputGroup* g : {&masked, &date, &time, &pick}) {
            g->relayout();
            g->layout();
        }
        for (Fl_Widget* w : {(Fl_Widget*)&masked, (Fl_Widget*)&date, (Fl_Widget*)&time, (Fl_Widget*)&pick,
                             (Fl_Widget*)&memo}) {
            w->clear_damage(FL_DAMAGE_ALL);
            w->draw();
        }
        // The pick list open under its field.
        const int lx = pick.x(), ly = pick.y() + pick.h(), lw = pick.w(), rh = 20;
        fl_rectf(lx, ly, lw, rh * 4 + 2, FL_WHITE);
        fl_rect(lx, ly, lw, rh * 4 + 2, 0x7F9DB900);
        fl_font(0, FL_NORMAL_SIZE);
        for (int r = 0; r < 4; r++) {
            if (r == pick.input().listFoundIndex) draw_selection_bg(0xDCEBFC00, lx + 1, ly + 1 + r * rh, lw - 2, rh);
            adt::LongString t;
            rows->getRowText(r, t);
            fl_color(FL_BLACK);
            fl_draw(t.c_str(), lx + 6, ly + 1 + r * rh, lw - 12, rh, FL_ALIGN_LEFT);
        }
        calendar.clear_damage(FL_DAMAGE_ALL);
        calendar.draw();
        pm.window()->clear_damage(FL_DAMAGE_ALL);
        pm.window()->draw();
    }
    SDL_Surface* s = off._surface ? off._surface->sdl() : nullptr;
    ASSERT_NE(s, nullptr);
    saveSheet(s, "inputs");

    EXPECT_EQ(std::string(masked.value()), "+7 (916) 12_-__-__");
    EXPECT_EQ(std::string(date.value()), "25.12.____");
    EXPECT_EQ(std::string(pick.value()), "Петров");
    EXPECT_TRUE(memo.vertNeeded()) << "twelve lines do not fit";
    EXPECT_GT(calendar._panel._table.w(), 0);
    EXPECT_TRUE(pm.window()->subWindow);
    pm._window.Free();
    app.remove(calendar);
}

} // namespace
