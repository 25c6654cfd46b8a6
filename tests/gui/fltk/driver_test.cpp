// The graphics driver: clip stack, integer primitives, themed shapes,
// vertex paths and the matrix.
#include <FL/fl_draw.H>

#include <cstdarg>
#include <string>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

std::vector<std::string> messages;

void record(const char* fmt, ...)
{
    char buf[256];
    va_list a;
    va_start(a, fmt);
    vsnprintf(buf, sizeof buf, fmt, a);
    va_end(a);
    messages.push_back(buf);
}

class DriverTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        messages.clear();
        oldWarning = Fl::warning;
        oldError = Fl::error;
        Fl::warning = record;
        Fl::error = record;
    }
    void TearDown() override
    {
        while (fl_graphics_driver->clip_depth_now() > 0)
            fl_pop_clip();
        while (fl_graphics_driver->matrix_stack_depth() > 0)
            fl_pop_matrix();
        Fl::warning = oldWarning;
        Fl::error = oldError;
    }
    void (*oldWarning)(const char*, ...);
    void (*oldError)(const char*, ...);
};

TEST_F(DriverTest, ClipStackOverflowKeepsOuterEntriesOnPop)
{
    for (int i = 0; i < 31; i++)
        fl_push_clip(i, i, 100, 100);
    EXPECT_TRUE(messages.empty());
    painter.clear();
    fl_push_clip(50, 50, 10, 10);
    ASSERT_EQ(messages, (std::vector<std::string>{"fl_push_clip: clip stack overflow!\n"}));
    EXPECT_EQ(painter.lines().back(), "clip 30 30 70 70") << "the 31st clip stays in force";
    fl_pop_clip(); // pairs with the refused push
    EXPECT_EQ(painter.lines().back(), "clip 30 30 70 70") << "the refused push's pop removes nothing";
    fl_pop_clip();
    EXPECT_EQ(painter.lines().back(), "clip 29 29 71 71");
    fl_push_no_clip();
    fl_push_no_clip();
    EXPECT_EQ(messages.back(), "fl_push_no_clip: clip stack overflow!\n");
}

TEST_F(DriverTest, ClipStackUnderflowKeepsTheBase)
{
    fl_pop_clip();
    EXPECT_EQ(messages, (std::vector<std::string>{"fl_pop_clip: clip stack underflow!\n"}));
    EXPECT_EQ(painter.lines().back(), "unclip");
}

TEST_F(DriverTest, EmptyAndDegenerateClips)
{
    fl_push_clip(10, 10, 0, 0);
    EXPECT_EQ(painter.lines().back(), "unclip") << "an empty box leaves drawing unclipped";
    fl_pop_clip();
    fl_push_clip(10, 10, 5, 0);
    EXPECT_EQ(painter.lines().back(), "clip 10 10 5 0") << "one size 0 hides everything";
    fl_pop_clip();
    fl_push_clip(0, 0, 10, 10);
    fl_push_clip(50, 50, 10, 10);
    Fl_Region r = fl_clip_region();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->w == 0 || r->h == 0) << "a box outside the clip yields an empty rectangle";
}

TEST_F(DriverTest, ClipTests)
{
    int X, Y, W, H;
    EXPECT_EQ(fl_clip_box(1, 2, 3, 4, X, Y, W, H), 0);
    EXPECT_EQ(fl_not_clipped(-10, -10, 5, 5), 0);
    fl_push_clip(10, 10, 100, 100);
    EXPECT_EQ(fl_not_clipped(0, 20, 10, 10), 1) << "touching the left edge counts as visible";
    EXPECT_EQ(fl_not_clipped(0, 20, 9, 10), 0);
    EXPECT_EQ(fl_clip_box(20, 20, 10, 10, X, Y, W, H), 0);
    EXPECT_EQ(X, 20);
    EXPECT_EQ(W, 10);
    EXPECT_EQ(fl_clip_box(0, 0, 20, 20, X, Y, W, H), 1);
    EXPECT_EQ(X, 10);
    EXPECT_EQ(Y, 10);
    EXPECT_EQ(W, 10);
    EXPECT_EQ(H, 10);
    EXPECT_EQ(fl_clip_box(200, 200, 5, 5, X, Y, W, H), 2);
    fl_clip_region(nullptr);
    EXPECT_EQ(painter.lines().back(), "unclip");
    EXPECT_EQ(fl_clip_box(200, 200, 5, 5, X, Y, W, H), 0);
}

