// A grid drawn by the software painter with the build's fonts: nested
// titles, fixed columns, a marked row, a current cell with its button,
// custom borders, the indicator and a footer. Writes grid.png into
// VELT_SHEET_DIR when that is set.
#include "gui/painters/paint_fixture.h"
#include "grid_fixture.h"
#include "gui_paint_offscreen.h"

using namespace gui;
using namespace velt::test;

namespace {

class Sheet : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        startFonts();
    }
    void TearDown() override
    {
        resetFontSystem();
        GridTest::TearDown();
    }
};

struct Orders : TableGrid {
    Orders() : TableGrid(0, 0)
    {
        resize(0, 0, 620, 300);
        addColumn("№", 36);
        GridColumn& who = addColumn("Контрагент", 60);
        addColumn("Наименование", 150, &who._children, &who);
        addColumn("ИНН", 90, &who._children, &who);
        GridColumn& sum = addColumn("Сумма, руб.", 90);
        sum._flags |= GridColumn::SORTED;
        sum._editStyle = 1;
        addColumn("Статус", 80)._editStyle = 3;
        addColumn("Комментарий", 160)._hint = "Свободный текст";
        _fixedColCount = 1;
        _indicatorWidth = 14;
        const char* names[] = {"ООО «Ромашка»", "ИП Иванов И. И.", "АО «Север»", "ЗАО «Восток-Сервис»"};
        const char* states[] = {"Новый", "Оплачен", "Отгружен"};
        for (int r = 0; r < 30; r++) {
            cells.push_back({std::to_string(r + 1), names[r % 4], std::to_string(7700000000 + r * 137),
                             std::to_string(1000 + r * 250) + ",00", states[r % 3], r % 5 ? "" : "срочно"});
        }
        setRows(30);
        cells.resize(30);
        _row = 2;
        _col = 3;
        _footer = adt::OwnedPtr<GridFooter>(new GridFooter);
        _footer->rows.pushBack(adt::UniquePtr<GridFooterRow>(new GridFooterRow));
    }
    SelectionState isRowSelected(int row) override { return row == 5 || row == 6 ? ssMarked : TableGrid::isRowSelected(row); }
    void drawFooterCell(adt::SharedPtr<GridColumn>& col, int, int cellX, int y, int w, bool&, bool) override
    {
        fl_rectf(cellX, y, w, _footerHeight, gridStyle().footerColor);
        if (col->title() == "Наименование") {
            fl_color(FL_BLACK);
            draw_text("Итого по 30 строкам", cellX + 4, y, w - 8, _footerHeight, 0x44, false);
        } else if (col->title() == "Сумма, руб.") {
            fl_color(FL_BLACK);
            draw_text("73 750,00", cellX + 2, y, w - 6, _footerHeight, 0x48, false);
        }
    }
};

TEST_F(Sheet, OrdersGrid)
{
    Orders g;
    g.fullLayout();
    for (const adt::SharedPtr<GridColumn>& c : g._terminalColumns) {
        c->_footerObj = adt::OwnedPtr<FooterObj>(new FooterObj);
        c->_footerObj->cells.setCount(1);
        c->_footerObj->cells[0].size = FL_NORMAL_SIZE;
    }
    g.fullLayout();
    Fl::focus(&g);
    paint::OffScreen off(0, 0, g.w(), g.h());
    {
        paint::PainterScope scope(&off);
        g.draw();
    }
    Fl::focus(nullptr);
    SDL_Surface* s = off._surface ? off._surface->sdl() : nullptr;
    ASSERT_NE(s, nullptr);
    saveSheet(s, "grid");
    // The header background, the current cell's highlight and the grid's
    // outer border.
    int x, y, w, h;
    ASSERT_TRUE(g.cellRect(3, 2, x, y, w, h));
    const Px cur = pixelOf(s, x + w - 30, y + h / 2);
    EXPECT_EQ(cur.b, 0xFC) << cur;
    const Px head = pixelOf(s, g.gridX() + 3, g.y() + 3);
    EXPECT_EQ(head, (Px{0xF9, 0xF9, 0xF9, 255}));
    EXPECT_EQ(pixelOf(s, 0, 150), (Px{0xC7, 0xCC, 0xD0, 255}));
}

} // namespace
