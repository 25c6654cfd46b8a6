// Mouse handling: clicks on cells and headers, column resizing and moving,
// cell buttons, the right button and deferred pushes.
#include "grid_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

struct Owner : TableGrid {
    Owner(int rows, int cols) : TableGrid(rows, cols) {}
    bool isColumnSelectable(int col, int row) override
    {
        return col != blockedColumn && TableGrid::isColumnSelectable(col, row);
    }
    int endEdit(bool next) override
    {
        if (!endAnswers.empty()) {
            const int a = endAnswers.front();
            endAnswers.erase(endAnswers.begin());
            return a;
        }
        return TableGrid::endEdit(next);
    }
    void headerClick(adt::SharedPtr<GridColumn> c) override { headerClicks.push_back(c->_id); }
    void columnWidthChanged(adt::SharedPtr<GridColumn> c) override { resized.push_back(c->_id); }
    void editButtonClick(const BeginPickListParam& p) override { buttons.push_back(p.source); }
    int blockedColumn = -1;
    std::vector<int> endAnswers, headerClicks, resized, buttons;
};

class Mouse : public GridTest {
protected:
    void send(Grid& g, int event, int x, int y, int state = FL_BUTTON1, int clicks = 0)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_state = state;
        Fl::e_clicks = clicks;
        g.handle(event);
        Fl::e_clicks = 0;
    }
    void click(Grid& g, int x, int y)
    {
        send(g, FL_PUSH, x, y);
        send(g, FL_RELEASE, x, y);
    }
    // The middle of a cell.
    std::pair<int, int> at(Grid& g, int col, int row)
    {
        int x, y, w, h;
        EXPECT_TRUE(g.cellRect(col, row, x, y, w, h));
        return {x + w / 2, y + h / 2};
    }
    int headerY(Grid& g) { return g.y() + g.client_dy() + 3; }
};

TEST_F(Mouse, PushMakesTheCellCurrent)
{
    Owner g(10, 4);
    g.fullLayout();
    auto [x, y] = at(g, 2, 3);
    click(g, x, y);
    EXPECT_EQ(g.col(), 2);
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.selections, 1);
    g.blockedColumn = 1;
    auto [bx, by] = at(g, 1, 5);
    click(g, bx, by);
    EXPECT_EQ(g.col(), 2) << "a column that cannot be current";
    EXPECT_EQ(g.row(), 3);
}

TEST_F(Mouse, DeferredPushAfterAnAsynchronousEditEnd)
{
    Owner g(10, 4);
    g.fullLayout();
    g.endAnswers = {2, 2, 1};
    auto [x, y] = at(g, 1, 4);
    send(g, FL_PUSH, x, y);
    EXPECT_EQ(g.row(), 0);
    for (int i = 0; i < 4; i++)
        loop.turn();
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.row(), 4);
    EXPECT_EQ(g.selections, 1) << "notified once";
}

TEST_F(Mouse, ResizeHotZoneAndUnzoomedWidth)
{
    Owner g(10, 4);
    g._fitColumns = 0;
    g.setOption(Grid::goZoomable, true);
    g._zoom = 2.0;
    g.fullLayout();
    const int right = g.gridX() + 120;  // the first column's right border
    send(g, FL_MOVE, right - 4, headerY(g), 0);
    EXPECT_EQ(g._resizingColumn, -1);
    send(g, FL_MOVE, right - 3, headerY(g), 0);
    EXPECT_EQ(g._resizingColumn, 0);
    send(g, FL_MOVE, right + 4, headerY(g), 0);
    EXPECT_EQ(g._resizingColumn, 0);
    send(g, FL_MOVE, right + 5, headerY(g), 0);
    EXPECT_NE(g._resizingColumn, 0);

    send(g, FL_MOVE, right, headerY(g), 0);
    ASSERT_EQ(g._resizingColumn, 0);
    send(g, FL_PUSH, right, headerY(g));
    Fl::pushed(&g);
    send(g, FL_DRAG, right + 40, headerY(g));
    EXPECT_EQ(g._columns.at(0)._width, 80) << "stored unzoomed";
    send(g, FL_DRAG, g.gridX() + 2, headerY(g));
    EXPECT_EQ(g._columns.at(0)._width, 80) << "stops at the left edge";
    Fl::pushed(nullptr);
    send(g, FL_RELEASE, g.gridX() + 2, headerY(g));
    EXPECT_EQ(g.resized, (std::vector<int>{1}));
    EXPECT_EQ(g._fitColumns, 0) << "a user's resize ends the fitting";
}

