// Geometry: column fitting, fixed columns, header heights, scroll ranges in
// rows and columns, and the hit tests.
#include "grid_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

class Layout : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Thick bars that are always drawn make the areas exact.
        ScrollBarStyle::defaultStyleRef();
    }
};

TEST_F(Layout, FittingStretchableColumns)
{
    TableGrid g;
    GridColumn& a = g.addColumn("a", 10);
    GridColumn& b = g.addColumn("b", 50);
    GridColumn& c = g.addColumn("c", 10);
    for (GridColumn* s : {&a, &c}) {
        s->_flags |= GridColumn::STRETCH;
        s->_minWidth = 100;
    }
    g.rebuildColumns();
    ASSERT_EQ(g.gridW(), 398 - 0);
    g.resize(0, 0, 301 + g.client_dw(), 300);
    ASSERT_EQ(g.gridW(), 301);
    g.fitColumns();
    EXPECT_EQ(a._width, 123);
    EXPECT_EQ(b._width, 50);
    EXPECT_EQ(c._width, 125) << "the last stretchable column takes the remainder";
    EXPECT_EQ(a._width + b._width + c._width + 3, 301);

    g.resize(0, 0, 200, 300);
    g.fitColumns();
    EXPECT_GE(a._width, 100);
    EXPECT_GE(c._width, 100);
    EXPECT_EQ(a._width, 123) << "negative extra: only the last stretchable column changes";
}

TEST_F(Layout, AutomaticFixedColumnsNeverFixTheLast)
{
    TableGrid g(10, 3);
    g.setOption(Grid::goAutoFixedColumns, true);
    for (int i = 0; i < 3; i++)
        g._columns.at(size_t(i))._flags |= GridColumn::FIXED;
    g.fullLayout();
    EXPECT_EQ(g._fixedCols, 2);
    g.setOption(Grid::goAllColumnsFixable, true);
    g.rebuildColumns();
    EXPECT_EQ(g._fixedCols, 3);
}

TEST_F(Layout, LeftColumnFollowsTheFixedCount)
{
    TableGrid g(10, 8);
    g.fullLayout();
    g._leftCol = 3;
    g._fixedColCount = 2;
    g.rebuildColumns();
    EXPECT_EQ(g._fixedCols, 2);
    EXPECT_EQ(g._leftCol, 5);
    g._fixedColCount = 20;
    g.rebuildColumns();
    EXPECT_EQ(g._fixedCols, 7) << "one column stays scrollable";
    EXPECT_EQ(g._leftCol, 7);
}

TEST_F(Layout, OneLevelHeaderIsOnePixelLowerThanALevelOfTwo)
{
    TableGrid flat(1, 2);
    flat.fullLayout();
    TableGrid nested(1, 0);
    GridColumn& grp = nested.addColumn("Столбец 1", 60);
    nested.addColumn("Столбец 1", 60, &grp._children, &grp);
    nested.addColumn("Столбец 2", 60);
    nested.fullLayout();
    const int single = flat._columns.at(0)._headerHeight;
    EXPECT_EQ(flat._headerHeight, single + 1);
    EXPECT_EQ(nested._columns.at(0)._children.at(0)._headerHeight, single + 1);
    EXPECT_EQ(nested._headerHeight, nested._columns.at(1)._headerHeight + 1);
}

TEST_F(Layout, HiddenHeader)
{
    TableGrid g(3, 2);
    g.setOption(Grid::goHeaderHidden, true);
    g.fullLayout();
    EXPECT_EQ(g._headerHeight, 0);
    EXPECT_EQ(g.gridY(), g.y() + g.client_dy() + 1);
    EXPECT_EQ(g.headerBottom(), g.y() + g.client_dy());
}

TEST_F(Layout, RowsThatFitNeedNoBar)
{
    TableGrid g(3, 2);
    g.heights = {20, 20, 20};
    g.fullLayout();
    g.resize(0, 0, 400, 100 + g.client_dh() + g._headerHeight);
    g._topRow = 2;
    g.updateVertScroll(true);
    EXPECT_EQ(g.gridH(), 100);
    EXPECT_EQ(g._topRow, 0) << "the room below brings the top rows back";
    EXPECT_EQ(g.vertVisible, 3);
    EXPECT_EQ(g.vertTotal, 3);
    EXPECT_EQ(g.vertValue, 0);
    EXPECT_FALSE(g.vertNeeded());
}

TEST_F(Layout, TallFirstRowStillCountsOne)
{
    TableGrid g(3, 2);
    g.heights = {500, 20, 20};
    g.fullLayout();
    EXPECT_EQ(g.vertVisible, 1);
    EXPECT_TRUE(g.vertNeeded());
}

