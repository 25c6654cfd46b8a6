// Colour state, fonts and text measuring of the driver.
#include <FL/fl_draw.H>

#include "gui_text.h"
#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class TextTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        gui::resetFontHooks();
        fl_pixel_width = 1;
        fl_global_alpha = 255;
    }
    void TearDown() override
    {
        gui::resetFontHooks();
        fl_pixel_width = 1;
        fl_global_alpha = 255;
    }
};

TEST_F(TextTest, GlobalAlphaScalesColoursSetInItsScope)
{
    {
        gui::TempGlobalAlpha half(128);
        gui::set_full_color(255, 0, 0, 200);
        EXPECT_EQ(fl_color_a, 100);
        fl_color(255, 0, 0);
        EXPECT_EQ(fl_color_a, 128);
    }
    EXPECT_EQ(fl_global_alpha, 255);
    fl_color(FL_RED);
    EXPECT_EQ(fl_color_a, 255);
    EXPECT_EQ(fl_color_r, 255);
    EXPECT_EQ(fl_color(), FL_RED);
    gui::set_inverse_color(FL_WHITE, true);
    EXPECT_EQ(fl_color_r, 0);
}

TEST_F(TextTest, SelectingTheCurrentFontLooksNothingUp)
{
    static gui::FontHooks base;
    base = gui::fontHooks();
    static int calls;
    calls = 0;
    gui::fontHooks().byNumber = [](int n) {
        calls++;
        return base.byNumber(n);
    };
    fl_font(0, FL_NORMAL_SIZE);
    int after = calls;
    fl_font(0, FL_NORMAL_SIZE);
    EXPECT_EQ(calls, after);
    gui::set_font_charSize(0, 20);
    fl_font(0, FL_NORMAL_SIZE);
    EXPECT_EQ(calls, after + 2);
}

TEST_F(TextTest, MeasuresAreInLogicalPixels)
{
    static gui::FontHooks base;
    base = gui::fontHooks();
    gui::fontHooks().textWidth = [](Font*, const char*, int, int, double) { return 101; };
    gui::fontHooks().textDoubleWidth = [](Font*, const char*, int, int, double) { return 101.0; };
    fl_pixel_width = 2;
    fl_font(0, 10);
    EXPECT_DOUBLE_EQ(fl_width("abc"), 50);
    EXPECT_DOUBLE_EQ(gui::textDoubleWidth("abc", 3, 1.0), 50.5);
    EXPECT_EQ(gui::textWidthEx("abc", 3, 1.0), 50);
    EXPECT_DOUBLE_EQ(fl_width(0x430u), 0) << "a Cyrillic code point has no width here";
    EXPECT_DOUBLE_EQ(fl_width((const char*)nullptr), 0);
}

TEST_F(TextTest, PendingFontsDrawWithTheSystemFont)
{
    static gui::FontHooks base;
    base = gui::fontHooks();
    static Font* pendingFont;
    pendingFont = base.withSize(base.byNumber(0), 14, 2);
    gui::fontHooks().pending = [](Font* f) { return f == pendingFont; };
    static int systemAsked;
    systemAsked = 0;
    gui::fontHooks().system = [](int size, int style) {
        systemAsked++;
        EXPECT_EQ(size, 14);
        EXPECT_EQ(style, 2);
        return base.system(size, style + 8); // a font of its own
    };
    int number = base.number(pendingFont);
    fl_font(number, 14);
    EXPECT_EQ(systemAsked, 1);
    EXPECT_NE(gui::current_font(), pendingFont);
    EXPECT_EQ(fl_font(), number) << "the driver still records the font asked for";
}

TEST_F(TextTest, FontByPixelHeight)
{
    fl_pixel_width = 2;
    gui::set_font_charSize(0, 12);
    int cs = 0;
    EXPECT_TRUE(gui::get_font_charSize(cs));
    EXPECT_EQ(cs, 12);
    fl_font(0, 10);
    EXPECT_FALSE(gui::get_font_charSize(cs));
}

TEST_F(TextTest, TextGoesToThePainter)
{
    fl_draw("abc", 3, 1.7f, 2.2f);
    fl_draw(90, "xy", 2, 5, 6);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"text 'abc' 1 2", "textAngle 'xy' 90 5 6"}));
}

} // namespace