TEST_F(DriverTest, IntegerPrimitivesReachThePainterAsGiven)
{
    fl_xyline(0, 0, 10, 5, 20);
    fl_yxline(1, 2, 3, 4);
    fl_line(0, 0, 5, 5);
    fl_rectf(0, 0, 0, 10);
    fl_rect(0, 0, 10, -1);
    fl_rectf(1, 2, 3, 4);
    fl_polygon(0, 0, 10, 0, 0, 10);
    fl_polygon(0, 0, 10, 0, 10, 10, 0, 10);
    fl_loop(0, 0, 1, 1, 2, 2);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{
                                   "polylineStrip 4 0 0 10 0 10 5 20 5",
                                   "polylineStrip 3 1 2 1 3 4 3",
                                   "line 0 0 5 5",
                                   "fillRect 1 2 3 4",
                                   "primitive 5 3 0 0 0 0 10 0 0 10",
                                   "primitive 2 3 0 0 0 0 10 0 0 10",
                                   "primitive 4 6 0 0 0 0 10 0 10 10 0 0 10 10 0 10",
                                   "polylineLoop 3 0 0 1 1 2 2",
                               }));
}

TEST_F(DriverTest, FilledRoundedRectangle)
{
    fl_rounded_rect(0, 0, 40, 20, FL_RED, 100);
    // rad 10: four corner pies, top and bottom bands, no side bands.
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{
                                   "pie 0 0 20 20 90 90",
                                   "pie 20 0 20 20 0 90",
                                   "pie 20 0 20 20 0 -90",
                                   "pie 0 0 20 20 180 90",
                                   "fillRect 10 0 20 10",
                                   "fillRect 10 10 20 10",
                               }));
    painter.clear();
    fl_rounded_rect(0, 0, 9, 30, FL_RED, 50);
    EXPECT_EQ(painter.calls[0].str(), "pie 0 0 4 4 90 90") << "rad 9*50/200 = 2";
    painter.clear();
    fl_rounded_rect(5, 5, 30, 30, FL_RED, 0);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"fillRect 5 5 30 30"}));
}

TEST_F(DriverTest, OutlinedRoundedRectangleLimitsItsRadius)
{
    fl_rounded_rect(0, 0, 10, 20, 50);
    auto arcs = painter.only("arc");
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[0].str(), "arc 0 0 10 10 90 90");
    EXPECT_EQ(painter.only("line")[0].str(), "line 6 0 6 0");
}

TEST_F(DriverTest, ShadowAndPressHighlight)
{
    fl_button_shadow(1, 2, 10, 10, 0, 0);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"fillRect 1 2 12 13"}));
    EXPECT_EQ(painter.calls[0].r, 255) << "alpha 0 gives white";
    painter.clear();
    fl_animate_button_press(0, 0, 10, 10, 0);
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"rect 0 0 10 10"}));
}

TEST_F(DriverTest, MatrixStackOverflowDoesNotEatOuterEntries)
{
    for (int i = 1; i <= 32; i++) {
        fl_push_matrix();
        fl_translate(1, 0);
    }
    fl_push_matrix();
    EXPECT_EQ(messages, (std::vector<std::string>{"fl_push_matrix(): matrix stack overflow."}));
    fl_pop_matrix(); // pairs with the refused push: the current matrix stays
    EXPECT_DOUBLE_EQ(fl_transform_x(0, 0), 32);
    fl_pop_matrix();
    EXPECT_DOUBLE_EQ(fl_transform_x(0, 0), 31) << "the 32nd saved matrix comes back";
    while (fl_graphics_driver->matrix_stack_depth() > 0)
        fl_pop_matrix();
    fl_pop_matrix();
    EXPECT_EQ(messages.back(), "fl_pop_matrix(): matrix stack underflow.");
}

TEST_F(DriverTest, VerticesTruncateAndTransformedVerticesRoundToEven)
{
    fl_begin_points();
    fl_vertex(2.9, -2.9);
    fl_transformed_vertex(2.5, 3.5);
    fl_transformed_vertex(2.5, 3.5);
    fl_end_points();
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"primitive 0 2 0 0 2 -2 2 4"}));
    fl_push_matrix();
    fl_rotate(90);
    fl_begin_points();
    fl_vertex(1, 0);
    fl_end_points();
    fl_pop_matrix();
    EXPECT_EQ(painter.lines().back(), "primitive 0 1 0 0 0 -1");
}

