// The grid's core: defaults, row heights, zoom, hints and destruction.
#include <FL/Fl_Tooltip.H>

#include "grid_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

class Core : public GridTest {};

TEST_F(Core, NewGrid)
{
    Grid g(nullptr, false);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.col(), 0);
    EXPECT_EQ(g.topRow(), 0);
    EXPECT_EQ(g.leftCol(), 0);
    EXPECT_EQ(g._zoom, 1.0);
    EXPECT_EQ(g._borders, 15);
    EXPECT_FALSE(g.ownStyle());
    EXPECT_EQ(g.box(), FL_THIN_UP_BOX);
    EXPECT_EQ(g.w(), 320);
    EXPECT_EQ(&g.gridStyle(), &GridStyle::defaultGridStyleRef());
    EXPECT_TRUE(g.wasPainted());
    g.setOption(Grid::goBuffered, true);
    EXPECT_FALSE(g.wasPainted()) << "buffered and not painted yet";
    Grid tree(nullptr, true);
    EXPECT_EQ(&tree.gridStyle(), &GridStyle::defaultTreeStyleRef());
}

TEST_F(Core, ParentTakesTheGridAndStaysNotCurrent)
{
    Fl_Group parent(0, 0, 100, 100);
    parent.end();
    Grid* g = new Grid(&parent, false);
    EXPECT_EQ(g->parent(), &parent);
    EXPECT_EQ(Fl_Group::current(), nullptr);
}

TEST_F(Core, DefaultRowHeightAndCellButton)
{
    // The stand-in fonts: sizes 8, 9 and 14 are 13, 14 and 22 pixels high;
    // the theme's vertical margin adds 4.
    struct Case {
        int size, height, button;
    } cases[] = {{8, 17, 17}, {9, 18, 20}, {14, 26, 26}};
    for (const Case& c : cases) {
        Grid g(nullptr, false);
        g.labelsize(c.size);
        EXPECT_EQ(g.initDefaultRowHeight(), c.height) << c.size;
        EXPECT_EQ(g._cellButtonWidth, c.button) << c.size;
    }
}

TEST_F(Core, MinimumRowHeightWinsAndIsMeasuredOnce)
{
    struct Tall : Grid {
        Tall() : Grid(nullptr, false) {}
        int minDefaultRowHeight() const override { return 40; }
    } g;
    EXPECT_EQ(g.initDefaultRowHeight(), 40);
    g.labelsize(30);
    EXPECT_EQ(g.initDefaultRowHeight(), 40) << "not measured again";
    g._defaultRowHeight = 0;
    EXPECT_EQ(g.initDefaultRowHeight(), 52) << "measured again after a reset: now the taller one";
}

TEST_F(Core, ZoomStepsStopAtTheLimits)
{
    Grid g(nullptr, false);
    Fl::e_dy = -1;
    int steps = 0;
    while (g.changingZoom())
        steps++;
    EXPECT_EQ(steps, 15);
    EXPECT_NEAR(g._zoom, 2.5, 1e-9);
    g._zoom = 1.0;
    Fl::e_dy = 1;
    steps = 0;
    while (g.changingZoom())
        steps++;
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(g._zoom, 0.5, 1e-9);
}

TEST_F(Core, StoredZoomIsKeptWithinItsLimits)
{
    Grid g(nullptr, false);
    for (double z : {9.0, -3.0, std::nan(""), 1e300})
    {
        g.zoom(z);
        EXPECT_GE(g._zoom, 0.5) << z;
        EXPECT_LE(g._zoom, 2.5) << z;
    }
    g.zoom(1.7);
    EXPECT_EQ(g._zoom, 1.7);
}

TEST_F(Core, ZoomedSizesOnlyWithTheOption)
{
    Grid g(nullptr, false);
    g._zoom = 1.5;
    EXPECT_EQ(g.zoomed(21), 21);
    g.setOption(Grid::goZoomable, true);
    EXPECT_EQ(g.zoomed(21), 32) << "31.5 rounds up";
    EXPECT_EQ(g.cellMarginW(), 6);
}

TEST_F(Core, ZoomPercentageShowsForTwoSeconds)
{
    TableGrid g(5, 2);
    g.setOption(Grid::goZoomable, true);
    g.applyZoom(true);
    EXPECT_TRUE(g._showZoom);
    loop.turn(1900);
    EXPECT_TRUE(g._showZoom);
    loop.turn(200);
    EXPECT_FALSE(g._showZoom);
}

TEST_F(Core, DestroyedGridLeavesNoTimer)
{
    auto* g = new TableGrid(5, 2);
    g->applyZoom(true);
    EXPECT_TRUE(Fl::has_timeout(&Grid::cancelDisplayScale, g));
    delete g;
    EXPECT_FALSE(Fl::has_timeout(&Grid::cancelDisplayScale, g));
    loop.turn(3000);
    Grid::cancelDisplayScale(nullptr);
}

TEST_F(Core, HeaderHintArmsOncePerTitle)
{
    TableGrid g(3, 3);
    g._columns.at(0)._hint = "подсказка";
    g.fullLayout();
    int cx, cy, cw, ch;
    g.client_rect(cx, cy, cw, ch);
    g.showHeaderHint(cx + 5, cy + 2, 0, 0, 0, 0);
    EXPECT_EQ(g._hintRect[0], cx);
    EXPECT_STREQ(g._hintText.c_str(), "подсказка");
    g._hintText = "marker";
    g.showHeaderHint(cx + 20, cy + 3, 0, 0, 0, 0);
    EXPECT_STREQ(g._hintText.c_str(), "marker") << "still inside the same title: not re-armed";
    g.showHeaderHint(cx + 70, cy + 3, 0, 0, 0, 0);
    EXPECT_EQ(g._hintRect[0], cx + 61) << "the next title";
    EXPECT_TRUE(g._hintText.IsEmpty()) << "its title fits and it has no hint";
    g.showHeaderHint(cx + 70, cy + 200, 0, 0, 0, 0);
    EXPECT_EQ(g._hintRect[2], 0) << "off the titles the hint is hidden";
}

TEST_F(Core, CutTitleIsItsOwnHint)
{
    TableGrid g(3, 1);
    g._columns.at(0).title("Очень длинный заголовок столбца");
    g._columns.at(0)._width = 40;
    g._fitColumns = 0;
    g.fullLayout();
    int cx, cy, cw, ch;
    g.client_rect(cx, cy, cw, ch);
    g.showHeaderHint(cx + 5, cy + 2, 0, 0, 0, 0);
    EXPECT_STREQ(g._hintText.c_str(), "Очень длинный заголовок столбца");
}

TEST_F(Core, StyleGivesTheGridItsFont)
{
    Grid g(nullptr, false);
    adt::SharedPtr<GridStyle> s(new GridStyle());
    s->font = 2;
    s->fontSize = 17;
    s->fontColor = 0x00FF0000;
    adt::SharedPtr<GridStyle> arg(s);
    g.style(std::move(arg));
    EXPECT_EQ(g.labelsize(), 17);
    EXPECT_EQ(g.labelfont(), 2);
    EXPECT_EQ(g.labelcolor(), 0x00FF0000u);
    EXPECT_FALSE(arg) << "the previous style (none) comes back";
}

TEST_F(Core, OptionalColumnsAnywhereInTheTree)
{
    TableGrid g(0, 2);
    EXPECT_FALSE(g.hasOptionalColumns(g._columns));
    GridColumn& grp = g.addColumn("G", 60);
    g.addColumn("G.1", 60, &grp._children, &grp).hideable(true);
    EXPECT_TRUE(g.hasOptionalColumns(g._columns));
}

} // namespace
