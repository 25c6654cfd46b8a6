// Grid columns: the column tree, header measuring, borders, ordering and
// hit tests.
#include "grid_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

class Columns : public GridTest {
protected:
    GridColumn& group(TableGrid& g, const char* title, int children, int width = 64)
    {
        GridColumn& grp = g.addColumn(title, width);
        for (int i = 0; i < children; i++)
            g.addColumn(std::string(title) + "." + std::to_string(i), width, &grp._children, &grp);
        return grp;
    }
};

TEST_F(Columns, GroupWidthIsTheSumOfItsVisibleChildren)
{
    TableGrid g;
    GridColumn& grp = group(g, "G", 3);
    grp._children.at(2).visible(false);
    int levels = 0;
    grp.calcSize(15, 0, levels);
    EXPECT_EQ(grp._width, 129) << "two visible children of 64 and one separator";
    EXPECT_EQ(levels, 1);
}

TEST_F(Columns, GroupWithAllChildrenHiddenIsALeaf)
{
    TableGrid g;
    GridColumn& grp = group(g, "G", 2, 50);
    grp._width = 77;
    grp._children.at(0).visible(false);
    grp._children.at(1).visible(false);
    g.fullLayout();
    ASSERT_EQ(g.columnCount(), 1);
    EXPECT_EQ(g.terminalColumn(0).get(), &grp);
    EXPECT_EQ(grp._width, 77) << "measured with its own width";
}

TEST_F(Columns, TwoLevelHeaderHeights)
{
    TableGrid g;
    GridColumn& leaf = g.addColumn("A", 60);
    GridColumn& grp = group(g, "G", 2);
    adt::Array<int> heights(2), leafs(2);
    grp._visibleCount = 2;
    grp._headerHeight = 20;
    grp._children.at(0)._headerHeight = 18;
    grp._children.at(0)._visibleCount = 0;
    grp._children.at(1)._headerHeight = 10;
    grp._children.at(1)._visibleCount = 0;
    grp.calcHeight(0, 1, heights, leafs);
    EXPECT_EQ(heights[0], 20);
    EXPECT_EQ(heights[1], 18);
    // The grid's totals from the bottom level up: 19, then 40.
    adt::Array<int> totals{40, 19};
    grp.assignHeight(0, heights, totals);
    leaf._visibleCount = 0;
    leaf.assignHeight(0, heights, totals);
    EXPECT_EQ(leaf._headerHeight, 40);
    EXPECT_EQ(grp._headerHeight, 20);
    EXPECT_EQ(grp._children.at(0)._headerHeight, 19);
    EXPECT_THROW(grp.calcHeight(1, 1, heights, leafs), adt::Exception) << "children at level 2 lie outside the arrays";
}

TEST_F(Columns, FontsInheritDownTheTree)
{
    TableGrid g;
    GridColumn& grp = group(g, "G", 1);
    GridColumn& child = grp._children.at(0);
    child._headerFont.inherits = false;
    child._headerFont.colour = Colors::clNone;
    child._headerFont.size = 33;
    GridFont header{3, 12, 0x11223300, true}, data{4, 13, 0x44556600, true};
    grp.updateFonts(header, data);
    EXPECT_EQ(child._headerFont.size, 33) << "a font of its own keeps its size";
    EXPECT_EQ(child._headerFont.colour, 0x11223300u) << "and takes a missing colour";
    EXPECT_EQ(child._dataFont.font, 4);
    EXPECT_EQ(child._dataFont.size, 13);
}

TEST_F(Columns, VisibilityNotifiesOnlyOnChange)
{
    struct Counting : GridColumn {
        int changes = 0, notices = 0;
        void changed() override { changes++; }
        void notifyVisibleChanged() override { notices++; }
    };
    adt::OwnedPtr<Counting> c(new Counting);
    c->visible(true);
    EXPECT_EQ(c->changes + c->notices, 0);
    c->visible(false);
    EXPECT_EQ(c->changes, 1);
    EXPECT_EQ(c->notices, 1);
}