TEST_F(Layout, RemovingTheBarWidensTheDataArea)
{
    TableGrid g(100, 2);
    g.fullLayout();
    ASSERT_TRUE(g.vertNeeded());
    const int narrow = g.gridW();
    g.setRows(2);
    g.relayout(Grid::LAYOUT_ROWS);
    g.layout();
    EXPECT_FALSE(g.vertNeeded());
    EXPECT_EQ(g.gridW(), narrow + g.thickness());
    EXPECT_TRUE(g.layout_flags()) << "one more layout is asked for";
}

TEST_F(Layout, FixedRowCountIsClampedByTheRows)
{
    TableGrid g(3, 1);
    g._fixedRowCount = 5;
    EXPECT_EQ(g.actualFixedRowCount(), 2);
    g.setRows(1);
    EXPECT_EQ(g.actualFixedRowCount(), 0);
    g.setRows(0);
    EXPECT_EQ(g.actualFixedRowCount(), 0);
}

TEST_F(Layout, MillionRowsMeasureOnlyWhatShows)
{
    struct Counting : TableGrid {
        Counting() : TableGrid(0, 2) { _rowCount = 1000000; }
        int rowHeight(int row) override
        {
            calls++;
            return TableGrid::rowHeight(row);
        }
        long calls = 0;
    } g;
    g.fullLayout();
    EXPECT_LT(g.calls, 1000);
    EXPECT_EQ(g.vertTotal, 1000000);
}

TEST_F(Layout, CellRectangles)
{
    TableGrid g(50, 10);
    g.fullLayout();
    int x, y, w, h;
    ASSERT_TRUE(g.cellRect(1, 2, x, y, w, h));
    EXPECT_EQ(x, g.gridX() + 61);
    EXPECT_EQ(y, g.gridY() + 2 * (g._defaultRowHeight + 1));
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, g._defaultRowHeight);
    EXPECT_FALSE(g.cellRect(10, 0, x, y, w, h));
    EXPECT_EQ(x + y + w + h, 0);
    EXPECT_FALSE(g.cellRect(0, 50, x, y, w, h));
    g._leftCol = 3;
    ASSERT_TRUE(g.cellRect(1, 0, x, y, w, h));
    EXPECT_LT(x, g.gridX()) << "scrolled out to the left";
    g._topRow = 10;
    ASSERT_TRUE(g.cellRect(3, 8, x, y, w, h));
    EXPECT_LT(y, g.gridY());
}

TEST_F(Layout, HitTests)
{
    TableGrid g(50, 5);
    g.fullLayout();
    int col = -1, row = -1;
    EXPECT_TRUE(g.cellAtPoint(g.gridX() + 65, g.gridY() + 3, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(g.cellAtPoint(g.gridX() + 5, g.gridY() - 1, col, row)) << "above the data";
    EXPECT_TRUE(g.rowAtPoint(g.gridY() + 3 * (g._defaultRowHeight + 1), row));
    EXPECT_EQ(row, 3);
    // Five pixels right of the first title's right edge still means the first title.
    Fl::e_y = g.y() + g.client_dy() + 2;
    EXPECT_TRUE(g.headerCellAt(g.gridX() + 60 + 5, col));
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(g.headerCellAt(g.gridX() + 60 + 9, col));
    EXPECT_EQ(col, 1);
    adt::SharedPtr<GridColumn> hit;
    int vl, vw, cx, cy, cw, ch;
    EXPECT_TRUE(g.headerColumnAt(g.gridX() + 130, Fl::e_y, hit, vl, vw, cx, cy, cw, ch));
    EXPECT_EQ(hit->_id, 3);
    EXPECT_EQ(cx, g.gridX() + 122);
}

TEST_F(Layout, ScrollingPositionsCountRowsAndColumns)
{
    TableGrid g(100, 20);
    g._fixedRowCount = 2;
    g._fixedColCount = 1;
    g.fullLayout();
    g.doVertScroll(10);
    EXPECT_EQ(g._topRow, 12);
    EXPECT_EQ(g.vertValue, 10);
    g.doVertScroll(100000);
    EXPECT_EQ(g._topRow, 100 - g._visibleRows);
    g.doHorzScroll(3);
    EXPECT_EQ(g._leftCol, 4);
    EXPECT_EQ(g.horzValue, 3);
    EXPECT_EQ(g.horzTotal, 19);
}

TEST_F(Layout, SwappingSiblings)
{
    TableGrid g(1, 3);
    adt::SharedPtr<GridColumn> a = g._columns[0].share(), c = g._columns[2].share();
    g.swapColumns(a, c);
    EXPECT_EQ(g._columns.at(0)._id, 3);
    EXPECT_TRUE(g.layout_flags() & Grid::LAYOUT_COLUMNS);
}

} // namespace
