// A new grid's state and the shared default styles.
#include <gtest/gtest.h>

#include "gui/fltk/toolkit_fixture.h"
#include "gui_grid.h"
#include "theme_vars.h"

using namespace gui;

namespace {

class GridNew : public velt::test::ToolkitTest {};

TEST_F(GridNew, Defaults)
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
    EXPECT_EQ(g._cellButtonWidth, 17);
    EXPECT_EQ(&g.gridStyle(), &GridStyle::defaultGridStyleRef());
    Grid t(nullptr, true);
    EXPECT_EQ(&t.gridStyle(), &GridStyle::defaultTreeStyleRef());
}

} // namespace
