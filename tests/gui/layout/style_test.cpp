// The generic style, its shared defaults and the box drawing of the styles.
#include <vector>

#include "gui_decor.h"
#include "layout_fixture.h"
#include "style_button.h"
#include "style_checkbox.h"
#include "style_edit.h"
#include "style_navigator.h"
#include "style_scrollbar.h"
#include "style_window.h"

using namespace velt::test;
using namespace gui;

namespace {

unsigned rgbOf(const PaintCall& c) { return unsigned(c.r) << 24 | unsigned(c.g) << 16 | unsigned(c.b) << 8; }

struct CornerCall {
    int x, y, size;
    Corner corner;
};
std::vector<CornerCall> corners;
void recordCorner(int x, int y, int size, Corner c, Fl_Color, Fl_Color, unsigned char)
{
    corners.push_back({x, y, size, c});
}

class StyleTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        corners.clear();
        saved = drawRoundBoxCornerHook;
        drawRoundBoxCornerHook = recordCorner;
    }
    void TearDown() override { drawRoundBoxCornerHook = saved; }
    void (*saved)(int, int, int, Corner, Fl_Color, Fl_Color, unsigned char) = nullptr;
};

TEST_F(StyleTest, BoxWithoutColoursOrRoomDrawsNothing)
{
    drawBox({0, 0, 10, 10}, {false, 0, 0}, Colors::clNone, Colors::clNone, dcAll, deAll, 255, false);
    drawBox({0, 0, 1, 10}, {false, 4, 4}, 0xFF000000, 0, dcAll, deAll, 255, false);
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_TRUE(corners.empty());
    drawBox({0, 0, 1, 10}, {false, 0, 0}, 0xFF000000, Colors::clNone, dcAll, deAll, 255, false);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"fillRect 0 0 1 10"}));
}

TEST_F(StyleTest, SquareBoxEdgeSets)
{
    drawBox({10, 20, 30, 40}, {false, 0, 0}, Colors::clNone, 0, dcAll, 0, 128, false);
    drawBox({10, 20, 30, 40}, {false, 0, 0}, Colors::clNone, 0, dcAll, 2, 255, false);
    drawBox({10, 20, 30, 40}, {false, 0, 0}, Colors::clNone, 0, dcAll, 3, 255, false);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"polylineStrip 4 10 60 10 20 40 20 40 61",
                                                         "polylineStrip 4 10 20 40 20 40 59 9 59",
                                                         "rect 10 20 30 40"}));
    EXPECT_EQ(painter.calls[0].a, 128);
}

TEST_F(StyleTest, RoundedBoxRadiiCornersAndEdges)
{
    drawBox({0, 0, 30, 30}, {false, 20, 20}, 0xFF000000, 0, dcAll, deAll, 255, false);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].size, 30) << "radius cut to half the side";
    corners.clear();
    drawBox({0, 0, 30, 30}, {false, 20, 20}, 0xFF000000, 0, dcAll, deAll, 255, true);
    EXPECT_EQ(corners[0].size, 40);
    corners.clear();
    painter.clear();
    drawBox({0, 0, 400, 400}, {false, 129, 128}, Colors::clNone, 0, dcAll, deAll, 255, false);
    EXPECT_EQ(painter.only("arc").size(), 2u) << "the pair with radius 129 uses arcs";
    EXPECT_EQ(corners.size(), 2u) << "the pair with radius 128 uses cached corners";
    corners.clear();
    painter.clear();
    drawBox({0, 0, 50, 40}, {false, 5, 5}, Colors::clNone, 0, dcRight, 2, 255, false);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[0].corner, cornerTopRight);
    EXPECT_EQ(corners[1].corner, cornerBottomRight);
    EXPECT_EQ(painter.only("lines")[0].args[0], 6) << "no left edge: three segments";
    corners.clear();
    painter.clear();
    drawBox({0, 0, 50, 40}, {true, 5, 7}, Colors::clNone, 0, dcNone, 0, 255, false);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"lines 6 5 0 45 0 0 5 0 33 50 5 50 33"}))
        << "vertical, no bottom edge; the sides stop R2 above the bottom";
}

TEST_F(StyleTest, NegativeRadiusIsAContractViolation)
{
    EXPECT_THROW(drawBox({0, 0, 30, 30}, {false, -1, 0}, 0, 0, dcAll, deAll, 255, false), adt::Exception);
}

