#include "SvgTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace nano___;
using svgtest::Bitmap;
using svgtest::render;

namespace {

std::string doc(int w, int h, const std::string& body)
{
    return "<svg width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>";
}

Bitmap draw(int w, int h, const std::string& body, const SvgParameters& params = DefaultParameters)
{
    return render(doc(w, h, body), w, h, 1.0f, params);
}

uint32_t rgba(const Bitmap& b, int x, int y)
{
    const uint8_t* p = b.at(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

TEST(SvgRaster, ClearsOnlyTheRowsWidth)
{
    svgtest::Image img = svgtest::parse(doc(4, 3, "<rect width=\"2\" height=\"3\"/>"));
    std::vector<uint8_t> buf(3 * 24, 0xAB);
    NSVGrasterizer* r = nsvgCreateRasterizer();
    nsvgRasterize(r, img.get(), 0, 0, 1, buf.data(), 4, 3, 24, DefaultParameters);
    nsvgDeleteRasterizer(r);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(buf[y * 24 + x], x % 4 == 3 && x < 8 ? 255 : 0) << x << "," << y;
        for (int x = 16; x < 24; ++x)
            EXPECT_EQ(buf[y * 24 + x], 0xAB);
    }
}

TEST(SvgRaster, CoverageAndCompositing)
{
    Bitmap square = draw(8, 8, "<rect x=\"2\" y=\"2\" width=\"4\" height=\"4\"/>");
    EXPECT_EQ(rgba(square, 3, 3), 0x000000FFu);
    EXPECT_EQ(rgba(square, 2, 5), 0x000000FFu);
    EXPECT_EQ(square.alpha(1, 3), 0);
    EXPECT_EQ(square.alpha(6, 3), 0);

    // Half a pixel: 25 of 51 per sub-scanline, five times.
    Bitmap half = draw(4, 4, "<rect width=\"0.5\" height=\"4\"/>");
    EXPECT_EQ(rgba(half, 0, 2), 0x0000007Du);

    // Transparent pixels take the colour of their visible neighbours.
    Bitmap fringe = draw(4, 2, "<rect width=\"1\" height=\"2\" fill=\"red\"/>");
    EXPECT_EQ(rgba(fringe, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(rgba(fringe, 1, 0), 0xFF000000u);
    EXPECT_EQ(rgba(fringe, 2, 0), 0x00000000u);

    // A hole of the lower shape shows the background; the upper shape covers both.
    Bitmap holes = draw(8, 8,
        "<path fill-rule=\"evenodd\" d=\"M0 0h8v8h-8z M2 2h4v4h-4z\"/>"
        "<rect x=\"4\" y=\"4\" width=\"4\" height=\"4\" fill=\"#f00\"/>");
    EXPECT_EQ(rgba(holes, 1, 1), 0x000000FFu);
    EXPECT_EQ(holes.alpha(3, 3), 0);
    EXPECT_EQ(rgba(holes, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(rgba(holes, 7, 7), 0xFF0000FFu);

    // Half-transparent red over opaque blue, straight alpha in the result.
    Bitmap over = draw(2, 2, "<rect width=\"2\" height=\"2\" fill=\"blue\"/><rect width=\"2\" height=\"2\" fill=\"red\" fill-opacity=\"0.5\"/>");
    EXPECT_EQ(rgba(over, 0, 0), 0x7F0080FFu);

    EXPECT_EQ(draw(8, 8, "<line x1=\"0\" y1=\"4\" x2=\"8\" y2=\"4\" stroke=\"#000\" stroke-width=\"0.005\"/>").alpha(4, 4), 0);
}

TEST(SvgRaster, Gradients)
{
    Bitmap lin = draw(100, 2,
        "<linearGradient id=\"g\"><stop offset=\"0.3\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
        "<rect width=\"100\" height=\"2\" fill=\"url(#g)\"/>");
    EXPECT_EQ(rgba(lin, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(rgba(lin, 29, 0), 0xFF0000FFu);
    // Columns are sampled at their left edge: x = 99 is parameter 0.99.
    EXPECT_EQ(rgba(lin, 99, 0), 0x0400FAFFu);
    const uint8_t* mid = lin.at(65, 0);
    EXPECT_NEAR(mid[0], 128, 3);
    EXPECT_NEAR(mid[2], 127, 3);

    Bitmap rad = draw(20, 20,
        "<radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" stop-color=\"#000\"/></radialGradient>"
        "<rect width=\"20\" height=\"20\" fill=\"url(#g)\"/>");
    EXPECT_GT(rad.at(10, 10)[0], 230);
    EXPECT_LT(rad.at(10, 0)[0], 20);
    EXPECT_EQ(rad.at(0, 0)[0], 0); // beyond the circle: the end colour continues
}

TEST(SvgRaster, ColourParameters)
{
    const std::string icon = "<rect width=\"4\" height=\"4\" fill=\"#00f\" stroke=\"#0f0\" stroke-width=\"2\" "
                             "_color=\"color\" _push_color=\"color\" _focus_color=\"nothing\"/>";
    SvgParameters p;
    p.color = nano___::rgb(255, 0, 0) | 0x5A;
    p.setMask = SvgParameters::SET_COLOR;

    EXPECT_EQ(rgba(draw(8, 8, icon), 1, 1), 0x0000FFFFu);
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 1, 1), 0xFF0000FFu); // fill
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 4, 2), 0xFF0000FFu); // stroke
    p.state = SvgParameters::STATE_HOVER;
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 1, 1), 0x0000FFFFu);
    p.state = SvgParameters::STATE_PUSH;
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 1, 1), 0xFF0000FFu);
    p.state = SvgParameters::STATE_FOCUS;
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 1, 1), 0x0000FFFFu);
    p.state = SvgParameters::STATE_NORMAL;
    p.setMask = 0;
    EXPECT_EQ(rgba(draw(8, 8, icon, p), 1, 1), 0x0000FFFFu);

    p.setMask = SvgParameters::SET_COLOR;
    EXPECT_EQ(rgba(draw(4, 4, "<rect width=\"4\" height=\"4\" fill-opacity=\"0.5\" _color=\"color\"/>", p), 1, 1), 0xFF0000FFu);
    EXPECT_EQ(rgba(draw(4, 4, "<rect width=\"4\" height=\"4\" opacity=\"0.5\" _color=\"color\"/>", p), 1, 1), 0xFF00007Fu);
    EXPECT_EQ(rgba(draw(4, 4,
                  "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#0f0\"/></linearGradient>"
                  "<rect width=\"4\" height=\"4\" fill=\"url(#g)\" _color=\"color\"/>",
                  p),
                  1, 1),
        0x00FF00FFu);
}

