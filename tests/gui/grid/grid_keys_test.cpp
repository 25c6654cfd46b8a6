// Keyboard navigation and the moves of the current cell: the selectable
// search, asynchronous edit ends, paging, selection with Shift, Enter on
// cell buttons, wheel zoom and going to the next cell.
#include "grid_fixture.h"

using namespace gui;
using namespace velt::test;

namespace {

// A grid whose owner answers the navigation hooks from tables.
struct Owner : TableGrid {
    Owner(int rows, int cols) : TableGrid(rows, cols) {}
    bool isRowSelectable(int, int row) override { return skipRows.count(row) == 0; }
    void toggleRowSelection(int row) override { toggled.push_back(row); }
    int endEdit(bool next) override
    {
        if (!endAnswers.empty()) {
            const int a = endAnswers.front();
            endAnswers.erase(endAnswers.begin());
            return a;
        }
        return TableGrid::endEdit(next);
    }
    void editButtonClick(const BeginPickListParam& p) override { buttons.push_back(p.source); }
    void beginPickList(const BeginPickListParam& p) override { lists.push_back(p.source); }
    bool canShowEditor() override { return editable; }
    std::set<int> skipRows;
    std::vector<int> toggled, endAnswers, buttons, lists;
    bool editable = false;
};

class Keys : public GridTest {
protected:
    int key(Grid& g, int sym, int state = 0, const char* text = "")
    {
        Fl::e_keysym = sym;
        Fl::e_state = state;
        Fl::e_text = const_cast<char*>(text);
        Fl::e_length = int(strlen(text));
        const int r = g.handle(FL_KEYDOWN);
        Fl::e_state = 0;
        Fl::e_length = 0;
        return r;
    }
};

TEST_F(Keys, EmptyGridDoesNotMove)
{
    Owner g(0, 0);
    g.fullLayout();
    for (int k : {FL_Up, FL_Down, FL_Home, FL_End})
        key(g, k);
    Owner c(0, 3);
    c.fullLayout();
    for (int k : {FL_Up, FL_Down, FL_Home, FL_End})
        key(c, k, FL_CTRL);
    EXPECT_EQ(g.selections + c.selections, 0);
    c.changeRow(5, +1);
    EXPECT_EQ(c.row(), 0);
}

TEST_F(Keys, SearchFromOutsideTheRows)
{
    Owner g(10, 2);
    g.fullLayout();
    g._row = 4;
    g.changeRow(-5, 0);
    EXPECT_EQ(g.row(), 0);
    g.skipRows = {9, 8};
    g.changeRow(13, +1);
    EXPECT_EQ(g.row(), 7) << "backward from the last row over rows that cannot be current";
    g.changeRow(8, +1);
    EXPECT_EQ(g.row(), 7) << "no selectable row below: the start is refused";
    EXPECT_EQ(g.selections, 2);
}

TEST_F(Keys, AsynchronousEditEndFinishesTheMoveLater)
{
    Owner g(10, 2);
    g.fullLayout();
    g._row = 2;
    g.endAnswers = {2, 2, 1};
    EXPECT_EQ(key(g, FL_Down), 1);
    EXPECT_EQ(g.row(), 2);
    loop.turn();
    EXPECT_EQ(g.row(), 2) << "still ending";
    loop.turn();
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.selections, 1);
    g.endAnswers = {0};
    key(g, FL_Down);
    EXPECT_EQ(g.row(), 3) << "an edit that refuses to end keeps the cell";
}

TEST_F(Keys, Paging)
{
    Owner g(200, 2);
    g.fullLayout();
    const int page = g.visibleRows();
    ASSERT_GT(page, 3);
    g.doVertScroll(50);
    g._row = 60;
    key(g, FL_Page_Up, FL_CTRL);
    EXPECT_EQ(g.row(), g.topRow()) << "the first visible row";
    const int expected = g.topRow() + g.visibleRows();
    key(g, FL_Page_Down, FL_CTRL);
    EXPECT_EQ(g.row(), expected) << "one page from the current row";
    key(g, FL_Page_Down, FL_ALT);
    EXPECT_EQ(g.row(), expected) << "not with Alt";
    key(g, FL_End, FL_CTRL);
    EXPECT_EQ(g.row(), 199);
    key(g, FL_Home, FL_CTRL);
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.topRow(), 0);
}