TEST_F(StyleTest, FocusFrameDotsAlternate)
{
    GenericStyle::drawFocus(0, 0, 3, 2, 0);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"primitive 0 5 0 0 0 0 2 0 3 1 2 2 0 2"}));
}

TEST_F(StyleTest, DefaultStylesFollowTheTheme)
{
    ButtonStyle& first = ButtonStyle::defaultStyleRef();
    EXPECT_EQ(first.color, 0xFFFFFF00u);
    EXPECT_EQ(first.hoverColor, 0xE1E8FF00u);
    EXPECT_EQ(first.focusEdgeColor, first.pushEdgeColor);
    adt::SharedPtr<ButtonStyle> held = ButtonStyle::defaultStyle();
    auto copy = adt::SharedPtr<ButtonStyle>(new ButtonStyle(first));
    EXPECT_TRUE(copy->copied);
    copy->setHoverColor(Colors::clNone);
    EXPECT_EQ(copy->hoverColor, 0xE1E8FF00u);
    theme::buttonColor = 0x11223300;
    theme::clearGlobalStyles();
    EXPECT_NE(&ButtonStyle::defaultStyleRef(), held.get());
    EXPECT_EQ(ButtonStyle::defaultStyleRef().color, 0x11223300u);
    EXPECT_EQ(held->color, 0xFFFFFF00u) << "a style obtained earlier stays as it was";
    copy->setColor(Colors::clNone);
    EXPECT_EQ(copy->color, 0x11223300u);
    theme::buttonColor = Colors::clNone;
    theme::clearGlobalStyles();
    copy->setFontSize(-1);
    EXPECT_EQ(copy->fontSize, FL_NORMAL_SIZE);
    copy->setFontSize(0);
    EXPECT_EQ(copy->fontSize, 0);
}

TEST_F(StyleTest, ButtonBoxColoursByState)
{
    ButtonStyle s;
    struct Case {
        unsigned short state;
        unsigned fill, edge;
    } cases[] = {{0, 0xFFFFFF00, 0xC7CCD000},
                 {ButtonStyle::STATE_HOVER, 0xE1E8FF00, 0x42A5F500},
                 {ButtonStyle::STATE_PUSHED, 0xC1DCFC00, 0x3484C400}};
    for (const Case& c : cases) {
        painter.clear();
        s.drawButtonBox({0, 0, 20, 10}, c.state);
        ASSERT_EQ(painter.calls.size(), 2u);
        EXPECT_EQ(rgbOf(painter.calls[0]), c.fill) << c.state;
        EXPECT_EQ(rgbOf(painter.calls[1]), c.edge) << c.state;
    }
    s.color = Colors::clNone;
    painter.clear();
    s.drawButtonBox({0, 0, 20, 10}, 0);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"rect 0 0 20 10"}));
    EXPECT_EQ(rgbOf(painter.calls[0]), Fl::get_color(FL_LIGHT1)) << "a frame in entry 50 only";
    s.edgeColor = Colors::clNone;
    painter.clear();
    s.drawButtonBox({0, 0, 20, 10}, ButtonStyle::STATE_NOTHING_WHEN_NONE);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(StyleTest, ButtonShadowWrapsLikeTheToolkitAverage)
{
    EXPECT_EQ(colorAverageWide(0x80808000, 0xFFFFFF00, 1 * 255.0f / 100), 0xBCBCBC00u);
    EXPECT_EQ(colorAverageWide(0x80808000, 0xFFFFFF00, 2 * 255.0f / 100), 0x78787800u);
    EXPECT_EQ(colorAverageWide(0x80808000, 0xFFFFFF00, 3 * 255.0f / 100), 0x34343400u);
    ButtonStyle s;
    s.shadow = 2;
    s.radius = 4;
    s.drawButtonBox({10, 10, 40, 20}, 0);
    ASSERT_FALSE(painter.calls.empty());
    EXPECT_EQ(painter.calls[0].str(), "fillRect 16 12 32 4") << "the shadow comes first, 2 right and 2 down";
    EXPECT_EQ(rgbOf(painter.calls[0]), 0x78787800u);
}