TEST_F(Mouse, MovingAColumnByItsHeader)
{
    Owner g(3, 4);
    g.fullLayout();
    const int hy = headerY(g);
    send(g, FL_PUSH, g.gridX() + 10, hy);
    Fl::pushed(&g);
    send(g, FL_DRAG, g.gridX() + 61 * 2 + 20, hy);
    EXPECT_EQ(g._dragTarget, 2);
    Fl::pushed(nullptr);
    send(g, FL_RELEASE, g.gridX() + 61 * 2 + 20, hy);
    EXPECT_EQ(g._columns.at(2)._id, 1);
    EXPECT_TRUE(g.headerClicks.empty());

    g.fullLayout();
    click(g, g.gridX() + 10, hy);
    EXPECT_EQ(g.headerClicks, (std::vector<int>{2})) << "press and release on one title is a click";

    g.setOption(Grid::goNoColumnDrag, true);
    send(g, FL_PUSH, g.gridX() + 10, hy);
    Fl::e_x = g.gridX() + 150;
    EXPECT_EQ(g.handle_mouse(FL_DRAG), 0) << "not consumed";
}

TEST_F(Mouse, DraggingAcrossGroupsMovesNothing)
{
    Owner g(3, 0);
    GridColumn& a = g.addColumn("A", 60);
    g.addColumn("A1", 60, &a._children, &a);
    g.addColumn("A2", 60, &a._children, &a);
    GridColumn& b = g.addColumn("B", 60);
    g.addColumn("B1", 60, &b._children, &b);
    g.addColumn("B2", 60, &b._children, &b);
    g.fullLayout();
    int hx, hy, hw, hh;
    g.headerRect(hx, hy, hw, hh);
    const int leafY = hy + hh - 4;
    send(g, FL_PUSH, g.gridX() + 10, leafY);
    Fl::pushed(&g);
    send(g, FL_DRAG, g.gridX() + 61 * 3 + 10, leafY);
    Fl::pushed(nullptr);
    send(g, FL_RELEASE, g.gridX() + 61 * 3 + 10, leafY);
    EXPECT_EQ(a._children.at(0).title(), adt::LongString("A1"));
    EXPECT_EQ(b._children.at(0).title(), adt::LongString("B1"));
    // A group's title moves the whole group.
    send(g, FL_PUSH, g.gridX() + 10, hy + 2);
    Fl::pushed(&g);
    send(g, FL_DRAG, g.gridX() + 61 * 3 + 10, hy + 2);
    Fl::pushed(nullptr);
    send(g, FL_RELEASE, g.gridX() + 61 * 3 + 10, hy + 2);
    EXPECT_EQ(g._columns.at(0).title(), adt::LongString("B"));
}

TEST_F(Mouse, WholeCellButtonNeedsPressAndReleaseOnTheCurrentCell)
{
    struct Clickable : GridColumn {
        bool canButtonClick(int, GridClick click) override { return click == gcCell; }
    };
    Owner g(5, 0);
    g._columns.add(new Clickable)._width = 60;
    g.addColumn("B", 60);
    g.fullLayout();
    auto [x0, y0] = at(g, 0, 0);
    click(g, x0, y0);
    EXPECT_EQ(g.buttons, (std::vector<int>{2}));
    auto [x1, y1] = at(g, 0, 1);
    send(g, FL_PUSH, x1, y1);
    send(g, FL_RELEASE, x0, y0);
    EXPECT_EQ(g.buttons.size(), 1u) << "released on another cell";
}

TEST_F(Mouse, RightDragOpensNoMenu)
{
    Owner g(5, 2);
    g.fullLayout();
    auto [x, y] = at(g, 1, 1);
    send(g, FL_PUSH, x, y, FL_BUTTON3);
    EXPECT_TRUE(g._state & Grid::gsRightPush);
    send(g, FL_DRAG, x + 5, y, FL_BUTTON3);
    EXPECT_FALSE(g._state & Grid::gsRightPush);
}

TEST_F(Mouse, DoubleClickCancelsTheScheduledClickEdit)
{
    struct Editable : Owner {
        Editable() : Owner(5, 2) {}
        bool canShowEditor() override { return true; }
    } g;
    g.fullLayout();
    g._hadFocus = 1;
    auto [x, y] = at(g, 0, 0);
    Fl::focus(&g);
    click(g, x, y);
    EXPECT_TRUE(g._clickEditScheduled);
    send(g, FL_PUSH, x, y, FL_BUTTON1, 1);
    loop.turn(600);
    loop.turn(10);
    EXPECT_FALSE(g.editorShown()) << "a double click within 0.517 s stops the click edit";
    click(g, x, y);
    loop.turn(600);
    loop.turn(10);
    EXPECT_TRUE(g.editorShown());
    Fl::focus(nullptr);
}

} // namespace