TEST_F(Columns, BordersFromTheStyle)
{
    adt::OwnedPtr<GridColumn> c(new GridColumn);
    adt::SharedPtr<GridColumnStyle> s(new GridColumnStyle());
    s->cellRightBorderColor = 0x12345600;
    c->style(adt::SharedPtr<GridColumnStyle>(s));
    Border b;
    EXPECT_TRUE(c->getDrawCellBorder(bsRight, b));
    EXPECT_EQ(b.colour, 0x12345600u);
    EXPECT_EQ(b.style, 2);
    EXPECT_FALSE(c->getDrawCellBorder(bsLeft, b));
    EXPECT_EQ(b.colour, 0xD4D4D400u) << "an unset side gives the default border";
    EXPECT_FALSE(c->getDrawCellBorder(BorderSide(3), b)) << "not a side";
    EXPECT_EQ(Borders::EMPTY.flags, 15);
    EXPECT_EQ(Borders::DEFAULT.flags, 0);
}

TEST_F(Columns, ReorderingSiblings)
{
    TableGrid g(0, 4);
    GridColumnList& list = g._columns;
    list.markOrder();
    EXPECT_FALSE(list.hasReorderedColumns());
    list.at(0)._newPos = 0;
    list.reorderRecursive();
    EXPECT_EQ(list.at(0)._id, 1) << "one member with new position 0 keeps the level unsorted";
    list.at(1)._newPos = 2;
    list.at(2)._newPos = 3;
    list.at(3)._newPos = 1;
    list.reorderRecursive();
    EXPECT_EQ(list.at(1)._id, 4);
    EXPECT_EQ(list.at(3)._newPos, -1);
    EXPECT_TRUE(list.hasReorderedColumns());
    list.at(1)._newPos = 3;
    list.reorder();
    EXPECT_EQ(list.at(3)._id, 4) << "back to its place by the marked positions";
    EXPECT_EQ(list.findById(3)->_id, 3);
    EXPECT_FALSE(list.findById(99));
}

TEST_F(Columns, FindInTheTree)
{
    TableGrid g;
    group(g, "G", 2);
    GridColumn& deep = g._columns.at(0)._children.at(1);
    EXPECT_EQ(g._columns.findById_r(deep._id).get(), &deep);
    EXPECT_FALSE(g._columns.findById(deep._id));
    EXPECT_EQ(deep.getLevel(), 1);
    g._columns.at(0).visible(false);
    EXPECT_FALSE(deep.visible_r());
}

TEST_F(Columns, SortMarkOnlyOnWideLeaves)
{
    adt::OwnedPtr<GridColumn> c(new GridColumn);
    c->_flags |= GridColumn::SORTED;
    c->_width = 9;
    painter.clear();
    c->drawSortedLines(0, 0);
    EXPECT_TRUE(painter.calls.empty());
    c->_width = 40;
    c->drawSortedLines(0, 0);
    EXPECT_FALSE(painter.calls.empty());
}

TEST_F(Columns, FastFilterValuesOfHiddenColumnsAreDropped)
{
    TableGrid g;
    GridColumn& grp = group(g, "G", 2);
    grp._children.at(1)._fastFilterText = "abc";
    grp._children.at(1)._flags |= GridColumn::FF_APPLIED;
    EXPECT_TRUE(grp._children.at(1).needApplyFastFilter() == false);
    EXPECT_FALSE(grp.updateFastFilter(true));
    grp._children.at(1).visible(false);
    EXPECT_TRUE(grp.updateFastFilter(true));
    EXPECT_TRUE(grp._children.at(1)._fastFilterText.IsEmpty());
    EXPECT_FALSE(grp._children.at(1)._flags & GridColumn::FF_APPLIED);
}

TEST_F(Columns, ButtonClicksOfTheEllipsisStyle)
{
    adt::OwnedPtr<GridColumn> c(new GridColumn);
    c->_editStyle = 1;
    EXPECT_TRUE(c->canButtonClick(0, gcButton));
    EXPECT_FALSE(c->canButtonClick(0, gcCell));
    c->_editStyle = 3;
    EXPECT_FALSE(c->canButtonClick(0, gcButton));
}

} // namespace
