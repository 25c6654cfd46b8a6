// Schemes, the box table and the colour map.
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>
#include <stdlib.h>

#include "adt/adt_exception.h"
#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class ThemeTest : public ToolkitTest {
protected:
    void TearDown() override { Fl::scheme("none"); }
    static void paint(Fl_Widget& w) { w.draw(); }
};

TEST_F(ThemeTest, SchemeNamesCompareExactlyAndReachTheEnvironment)
{
    Fl::scheme("GTK+");
    EXPECT_EQ(Fl::scheme(), nullptr);
    EXPECT_STREQ(getenv("FLTK_SCHEME"), "");
    Fl::scheme("gtk+");
    EXPECT_STREQ(Fl::scheme(), "gtk+");
    EXPECT_STREQ(getenv("FLTK_SCHEME"), "gtk+");
    Fl::scheme("something else");
    EXPECT_EQ(Fl::scheme(), nullptr);
    setenv("FLTK_SCHEME", "gleam", 1);
    Fl::scheme(nullptr);
    EXPECT_STREQ(Fl::scheme(), "gleam") << "a null name reads the environment";
}

TEST_F(ThemeTest, EachSchemeInstallsItsMargins)
{
    struct Case {
        const char* scheme;
        int dx, dw, thin, round, scrollbar;
    } cases[] = {{"velt_theme", 1, 2, 1, 2, 15}, {"plastic", 4, 8, 2, 2, 16}, {"gtk+", 2, 4, 1, 2, 15},
                 {"gleam", 2, 4, 2, 2, 15},      {"none", 2, 4, 1, 3, 16}};
    for (const Case& c : cases) {
        Fl::scheme(c.scheme);
        EXPECT_EQ(Fl::box_dx(FL_UP_BOX), c.dx) << c.scheme;
        EXPECT_EQ(Fl::box_dw(FL_UP_BOX), c.dw) << c.scheme;
        EXPECT_EQ(Fl::box_dx(FL_THIN_UP_BOX), c.thin) << c.scheme;
        EXPECT_EQ(Fl::box_dx(FL_ROUND_UP_BOX), c.round) << c.scheme;
        EXPECT_EQ(Fl::scrollbar_size(), c.scrollbar) << c.scheme;
    }
    EXPECT_EQ(Fl::box_dw((Fl_Boxtype)72), 18);
    EXPECT_EQ(Fl::box_dh((Fl_Boxtype)73), 18);
    EXPECT_EQ(Fl::box_dx((Fl_Boxtype)74), 0);
}

TEST_F(ThemeTest, VeltUpBoxKeepsItsOutlineWhenInactive)
{
    Fl::scheme("velt_theme");
    Fl_Box b(FL_VELT_UP_BOX, 0, 0, 20, 10, nullptr);
    b.color(FL_WHITE);
    b.deactivate();
    paint(b);
    std::vector<PaintCall> rects = painter.only("rect"), fills = painter.only("fillRect");
    ASSERT_EQ(rects.size(), 1u);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ((rects[0].r << 16) | (rects[0].g << 8) | rects[0].b, 0xC7CCD0);
    EXPECT_EQ(fills[0].args, (std::vector<double>{1, 1, 18, 8}));
    EXPECT_LT(fills[0].r, 255) << "the inside is dimmed";
}

TEST_F(ThemeTest, BorderBoxesOfTheTheme)
{
    Fl::scheme("velt_theme");
    Fl_Box b((Fl_Boxtype)71, 0, 0, 20, 10, nullptr);
    b.color(FL_WHITE);
    paint(b);
    std::vector<PaintCall> rects = painter.only("rect");
    ASSERT_EQ(rects.size(), 2u) << "the hover border draws a second outline";
    uchar r, g, bl;
    Fl::get_color(FL_LIGHT1, r, g, bl);
    EXPECT_EQ(rects[0].r, r);
    Fl::get_color(FL_SELECTION_COLOR, r, g, bl);
    EXPECT_EQ(rects[1].b, bl);
}

TEST_F(ThemeTest, ColourArithmetic)
{
    EXPECT_EQ(fl_contrast(FL_BLACK, FL_BLACK), FL_WHITE);
    EXPECT_EQ(fl_color_average(FL_BLACK, 0x01010100, 0.5f), FL_BLACK);
    EXPECT_EQ(Fl::get_color(FL_GRAY), 0xC0C0C000u);
    EXPECT_THROW(Fl::set_color(256, 0x12345600u), adt::Exception);
    Fl::set_color(256 + 7, 1, 2, 3);
    EXPECT_EQ(Fl::get_color(7), 0x01020300u) << "the three-byte form masks the index";
    Fl::set_color(7, 0xFFFFFF00u);
}

TEST_F(ThemeTest, BackgroundRebuildsTheGreyRamp)
{
    unsigned saved[24];
    for (int i = 0; i < 24; i++) saved[i] = Fl::get_color(FL_GRAY_RAMP + i);
    Fl::background(200, 100, 0);
    uchar r, g, b;
    Fl::get_color(FL_GRAY, r, g, b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 1) << "channels are clamped to 1..254 first";
    Fl::get_color(FL_GRAY_RAMP + 23, r, g, b);
    EXPECT_EQ(r, 255);
    for (int i = 0; i < 24; i++) Fl::set_color(FL_GRAY_RAMP + i, saved[i]);
}

} // namespace