TEST(SvgStroke, CapsJoinsAndDashes)
{
    auto line = [](const std::string& extra) {
        return draw(24, 10, "<path d=\"M2 5 H12\" stroke=\"#000\" stroke-width=\"2\" fill=\"none\" " + extra + "/>");
    };
    Bitmap butt = line("");
    EXPECT_EQ(butt.alpha(2, 4), 255);
    EXPECT_EQ(butt.alpha(11, 5), 255);
    EXPECT_EQ(butt.alpha(1, 4), 0);
    EXPECT_EQ(butt.alpha(12, 4), 0);
    EXPECT_EQ(butt.alpha(5, 3), 0);
    EXPECT_EQ(butt.alpha(5, 6), 0);
    Bitmap square = line("stroke-linecap=\"square\"");
    EXPECT_EQ(square.alpha(1, 4), 255);
    EXPECT_EQ(square.alpha(12, 5), 255);
    EXPECT_EQ(square.alpha(13, 5), 0);
    Bitmap round = line("stroke-linecap=\"round\"");
    EXPECT_GT(round.alpha(1, 4), 0);
    EXPECT_LT(round.alpha(1, 4), 255);

    auto dashes = [](const std::string& extra) {
        Bitmap b = draw(24, 4, "<path d=\"M0 2 H20\" stroke=\"#000\" stroke-width=\"2\" " + extra + "/>");
        std::string s;
        for (int x = 0; x < 20; ++x)
            s += b.alpha(x, 1) == 255 ? '#' : b.alpha(x, 1) == 0 ? '.' : '?';
        return s;
    };
    EXPECT_EQ(dashes("stroke-dasharray=\"5 5\""), "#####.....#####.....");
    EXPECT_EQ(dashes("stroke-dasharray=\"4\" stroke-dashoffset=\"6\""), "..####....####....##");
    EXPECT_EQ(dashes("stroke-dasharray=\"4\" stroke-dashoffset=\"-2\""), "..####....####....##");
    EXPECT_EQ(dashes("stroke-dasharray=\"5,5\" stroke-dashoffset=\"7\""), "...#####.....#####..");
    EXPECT_EQ(dashes("stroke-dasharray=\"none\""), "####################");

    auto ring = [](const std::string& d, const std::string& extra) {
        return draw(16, 16, "<path d=\"" + d + "\" stroke=\"#000\" stroke-width=\"2\" fill=\"none\" " + extra + "/>");
    };
    Bitmap miter = ring("M4 4 H12 V12 H4 Z", "");
    EXPECT_EQ(miter.alpha(3, 3), 255);
    EXPECT_EQ(miter.alpha(12, 12), 255);
    EXPECT_EQ(miter.alpha(6, 6), 0);
    Bitmap bevel = ring("M4 4 H12 V12 H4 Z", "stroke-miterlimit=\"1.4\"");
    EXPECT_GT(bevel.alpha(3, 3), 50);
    EXPECT_LT(bevel.alpha(3, 3), 200);
    // Ends within the distance tolerance of the start: closed, joined there.
    EXPECT_EQ(ring("M4 4 H12 V12 H4 V4.005", "").alpha(3, 3), 255);
    EXPECT_EQ(ring("M4 4 H12 V12 H4 V5", "").alpha(3, 3), 0);
}

TEST(SvgRaster, HostileGeometryFinishes)
{
    const char* bodies[] = {
        "<path d=\"M-1e30 0 L1e30 5 L0 1e30 z\"/>",
        "<path d=\"M0 0 C1e20 1e20 -1e20 1e20 5 5 C1e20 1e20 -1e20 1e20 5 5\" stroke=\"#000\"/>",
        "<path d=\"M0 0 L1e30 1\" stroke=\"#000\" stroke-dasharray=\"1\"/>",
        "<path d=\"M0 0 L16 16\" stroke=\"#000\" stroke-width=\"1e30\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>",
        "<path d=\"M0 0 L16 16 L0 16\" stroke=\"#000\" stroke-width=\"1e-30\" stroke-dasharray=\"1e-7 1\"/>",
        "<path d=\"M0 0 L1e999 1e999 L-1e999 5z\" stroke=\"#000\" stroke-width=\"-0e999\"/>",
        "<rect width=\"16\" height=\"16\" fill=\"url(#g)\"/><radialGradient id=\"g\" r=\"0\"><stop/><stop offset=\"1\"/></radialGradient>",
    };
    for (const char* body : bodies) {
        Bitmap b = draw(16, 16, body);
        EXPECT_EQ(b.px.size(), 16u * 16 * 4) << body;
    }
}
