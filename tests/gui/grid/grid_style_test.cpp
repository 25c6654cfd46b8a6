// Grid, column and pivot styles: defaults from the theme, setters with no
// colour, theme changes and the outer border.
#include <gtest/gtest.h>

#include "adt/adt_exception.h"
#include "gui/fltk/toolkit_fixture.h"
#include "gui_utils.h"
#include "style_grid.h"
#include "style_pivot.h"
#include "theme_vars.h"

using namespace gui;
using velt::test::ToolkitTest;

namespace {

// Sets theme values for one test and rebuilds the default styles around it.
class ThemeScope {
public:
    ThemeScope() { theme::clearGlobalStyles(); }
    ~ThemeScope()
    {
        theme::gridColor = savedGrid;
        theme::cellMarginLeft = savedLeft;
        theme::cellMarginTop = savedTop;
        theme::clearGlobalStyles();
    }
    Fl_Color savedGrid = theme::gridColor;
    int savedLeft = theme::cellMarginLeft, savedTop = theme::cellMarginTop;
};

TEST(GridStyle, DefaultsFromTheBuiltInTheme)
{
    ThemeScope scope;
    const GridStyle& g = GridStyle::defaultGridStyleRef();
    EXPECT_EQ(g.color, 0xFFFFFF00u) << "no grid colour in the theme gives white";
    EXPECT_EQ(g.headerColor, 0xF9F9F900u);
    EXPECT_EQ(g.indicatorColor, 0xF5F5F500u);
    EXPECT_EQ(g.currentBorderColor, 0x0083FF00u);
    EXPECT_EQ(g.currentRowColor, 0xEEF7FF00u) << "white averaged with light blue, three quarters white";
    EXPECT_EQ(g.gridBorderColor, 0xC7CCD000u);
    EXPECT_EQ(g.flags & 7, 7);
    EXPECT_EQ(g.cellMarginW, 4);
    EXPECT_STREQ(g.fastFilterText.c_str(), "Введите текст для поиска и фильтра");
    EXPECT_NE(&GridStyle::defaultTreeStyleRef(), &g);
}

TEST(GridStyle, NegativeMarginsAreClampedAndSummed)
{
    ThemeScope scope;
    theme::cellMarginLeft = -5;
    theme::cellMarginTop = -1;
    GridStyle s;
    EXPECT_EQ(s.cellMarginLeft, 0);
    EXPECT_EQ(s.cellMarginW, 2);
    EXPECT_EQ(s.cellMarginH, 2);
    EXPECT_EQ(s.headerPaddingLeft, 0);
    EXPECT_EQ(s.headerPaddingH, 2);
}

TEST(GridStyle, ThemeChangeBuildsANewDefault)
{
    ThemeScope scope;
    adt::SharedPtr<GridStyle> before = GridStyle::defaultGridStyle();
    theme::gridColor = 0x11223300;
    theme::clearGlobalStyles();
    EXPECT_NE(GridStyle::defaultGridStyle().get(), before.get());
    EXPECT_EQ(GridStyle::defaultGridStyleRef().color, 0x11223300u);
    EXPECT_EQ(before->color, 0xFFFFFF00u) << "a style held before keeps its values";
}

TEST(GridStyle, SettersWithoutColourTakeTheDefaults)
{
    ThemeScope scope;
    GridStyle tree(true);
    tree.flags |= GridStyle::TREE;
    GridStyle::defaultTreeStyleRef().headerColor = 0x12345600;
    tree.setHeaderColor(Colors::clNone);
    EXPECT_EQ(tree.headerColor, 0x12345600u);
    tree.setFooterFontSize(-1);
    EXPECT_EQ(tree.footerFontSize, FL_NORMAL_SIZE);
    tree.setColor2(0x01020300);
    EXPECT_TRUE(tree.flags & GridStyle::COLOR2_SET);
    tree.setColor2(Colors::clNone);
    EXPECT_FALSE(tree.flags & GridStyle::COLOR2_SET);
    PivotStyle p;
    p.setDescriptorGap(-1);
    EXPECT_EQ(p.descriptorGap, 0);
    p.setHeaderPaddingLeft(-3);
    EXPECT_EQ(p.headerPaddingLeft, 0);
    EXPECT_EQ(p.dataFontSize, FL_NORMAL_SIZE);
}

TEST(GridColumnStyle, FromAGridStyle)
{
    ThemeScope scope;
    adt::SharedPtr<GridStyle> g(new GridStyle());
    g->headerColor = 0xAA000000;
    g->footerColor = Colors::clNone;
    g->cellLeftBorderColor = 0x00FF0000;
    GridColumnStyle c{adt::SharedPtr<GridStyle>(g)};
    EXPECT_EQ(c.headerColor, 0xAA000000u);
    EXPECT_EQ(c.cellLeftBorderColor, 0x00FF0000u);
    EXPECT_EQ(c.footerColor, GridColumnStyle::defaultStyleRef().footerColor) << "missing footer colour";
    EXPECT_EQ(&c.grid(), g.get());
    EXPECT_THROW(GridColumnStyle(adt::SharedPtr<GridStyle>()), adt::Exception);
}

class GridBorders : public ToolkitTest {};

TEST_F(GridBorders, SegmentsAndRoundedCornersWhereTwoSidesMeet)
{
    GridStyle s;
    s.borderRadius = 4;
    auto cornerCalls = [&](unsigned char sides) {
        painter.clear();
        s.drawGridBorders(SDL_Rect{10, 20, 100, 50}, 0xFFFFFF00, sides);
        size_t n = 0;
        for (auto& c : painter.calls)
            n += c.op != "lines" && c.op != "rect";
        return n;
    };
    const size_t one = cornerCalls(1 | 4);
    auto lines = painter.only("lines");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0], 4) << "two segments: left and top";
    EXPECT_EQ(lines[0].args[1], 10);
    EXPECT_EQ(lines[0].args[4], 70) << "the left side runs to y + h";
    EXPECT_GT(one, 0u) << "the top-left corner is rounded";
    EXPECT_EQ(cornerCalls(1 | 2), 0u) << "left and right alone meet nowhere";
    EXPECT_EQ(cornerCalls(15), 4 * one);
}

TEST_F(GridBorders, AllFourSidesAreOneRectangle)
{
    GridStyle s;
    s.drawGridBorders(SDL_Rect{0, 0, 30, 30}, 0, 15);
    EXPECT_EQ(painter.only("rect").size(), 1u);
    EXPECT_EQ(painter.only("lines").size(), 0u);
}

} // namespace