TEST_F(Keys, ShiftArrowsToggleRows)
{
    Owner g(20, 2);
    g.fullLayout();
    g._row = 5;
    for (int i = 0; i < 3; i++)
        key(g, FL_Down, FL_SHIFT);
    EXPECT_EQ(g.row(), 8);
    key(g, FL_Up, FL_SHIFT);
    EXPECT_EQ(g.row(), 7);
    EXPECT_EQ(g.toggled, (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(Keys, EnterOnCellButtons)
{
    Owner g(5, 2);
    g._columns.at(0)._editStyle = 3;
    g.fullLayout();
    EXPECT_EQ(key(g, FL_Enter), 1);
    EXPECT_EQ(g.lists, (std::vector<int>{2}));
    g._col = 1;
    key(g, FL_Enter);
    EXPECT_EQ(g.buttons, (std::vector<int>{2})) << "other styles go to the owner";
    g._col = 0;
    key(g, FL_Down, FL_ALT);
    EXPECT_EQ(g.lists.size(), 2u);
    EXPECT_EQ(g.lists.back(), 1) << "Alt+Down opens the list as the button would";
}

TEST_F(Keys, WheelZoomKeepsItsLimits)
{
    Owner g(5, 2);
    g.setOption(Grid::goZoomable, true);
    g.fullLayout();
    Fl::e_x = 50;
    Fl::e_y = 50;
    g._zoom = 2.5;
    Fl::e_dy = -1;
    Fl::e_state = FL_CTRL;
    EXPECT_EQ(g.handle(FL_MOUSEWHEEL), 1);
    EXPECT_NEAR(g.zoom(), 2.5, 1e-9);
    g._zoom = 0.5;
    Fl::e_dy = 1;
    g.handle(FL_MOUSEWHEEL);
    EXPECT_NEAR(g.zoom(), 0.5, 1e-9);
    Fl::e_dy = -1;
    g.handle(FL_MOUSEWHEEL);
    EXPECT_NEAR(g.zoom(), 0.6, 1e-9);
    Fl::e_state = 0;
}

TEST_F(Keys, WheelScrollsRows)
{
    Owner g(100, 2);
    g.fullLayout();
    Fl::e_x = 50;
    Fl::e_y = 50;
    Fl::e_dy = 3;
    EXPECT_EQ(g.handle(FL_MOUSEWHEEL), 1);
    EXPECT_GT(g.topRow(), 0);
}

TEST_F(Keys, EscapeCancelsTheEditorWithoutConsumingTheKey)
{
    Owner g(5, 2);
    g.editable = true;
    g.fullLayout();
    key(g, FL_F + 2);
    ASSERT_TRUE(g.editorShown());
    EXPECT_EQ(key(g, FL_Escape), 0);
    EXPECT_FALSE(g.editorShown());
}

TEST_F(Keys, NextCellStaysAtTheLastColumn)
{
    Owner g(5, 3);
    g.fullLayout();
    g._columns.at(1)._readonly = 1;
    g.gotoNextCell();
    EXPECT_EQ(g.col(), 2) << "over the read-only column";
    g.gotoNextCell();
    EXPECT_EQ(g.col(), 2);
    g._gridNextMode = 1;
    g.gotoNextCell();
    EXPECT_EQ(g.row(), 1) << "the grid's mode goes down";
}

TEST_F(Keys, HomeAndEndScrollColumns)
{
    Owner g(5, 20);
    g.fullLayout();
    key(g, FL_End);
    EXPECT_EQ(g.col(), 19);
    EXPECT_GT(g.leftCol(), 0);
    int x, y, w, h;
    ASSERT_TRUE(g.cellRect(19, 0, x, y, w, h));
    EXPECT_LE(x + w, g.gridX() + g.gridW());
    key(g, FL_Home);
    EXPECT_EQ(g.col(), 0);
    EXPECT_EQ(g.leftCol(), 0);
    key(g, FL_Right);
    EXPECT_EQ(g.col(), 1);
    key(g, FL_Left, FL_CTRL);
    EXPECT_EQ(g.col(), 1) << "Ctrl blocks the arrows";
}

TEST_F(Keys, TypingStartsAnEditWithTheTypedText)
{
    Owner g(5, 2);
    g.editable = true;
    g.fullLayout();
    EXPECT_EQ(key(g, 'x', 0, "x"), 1);
    ASSERT_TRUE(g.editorShown());
    EXPECT_STREQ(g.editor()->value(), "x");
    EXPECT_EQ(g.editor()->position(), 1);
    EXPECT_TRUE(g.editor()->isModified()) << "a typed start counts as a modification";
}

TEST_F(Keys, ClampInViewAfterALayoutChange)
{
    Owner g(50, 3);
    g.fullLayout();
    g._currentCellPainted = 1;
    g._row = 40;
    g.resize(0, 0, 400, 200);
    g.layout();
    loop.turn();
    loop.turn();
    int x, y, w, h;
    ASSERT_TRUE(g.cellRect(g.col(), g.row(), x, y, w, h));
    EXPECT_GE(y, g.gridY());
    EXPECT_LE(y + h, g.gridY() + g.gridH());
}

} // namespace