TEST_F(DriverTest, PathBufferGrowsByDoubling)
{
    // The buffer is kept between paths: start from what earlier drawing left.
    fl_begin_line();
    fl_vertex(0, 0);
    const int capacity = fl_graphics_driver->path_capacity();
    ASSERT_GE(capacity, 16) << "the first vertex makes room for 16";
    for (int i = 1; i <= capacity; i++)
        fl_vertex(i, 0);
    EXPECT_EQ(fl_graphics_driver->path_capacity(), 2 * capacity);
    fl_end_line();
    EXPECT_EQ(painter.calls.back().op, "polylineStrip");
}

TEST_F(DriverTest, PolygonEnds)
{
    fl_begin_polygon();
    fl_vertex(0, 0);
    fl_vertex(10, 0);
    fl_vertex(10, 10);
    fl_vertex(0, 0);
    fl_end_polygon();
    EXPECT_EQ(painter.calls[0].str(), "primitive 5 3 0 0 0 0 10 0 10 10") << "repeated first point: a triangle";
    painter.clear();
    fl_begin_loop();
    for (int i = 0; i < 5; i++)
        fl_vertex(i * 10, (i % 2) * 10);
    fl_end_loop();
    EXPECT_EQ(painter.calls[0].str(), "primitive 2 6 0 0 0 0 10 10 20 0 30 10 40 0 0 0");
    painter.clear();
    fl_begin_line();
    fl_vertex(1, 1);
    fl_end_line();
    fl_begin_line();
    fl_end_line();
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"primitive 0 1 0 0 1 1", "primitive 0 0 0 0"}));
}

TEST_F(DriverTest, ComplexPolygonsCloseSubPaths)
{
    fl_begin_complex_polygon();
    fl_vertex(0, 0);
    fl_vertex(5, 5);
    fl_gap();
    EXPECT_EQ(fl_graphics_driver->path_points(), 0) << "a two-point sub-path is dropped";
    fl_end_complex_polygon();
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"primitive 0 0 0 0"}));

    fl_begin_complex_polygon();
    fl_vertex(0, 0);
    fl_vertex(10, 0);
    fl_vertex(10, 10);
    fl_vertex(0, 10);
    fl_gap();
    EXPECT_EQ(fl_graphics_driver->path_points(), 5);
    EXPECT_EQ(fl_graphics_driver->path_sub_start(), 5);
    // A hole: even-odd filling leaves it empty.
    fl_vertex(3, 3);
    fl_vertex(7, 3);
    fl_vertex(7, 7);
    fl_vertex(3, 7);
    painter.clear();
    fl_end_complex_polygon();
    ASSERT_EQ(painter.calls.size(), 1u);
    const PaintCall& c = painter.calls[0];
    EXPECT_EQ(c.args[0], 4) << "filled with triangles";
    double area = 0;
    for (size_t i = 4; i + 5 < c.args.size(); i += 6)
        area += std::abs((c.args[i + 2] - c.args[i]) * (c.args[i + 5] - c.args[i + 1]) -
                         (c.args[i + 4] - c.args[i]) * (c.args[i + 3] - c.args[i + 1])) / 2;
    EXPECT_DOUBLE_EQ(area, 100 - 16);
}

TEST_F(DriverTest, CircleUnderScaleAndTranslation)
{
    fl_push_matrix();
    fl_translate(50, 50);
    fl_scale(7);
    fl_circle(0, 0, 1);
    fl_pop_matrix();
    EXPECT_EQ(painter.lines(), (std::vector<std::string>{"pie 43 43 14 14 0 360"}));
}

TEST_F(DriverTest, ArcsNeedAPositiveBox)
{
    fl_arc(0, 0, 0, 10, 0, 90);
    fl_pie(0, 0, 10, -1, 0, 90);
    EXPECT_TRUE(painter.calls.empty());
    fl_line_style(0, -3);
    EXPECT_EQ(fl_line_width_, 3);
    fl_line_style(FL_DASH, 0);
    EXPECT_EQ(fl_line_width_, 1);
}

TEST_F(DriverTest, FloatingArcSegmentCountFollowsTheTransformedRadius)
{
    fl_push_matrix();
    fl_scale(100);
    fl_begin_line();
    fl_arc(0.0, 0.0, 1.0, 0.0, 360.0);
    // 2 * ceil(2 pi / (2 acos(1 - 0.125 / 100))) = 126 segments, 127 vertices.
    EXPECT_EQ(fl_graphics_driver->path_points(), 127);
    fl_end_line();
    fl_pop_matrix();
}

} // namespace