TEST_F(StyleTest, DisabledColoursFallBack)
{
    ButtonStyle s;
    s.setDisabledBackColor(Colors::clNone);
    EXPECT_EQ(s.disabledBackColorValue, 0xFFFFFF00u);
    s.disabledBackColorValue = Colors::clNone;
    EXPECT_EQ(s.disabledBackColor(), fl_inactive(0xFFFFFF00));
    EditStyle e;
    ASSERT_FALSE(isColor(EditStyle::defaultStyleRef().disabledFillColor));
    e.setDisabledColor(Colors::clNone);
    EXPECT_EQ(e.disabledFillColor, EditStyle::defaultStyleRef().color);
    e.disabledFillColor = 0x12345600;
    e.drawBox({0, 0, 10, 10}, EditStyle::EditDisabled | EditStyle::EditFocus);
    EXPECT_EQ(rgbOf(painter.calls[0]), 0x12345600u);
    EXPECT_EQ(rgbOf(painter.calls[1]), 0x3484C400u);
}

TEST_F(StyleTest, WindowStyleDefaultsAndShadowRings)
{
    WindowStyle w;
    EXPECT_EQ(w.marginX, 2);
    EXPECT_EQ(w.marginWidth, 2);
    EXPECT_EQ(w.marginY + w.marginHeight + w.cornerRadius, 0);
    EXPECT_EQ(w.edgeColor, Colors::clNone);
    w.setEdgeColor(Colors::clNone);
    EXPECT_EQ(w.edgeColor, WindowStyle::defaultStyleRef().edgeColor);
    w.drawWindowEdgeShadow({0, 0, 200, 100}, 10);
    std::vector<int> alphas;
    for (const PaintCall& c : painter.calls) alphas.push_back(c.a);
    EXPECT_EQ(alphas, (std::vector<int>{5, 8, 13, 20, 29, 40, 53, 68, 85, 103}));
    EXPECT_EQ(painter.calls[0].str(), "rect 4 4 196 96");
    TooltipWindowStyle t;
    EXPECT_EQ(t.color, 0xFEFEFE00u);
    EXPECT_EQ(t.edgeColor, 0xC7CCD000u);
}

TEST_F(StyleTest, ScrollBarDefaultsFromTheTheme)
{
    ScrollBarStyle s;
    EXPECT_EQ(s.width, 18);
    EXPECT_EQ(s.triangleWidth, 8);
    EXPECT_EQ(s.buttonWidth, 0);
    EXPECT_EQ(s.color, 0xF0F0F000u);
    EXPECT_EQ(s.navButtonColor, 0xF0F0F000u);
    EXPECT_EQ(s.sliderColor, 0xCDCDCD00u);
    EXPECT_EQ(s.buttonKind, 1);
    EXPECT_EQ(s.alwaysVisible, 0);
    theme::scrollWidth = 12;
    EXPECT_EQ(ScrollBarStyle().width, 12);
    theme::scrollWidth = 0;
    s.setSliderColor(Colors::clNone);
    EXPECT_EQ(s.sliderColor, ScrollBarStyle::defaultStyleRef().sliderColor);
}

TEST_F(StyleTest, StackedEditButtonsStrokeAwayFromTheSharedSide)
{
    EditNavigatorStyle s;
    s.edgeRadius = 4;
    unsigned short upper = NavigatorStyle::NavEditButton | NavigatorStyle::NavEditRight | NavigatorStyle::NavEditUpper;
    s.drawNavigatorButtonBox({0, 0, 16, 10}, upper);
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_EQ(corners[0].corner, cornerTopRight);
    EXPECT_EQ(painter.only("lines")[0].str(), "lines 6 0 10 0 0 0 0 12 0 16 4 16 10");
    corners.clear();
    painter.clear();
    unsigned short inner = NavigatorStyle::NavEditButton | NavigatorStyle::NavEditLower;
    s.drawNavigatorButtonBox({0, 0, 16, 10}, inner);
    EXPECT_TRUE(corners.empty()) << "a column that is not right-most is square";
    painter.clear();
    s.buttonColor = s.buttonEdgeColor = Colors::clNone;
    s.drawNavigatorButtonBox({0, 0, 16, 10}, NavigatorStyle::NavDisabled);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(StyleTest, CheckBoxStateReachesTheDecoration)
{
    static int seenState = -1;
    static Fl_Color seenMixed = 0;
    decor::hooks().checkBoxIcon = [](int, int, int, int state, bool, Fl_Color, Fl_Color, Fl_Color mixed, Fl_Color,
                                     int) {
        seenState = state;
        seenMixed = mixed;
    };
    CheckboxStyle s;
    s.nullColor = 0x00FF0000;
    s.drawCheckBox(0, 0, CheckBoxNull, true, false, false);
    decor::hooks().checkBoxIcon = nullptr;
    EXPECT_EQ(seenState, 2);
    EXPECT_EQ(seenMixed, 0x00FF0000u);
}

} // namespace
