// Painting: buffered drawing, rows and the message line, separators and
// borders, indicator glyphs, cell states and buttons, footer cells and the
// zoom percentage.
#include "grid_fixture.h"
#include "gui/painters/paint_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

class Draw : public GridTest {
public:
    // Bold text needs the font registry.
    void withFonts()
    {
        startFonts();
        fontsStarted = true;
    }
    void TearDown() override
    {
        if (fontsStarted) resetFontSystem();
        GridTest::TearDown();
    }
    bool fontsStarted = false;

protected:
    // Segments stroked in one colour.
    std::vector<Segment> segments(unsigned rgb)
    {
        std::vector<Segment> out;
        for (const PaintCall& c : painter.calls) {
            if (c.op != "primitive" || c.args[0] != paint::PRIMITIVE_LINES) continue;
            if (((unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b) != rgb) continue;
            const int n = int(c.args[1]);
            for (int i = 0; i + 1 < n; i += 2)
                out.push_back({int(c.args[4 + 2 * i]), int(c.args[5 + 2 * i]), int(c.args[6 + 2 * i]),
                               int(c.args[7 + 2 * i])});
        }
        return out;
    }
    static bool hasVertical(const std::vector<Segment>& s, int x)
    {
        for (const Segment& g : s)
            if (g.x1 == x && g.x2 == x && g.y1 != g.y2) return true;
        return false;
    }
    // Filled triangles (polygons) in one colour.
    size_t triangles(unsigned rgb)
    {
        size_t n = 0;
        for (const PaintCall& c : painter.calls)
            n += c.op == "primitive" && c.args[0] == paint::PRIMITIVE_TRIANGLE_STRIP &&
                 ((unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b) == rgb;
        return n;
    }
    const TableGrid::Drawn* drawnCell(TableGrid& g, int col, int row)
    {
        for (const auto& d : g.drawn)
            if (d.col == col && d.row == row) return &d;
        return nullptr;
    }
};

TEST_F(Draw, BufferedPaintsOnlyWhenInvalidated)
{
    struct Counting : TableGrid {
        Counting() : TableGrid(5, 2) {}
        void drawGrid(int x, int y, int w, int h) override
        {
            paints++;
            TableGrid::drawGrid(x, y, w, h);
        }
        // The off-screen painter draws text with real fonts only.
        void drawDataCell(adt::SharedPtr<GridColumn>&, unsigned char, int, int, int, int, int, int) override {}
        int paints = 0;
    } g;
    g.setOption(Grid::goBuffered | Grid::goHeaderHidden, true);
    g.fullLayout();
    g._damageViewportRequest = 1;
    g.draw();
    EXPECT_EQ(g.paints, 0) << "the request only damages the viewport";
    EXPECT_FALSE(g.wasPainted());
    // A new or invalidated picture is painted on two frames (the painter's
    // double buffering), then reused.
    for (int i = 0; i < 4; i++)
        g.draw();
    EXPECT_EQ(g.paints, 2);
    EXPECT_TRUE(g.wasPainted());
    g._row = 3;
    g.draw();
    EXPECT_EQ(g.paints, 2) << "a change without postPaint stays invisible";
    g.postPaint();
    for (int i = 0; i < 4; i++)
        g.draw();
    EXPECT_EQ(g.paints, 4);
}

TEST_F(Draw, EmptyGridFillsTheDataAreaAndShowsTheMessage)
{
    withFonts();
    TableGrid g(0, 2);
    g._message = "Нет данных";
    g._footerLabelHeight = 16;
    g.fullLayout();
    g.draw();
    bool filled = false;
    for (const PaintCall& c : painter.only("fillRect"))
        filled = filled || (int(c.args[1]) == g.gridY() && c.r == 0xFF && c.g == 0xFF && c.b == 0xFF);
    EXPECT_TRUE(filled) << "the style's background below the header";
    auto texts = painter.only("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "Нет данных");
    EXPECT_EQ(g._footerLabelY, g.gridY());
}

TEST_F(Draw, HiddenHeaderRowsStartWhereHitTestsDo)
{
    TableGrid g(5, 2);
    g.setOption(Grid::goHeaderHidden, true);
    g.fullLayout();
    g.draw();
    ASSERT_FALSE(g.drawn.empty());
    EXPECT_EQ(g.drawn[0].y, g.gridY());
    int col, row;
    EXPECT_TRUE(g.cellAtPoint(g.drawn[0].x, g.drawn[0].y, col, row));
    EXPECT_EQ(row, 0);
}

TEST_F(Draw, FixedColumnSeparatorGivesWayToACustomBorder)
{
    TableGrid g(5, 4);
    g._fixedColCount = 1;
    g.fullLayout();
    g.draw();
    const int sepX = g.gridX() + g._fixedColsWidth - 1;
    EXPECT_TRUE(hasVertical(segments(0xB9B9B9), sepX));

    adt::SharedPtr<GridColumnStyle> s(new GridColumnStyle());
    s->cellLeftBorderColor = 0x00800000;
    g._columns.at(1).style(adt::SharedPtr<GridColumnStyle>(s));
    painter.clear();
    g.postPaint();
    g.draw();
    EXPECT_FALSE(hasVertical(segments(0xB9B9B9), sepX));
    EXPECT_TRUE(hasVertical(segments(0x008000), g.gridX() + 60)) << "the cell draws that border itself";
}

TEST_F(Draw, ThickBordersGrowInward)
{
    TableGrid g(1, 1);
    g.fullLayout();
    Border thick{0x11223300, 4};
    g.ensureLineLayers();
    g.addBorderLines(thick, 10, 5, 10, 8, -1, 0);
    Border none{0xFFFFFF1F, 4}, odd{0x11223300, 7};
    g.addBorderLines(none, 0, 0, 0, 9, 1, 0);
    g.addBorderLines(odd, 0, 0, 0, 9, 1, 0);
    g._lines.draw();
    auto s = segments(0x112233);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[3].x1, 7);
}

TEST_F(Draw, CellStates)
{
    TableGrid g(5, 3);
    g.fullLayout();
    g._row = 1;
    g._col = 1;
    g.draw();
    EXPECT_EQ(drawnCell(g, 1, 1)->state, 0x19) << "the current cell, highlighted";
    EXPECT_EQ(drawnCell(g, 0, 1)->state, 0x08) << "its row";
    EXPECT_EQ(drawnCell(g, 1, 3)->state, 0x10) << "its column";
    EXPECT_EQ(drawnCell(g, 2, 4)->state, 0x00);

    g._showUnfocusedCurrent = 0;
    g.drawn.clear();
    g.draw();
    EXPECT_EQ(drawnCell(g, 1, 1)->state, 0x18) << "unfocused it looks like the others";
}

TEST_F(Draw, MarkedRowsWithAColumnSelection)
{
    struct Marking : TableGrid {
        Marking() : TableGrid(4, 3) {}
        SelectionState isRowSelected(int row) override { return row == 2 ? ssMarked : TableGrid::isRowSelected(row); }
        SelectionState isColumnSelected(int col) override { return col == 0 ? ssMarked : ssNone; }
        bool hasColumnSelection() override { return columns; }
        bool columns = false;
    } g;
    g.fullLayout();
    g._col = 1;
    g.draw();
    EXPECT_EQ(g.stateOf(2, 2), 0x01);
    EXPECT_EQ(g.stateOf(1, 2), 0x11) << "a marked cell in the current column";
    g.columns = true;
    g.drawn.clear();
    g.draw();
    EXPECT_EQ(g.stateOf(0, 2), 0x01);
    EXPECT_EQ(g.stateOf(2, 2), 0x00) << "only the marked columns of a marked row";
}

TEST_F(Draw, CurrentCellButton)
{
    TableGrid g(3, 2);
    g._columns.at(0)._editStyle = 1;
    g.fullLayout();
    g.draw();
    const auto* d = drawnCell(g, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->w, 60 - g._cellButtonWidth);
    bool dots = false;
    for (const PaintCall& c : painter.only("text"))
        dots = dots || c.text == "...";
    EXPECT_TRUE(dots);
    EXPECT_EQ(drawnCell(g, 0, 1)->w, 60) << "other cells have no button";

    g._cellButtonWidth = 100;
    g.drawn.clear();
    g.draw();
    EXPECT_LE(drawnCell(g, 0, 0)->w, 0) << "a cell narrower than its button";
}

TEST_F(Draw, IndicatorGlyphs)
{
    TableGrid g(3, 2);
    g.fullLayout();
    g.drawIndicator(0, 0x8 | 0x1, 0, 0, 20, 20);
    EXPECT_GT(triangles(0xFF5050), 0u) << "a marked current row: the triangle in the marked colours";
    EXPECT_EQ(triangles(0x9966FF), 0u);
    painter.clear();
    g.drawIndicator(0, 0x1, 0, 0, 20, 20);
    EXPECT_EQ(triangles(0xFF5050), 5u) << "the tick";
    painter.clear();
    g.drawIndicator(0, 0, 0, 0, 20, 20);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(Draw, FooterCellsOfVisibleColumns)
{
    struct Footed : TableGrid {
        Footed() : TableGrid(3, 4) {}
        void drawFooterCell(adt::SharedPtr<GridColumn>& col, int, int cellX, int, int w, bool& flag,
                            bool isLast) override
        {
            cells.push_back({col->_id, cellX, w, isLast, flag});
            flag = false;
        }
        struct Cell {
            int id, x, w;
            bool last, flag;
        };
        std::vector<Cell> cells;
    } g;
    g._footer = adt::OwnedPtr<GridFooter>(new GridFooter);
    g._footer->rows.pushBack(adt::UniquePtr<GridFooterRow>(new GridFooterRow));
    for (size_t i = 0; i < 4; i++) {
        g._columns.at(i)._footerObj = adt::OwnedPtr<FooterObj>(new FooterObj);
        g._columns.at(i)._footerObj->cells.setCount(1);
    }
    g._columns.at(2).visible(false);
    g.fullLayout();
    EXPECT_GT(g._footerHeight, 0);
    g.draw();
    ASSERT_EQ(g.cells.size(), 3u);
    EXPECT_TRUE(g.cells[0].flag);
    EXPECT_FALSE(g.cells[1].flag) << "one flag for the whole paint";
    EXPECT_EQ(g.cells[1].x, g.gridX() + 61);
    EXPECT_EQ(g.cells[1].w, 61);
    EXPECT_TRUE(g.cells[2].last);
}

TEST_F(Draw, ZoomPercentage)
{
    withFonts();
    TableGrid g(3, 2);
    g._defaultRowHeight = 20;
    g._zoom = 1.5;
    g._showZoom = 1;
    g.drawGrid(0, 0, 400, 300);
    auto texts = painter.only("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "150%");
    EXPECT_EQ(fl_size(), 60);
}

TEST_F(Draw, PaintingStateLastsForThePaint)
{
    struct Peek : TableGrid {
        Peek() : TableGrid(1, 1) {}
        void drawOverGrid() override { seen = _state & gsPainting; }
        unsigned seen = 0;
    } g;
    g.fullLayout();
    g.draw();
    EXPECT_TRUE(g.seen);
    EXPECT_FALSE(g._state & Grid::gsPainting);
}

} // namespace
