#include "SvgTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace nano___;
using svgtest::parse;
using svgtest::shapeCount;

namespace {

std::string doc(const std::string& body, const std::string& root = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}

const NSVGshape* nth(const NSVGimage* img, int n)
{
    const NSVGshape* s = img->shapes;
    while (s && n-- > 0)
        s = s->next;
    return s;
}

std::vector<float> points(const NSVGpath* p)
{
    return std::vector<float>(p->pts, p->pts + p->npts * 2);
}

} // namespace

TEST(SvgValues, Numbers)
{
    struct Case {
        const char* text;
        double value;
        const char* rest;
    } cases[] = {
        { "12.5e-1", 1.25, "" },
        { "-.5", -0.5, "" },
        { ".", 0, "" },
        { "e5", 0, "" },
        { "1e", 1, "" },
        { "1em", 1, "em" },
        { "2ex", 2, "ex" },
        { "+3.25x", 3.25, "x" },
        { "0.12345678901234567890123", 0.12345678901234568, "" },
    };
    for (const Case& c : cases) {
        char buf[64];
        const char* rest = nsvg__parseNumber(c.text, buf, 64);
        EXPECT_STREQ(rest, c.rest) << c.text;
        EXPECT_NEAR(nsvg__atof(buf), c.value, 1e-12) << c.text;
    }
    char small[4];
    EXPECT_STREQ(nsvg__parseNumber("123456,", small, 4), ",");
    EXPECT_STREQ(small, "123");
}

TEST(SvgValues, Units)
{
    auto img = parse(doc("<g font-size=\"10\"><rect x=\"50%\" width=\"1em\" height=\"2ex\"/></g>",
        "width=\"1in\" height=\"10mm\" viewBox=\"10 0 200 100\" preserveAspectRatio=\"none\""));
    EXPECT_FLOAT_EQ(img->width, 96.0f);
    EXPECT_NEAR(img->height, 37.7953f, 1e-3);
    // The rect's own coordinates, before the view box maps them: x = 10 + 50% of 200.
    const NSVGshape* s = img->shapes;
    ASSERT_NE(s, nullptr);
    float sx = 96.0f / 200.0f, sy = 37.795277f / 100.0f;
    EXPECT_NEAR(s->bounds[0] / sx - (-10) , 110.0f, 1e-3);
    EXPECT_NEAR((s->bounds[2] - s->bounds[0]) / sx, 10.0f, 1e-3);
    EXPECT_NEAR((s->bounds[3] - s->bounds[1]) / sy, 10.4f, 1e-3);
}

TEST(SvgValues, Colours)
{
    struct Case {
        const char* text;
        unsigned rgb;
    } cases[] = {
        { "#F00", 0x0000FF },
        { "#ff0000", 0x0000FF },
        { "red", 0x0000FF },
        { "  red", 0x0000FF },
        { "#GG0000", 0x808080 },
        { "#123", 0x332211 },
        { "rgb(255,128,0)", 0x0080FF },
        { "rgb(100%, 50%, 0%)", 0x0080FF },
        { "rgb(300, 0, 0)", 0x0000FF },
        { "rgb(50%, 20, 0)", 0x808080 },
        { "rgb(-10%, 0%, 0%)", 0x808080 },
        { "rgb(1e9%, 0%, 0%)", 0x808080 },
        { "rgb(99999999999999999999%, 0%, 0%)", 0x0000FF },
        { "Red", 0x808080 },
        { "transparent", 0x808080 },
        { "yellowgreen", 0x32CD9A },
        { "", 0x808080 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(nsvg__parseColor(c.text), c.rgb) << c.text;
    EXPECT_EQ(nsvg__colorKeywordCount(), 147);
}

TEST(SvgValues, Transforms)
{
    struct Case {
        const char* text;
        float x, y, ex, ey;
    } cases[] = {
        { "translate(10) scale(2)", 1, 1, 12, 2 },
        { "rotate(90 10 10)", 20, 10, 10, 20 },
        { "matrix(1 0 0 1 5 6)", 1, 1, 6, 7 },
        { "skewX(45)", 0, 10, 10, 10 },
        { "translate(1,2,3) translate(5)", 0, 0, 5, 0 }, // too many numbers: ignored
        { "matrix(1 2 3)", 1, 1, 1, 1 },
        { "rotate(10 20)", 1, 1, 1, 1 },
        { "translate(5", 1, 1, 1, 1 },
        { "scale()", 1, 1, 1, 1 },
        // Names sharing one pair of parentheses: each reads the same numbers.
        { "scalescale(1 2 3) translate(5)", 0, 0, 5, 0 },
        { "scalerotate(90 10 10)", 20, 10, 10, 20 },
    };
    for (const Case& c : cases) {
        float t[6], x, y;
        nsvg__parseTransform(t, c.text);
        nsvg__xformPoint(&x, &y, c.x, c.y, t);
        EXPECT_NEAR(x, c.ex, 1e-4) << c.text;
        EXPECT_NEAR(y, c.ey, 1e-4) << c.text;
    }
    float t[6], inv[6];
    nsvg__parseTransform(t, "scale(0)");
    nsvg__xformInverse(inv, t);
    const float id[6] = { 1, 0, 0, 1, 0, 0 };
    EXPECT_EQ(0, std::memcmp(inv, id, sizeof id));
}

TEST(SvgParser, DocumentStructure)
{
    auto empty = parse("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->shapes, nullptr);
    EXPECT_EQ(shapeCount(parse("not svg at all <<<>>> ><").get()), 0);

    auto defs = parse(doc("<defs><rect width=\"5\" height=\"5\"/></defs><clipPath><rect width=\"5\" height=\"5\"/></clipPath>"));
    EXPECT_EQ(shapeCount(defs.get()), 1);

    auto hidden = parse(doc("<g display=\"none\"><rect width=\"5\" height=\"5\" display=\"inline\"/></g>"
                            "<rect width=\"5\" height=\"5\"/>"));
    ASSERT_EQ(shapeCount(hidden.get()), 2);
    EXPECT_EQ(nth(hidden.get(), 0)->flags & NSVG_FLAGS_VISIBLE, 0);
    EXPECT_EQ(nth(hidden.get(), 1)->flags & NSVG_FLAGS_VISIBLE, 1);

    // A group inside defs pushes nothing, so its end tag must not pop the
    // enclosing group's fill.
    auto nested = parse(doc("<g fill=\"red\"><defs><g></g></defs><rect width=\"5\" height=\"5\"/></g>"));
    ASSERT_EQ(shapeCount(nested.get()), 1);
    EXPECT_EQ(nested->shapes->fill.color & 0xFFFFFF, 0x0000FFu);

    std::string deep;
    for (int i = 0; i < 130; ++i)
        deep += "<g>";
    deep += "<rect width=\"5\" height=\"5\" fill=\"blue\"/>";
    for (int i = 0; i < 130; ++i)
        deep += "</g>";
    EXPECT_EQ(shapeCount(parse(doc(deep)).get()), 1);

    // Self-closing tag written against the name keeps the slash in the name.
    EXPECT_EQ(shapeCount(parse(doc("<rect/ ><rect width=\"1\" height=\"1\"/>")).get()), 1);
}

TEST(SvgParser, ClassRules)
{
    const char* sheet = "<style>.cls-1{fill:#00ff00;_color:color} .two{fill:red} .two{fill:blue}"
                        " path{fill:red} g .x{fill:red} .a .b{stroke:red}</style>";
    auto img = parse(doc(std::string(sheet) + "<path class=\"cls-1\" d=\"M0 0h5v5z\"/>"
        + "<path class=\"two\" d=\"M0 0h5v5z\"/>"
        + "<path class=\"two\" fill=\"#000080\" d=\"M0 0h5v5z\"/>"
        + "<path class=\"x\" d=\"M0 0h5v5z\"/>"
        + "<path class=\"a b\" d=\"M0 0h5v5z\"/>"
        + "<path class=\"a\" d=\"M0 0h5v5z\"/>"));
    ASSERT_EQ(shapeCount(img.get()), 6);
    EXPECT_EQ(nth(img.get(), 0)->fill.color & 0xFFFFFF, 0x00FF00u);
    EXPECT_STREQ(nth(img.get(), 0)->colorParams[NSVG_PARAM_COLOR], "color");
    EXPECT_EQ(nth(img.get(), 1)->fill.color & 0xFFFFFF, 0x0000FFu); // first rule wins
    EXPECT_EQ(nth(img.get(), 2)->fill.color & 0xFFFFFF, 0x800000u); // later attribute wins
    EXPECT_EQ(nth(img.get(), 3)->fill.color & 0xFFFFFF, 0u);
    EXPECT_EQ(nth(img.get(), 4)->stroke.type, NSVG_PAINT_NONE);
    EXPECT_EQ(nth(img.get(), 5)->stroke.type, NSVG_PAINT_COLOR);

    // A rule naming its own class again must not recurse.
    auto self = parse(doc("<style>.a{class:a;fill:red}</style><rect class=\"a\" width=\"1\" height=\"1\"/>"));
    ASSERT_EQ(shapeCount(self.get()), 1);
    EXPECT_EQ(self->shapes->fill.color & 0xFFFFFF, 0x0000FFu);
}

TEST(SvgParser, ColourParameterProperties)
{
    auto img = parse(doc("<g _color=\"color\" style=\"_hover_color:push_color\">"
                         "<rect width=\"1\" height=\"1\" _push_color=\"\"/></g><rect width=\"1\" height=\"1\"/>"));
    ASSERT_EQ(shapeCount(img.get()), 2);
    EXPECT_STREQ(img->shapes->colorParams[NSVG_PARAM_COLOR], "color");
    EXPECT_STREQ(img->shapes->colorParams[NSVG_PARAM_HOVER], "push_color");
    EXPECT_EQ(img->shapes->colorParams[NSVG_PARAM_PUSH], nullptr);
    EXPECT_EQ(nth(img.get(), 1)->colorParams[NSVG_PARAM_COLOR], nullptr);
}

TEST(SvgParser, ViewBoxScaling)
{
    auto img = parse(doc("<rect width=\"8.467\" height=\"8.467\" stroke=\"#000\"/>",
        "width=\"32\" height=\"32\" viewBox=\"0 0 8.467 8.467\""));
    EXPECT_EQ(img->width, 32);
    ASSERT_EQ(shapeCount(img.get()), 1);
    EXPECT_NEAR(img->shapes->bounds[2], 32.0f, 1e-3);
    EXPECT_NEAR(img->shapes->strokeWidth, 32.0f / 8.467f, 1e-3);

    auto stretched = parse(doc("<rect width=\"32\" height=\"32\"/>", "width=\"64\" height=\"32\" viewBox=\"0 0 32 32\""));
    EXPECT_NEAR(stretched->shapes->bounds[2], 64.0f, 1e-4);
    EXPECT_NEAR(stretched->shapes->bounds[3], 32.0f, 1e-4);

    auto meet = parse(doc("<rect width=\"32\" height=\"32\"/>",
        "width=\"64\" height=\"32\" viewBox=\"0 0 32 32\" preserveAspectRatio=\"xMidYMid meet\""));
    EXPECT_NEAR(meet->shapes->bounds[0], 16.0f, 1e-4);
    EXPECT_NEAR(meet->shapes->bounds[2], 48.0f, 1e-4);

    auto noSize = parse(doc("<rect x=\"5\" y=\"6\" width=\"10\" height=\"20\"/>"));
    EXPECT_EQ(noSize->width, 10);
    EXPECT_EQ(noSize->height, 20);
    EXPECT_EQ(noSize->shapes->bounds[0], 0);
}

TEST(SvgPath, Commands)
{
    struct Case {
        const char* d;
        std::vector<float> pts; // start point and every third point (segment ends)
        bool closed;
    } cases[] = {
        { "M10 10 L20 10 L20 20 Z", { 10, 10, 20, 10, 20, 20, 10, 10 }, true },
        { "M0 0 10 0 10 10", { 0, 0, 10, 0, 10, 10 }, false },
        { "m1 1 2 2", { 1, 1, 3, 3 }, false },
        { "L10 10 M0 0 L5 5", { 0, 0, 5, 5 }, false },
        { "M0 0 H10 V10 H0 Z", { 0, 0, 10, 0, 10, 10, 0, 10, 0, 0 }, true },
        { "M0 0 a1 1 0 11 5 5", {}, false }, // checked below
        { "M0 0 A0 5 0 0 1 10 0", { 0, 0, 10, 0 }, false },
        { "M3 3 A5 5 0 0 1 3 3 L4 4", { 3, 3, 3, 3, 4, 4 }, false },
        { "M0 0 X 5 5 L1 1", { 0, 0, 1, 1 }, false },
    };
    for (const Case& c : cases) {
        auto img = parse(doc(std::string("<path d=\"") + c.d + "\"/>", "viewBox=\"0 0 100 100\""));
        ASSERT_EQ(shapeCount(img.get()), 1) << c.d;
        const NSVGpath* p = img->shapes->paths;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->closed != 0, c.closed) << c.d;
        EXPECT_EQ((p->npts - 1) % 3, 0);
        if (c.pts.empty())
            continue;
        std::vector<float> ends;
        for (int i = 0; i < p->npts; i += 3) {
            ends.push_back(p->pts[i * 2]);
            ends.push_back(p->pts[i * 2 + 1]);
        }
        EXPECT_EQ(ends, c.pts) << c.d;
    }

    auto quad = parse(doc("<path d=\"M0 0 Q10 10 20 0 T40 0\"/>", "viewBox=\"0 0 100 100\""));
    auto q = points(quad->shapes->paths);
    ASSERT_EQ(q.size(), 14u);
    // Second segment: c1 = p0 + 2/3 (q - p0) with q = (30, -10) and p0 = (20, 0).
    EXPECT_NEAR(q[8], 20 + 2.0f / 3 * 10, 1e-4);
    EXPECT_NEAR(q[9], -20.0f / 3, 1e-4);

    auto arc = parse(doc("<path d=\"M0 0 a1 1 0 11 5 5\"/>", "viewBox=\"0 0 100 100\""));
    const NSVGpath* ap = arc->shapes->paths;
    EXPECT_GT(ap->npts, 4); // a real arc, not a straight line
    EXPECT_NEAR(ap->pts[(ap->npts - 1) * 2], 5, 1e-4);
    EXPECT_NEAR(ap->pts[(ap->npts - 1) * 2 + 1], 5, 1e-4);
}

TEST(SvgPath, BasicShapes)
{
    auto box = [](const char* el) {
        auto img = parse(doc(el, "viewBox=\"0 0 100 100\""));
        std::vector<float> b;
        if (img->shapes)
            b.assign(img->shapes->bounds, img->shapes->bounds + 4);
        return b;
    };
    EXPECT_TRUE(box("<rect width=\"0\" height=\"5\"/>").empty());
    EXPECT_EQ(box("<circle cx=\"10\" cy=\"10\" r=\"-5\"/>"), (std::vector<float> { 5, 5, 15, 15 }));
    EXPECT_EQ(box("<ellipse cx=\"10\" cy=\"10\" rx=\"5\" ry=\"2\"/>"), (std::vector<float> { 5, 8, 15, 12 }));
    EXPECT_TRUE(box("<polyline points=\"0 0 10\"/>").empty());
    EXPECT_EQ(box("<polyline points=\"0 0 10 \"/>"), (std::vector<float> { 0, 0, 10, 0 }));
    EXPECT_EQ(box("<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>"), (std::vector<float> { 1, 2, 3, 4 }));

    auto poly = parse(doc("<polygon points=\"0,0 10,0 10,10\"/>", "viewBox=\"0 0 100 100\""));
    const NSVGpath* pp = poly->shapes->paths;
    EXPECT_TRUE(pp->closed);
    EXPECT_EQ(pp->npts, 10);
    EXPECT_EQ(pp->pts[18], 0);
    EXPECT_EQ(pp->pts[19], 0);

    // rx alone gives ry; a radius beyond half the size is limited to it.
    auto rounded = parse(doc("<rect width=\"20\" height=\"20\" rx=\"5\"/><rect width=\"20\" height=\"20\" rx=\"100\"/>",
        "viewBox=\"0 0 100 100\""));
    const NSVGpath* r1 = rounded->shapes->paths;
    EXPECT_EQ(r1->pts[0], 5);
    EXPECT_EQ(r1->pts[1], 0);
    EXPECT_EQ(r1->pts[12], 20); // end of the first corner: (20, 5)
    EXPECT_EQ(r1->pts[13], 5);
    const NSVGpath* r2 = rounded->shapes->next->paths;
    EXPECT_EQ(r2->pts[0], 10);
    EXPECT_EQ(r2->pts[13], 10);
}

TEST(SvgGradients, Resolution)
{
    const char* defs = "<defs>"
                       "<linearGradient id=\"base\"><stop offset=\"0.8\" stop-color=\"red\"/><stop offset=\"0.2\" style=\"stop-color:blue\"/>"
                       "<stop offset=\"50%\" stop-color=\"#0f0\" stop-opacity=\"0.5\"/></linearGradient>"
                       "<linearGradient id=\"ref\" xlink:href=\"#base\" x1=\"0\" x2=\"1\"/>"
                       "<linearGradient id=\"loopA\" xlink:href=\"#loopB\"/><linearGradient id=\"loopB\" xlink:href=\"#loopA\"/>"
                       "<linearGradient id=\"lonely\"/>"
                       "</defs>";
    auto img = parse(doc(std::string(defs) + "<rect x=\"10\" width=\"20\" height=\"10\" fill=\"url(#base)\"/>"
            + "<rect x=\"10\" width=\"20\" height=\"10\" fill=\"url(#ref)\"/>"
            + "<rect width=\"1\" height=\"1\" fill=\"url(#loopA)\"/>"
            + "<rect width=\"1\" height=\"1\" fill=\"url(#lonely)\"/>"
            + "<rect width=\"1\" height=\"1\" fill=\"url(#missing)\" stroke=\"url(#later)\"/>"
            + "<linearGradient id=\"later\"><stop offset=\"0\"/></linearGradient>",
        "viewBox=\"0 0 100 100\""));
    ASSERT_EQ(shapeCount(img.get()), 5);
    const NSVGpaint& base = nth(img.get(), 0)->fill;
    ASSERT_EQ(base.type, NSVG_PAINT_LINEAR_GRADIENT);
    ASSERT_EQ(base.gradient->nstops, 3);
    EXPECT_FLOAT_EQ(base.gradient->stops[0].offset, 0.2f);
    EXPECT_FLOAT_EQ(base.gradient->stops[1].offset, 0.5f);
    EXPECT_FLOAT_EQ(base.gradient->stops[2].offset, 0.8f);
    EXPECT_EQ(base.gradient->stops[1].color, 0x7F00FF00u);
    EXPECT_EQ(base.gradient->stops[0].color, 0xFFFF0000u);

    // Bounding-box units: 0% .. 100% span the shape (x 10 to 30); the
    // mapped parameter is y of the pixel-to-gradient transform.
    auto param = [](const NSVGgradientFill* g, float x, float y) { return x * g->xform[1] + y * g->xform[3] + g->xform[5]; };
    EXPECT_NEAR(param(base.gradient, 10, 5), 0.0f, 1e-5);
    EXPECT_NEAR(param(base.gradient, 30, 5), 1.0f, 1e-5);
    const NSVGpaint& ref = nth(img.get(), 1)->fill;
    ASSERT_EQ(ref.type, NSVG_PAINT_LINEAR_GRADIENT);
    EXPECT_EQ(ref.gradient->nstops, 3);
    // Plain numbers are absolute: from x = 0 to x = 1.
    EXPECT_NEAR(param(ref.gradient, 1, 5), 1.0f, 1e-5);

    EXPECT_EQ(nth(img.get(), 2)->fill.type, NSVG_PAINT_NONE);
    EXPECT_EQ(nth(img.get(), 3)->fill.type, NSVG_PAINT_NONE);
    EXPECT_EQ(nth(img.get(), 4)->fill.type, NSVG_PAINT_NONE);
    EXPECT_EQ(nth(img.get(), 4)->stroke.type, NSVG_PAINT_LINEAR_GRADIENT);
}

TEST(SvgParser, MalformedInputEndsCleanly)
{
    // Texts cut off at awkward places; each is parsed from a buffer of its
    // exact size so that a read past the end shows under the sanitizers.
    const char* texts[] = {
        "<svg><linearGradient xlink:href=\"",
        "<svg><linearGradient xlink:href=\"\"",
        "<svg><path d=\"M0 0 L",
        "<svg><rect width=\"1",
        "<svg><style>.a{fill:red",
        "<svg><style>.a",
        "<svg><path style=\"fill",
        "<svg><path fill=\"url(",
        "<svg viewBox=\"1 2",
        "<svg><path d=\"M0 0 a1 1 0 1",
        "<svg><path transform=\"rotate(",
        "<svg><rect fill=\"rgb(1,",
        "<svg><rect fill=\"#",
        "<",
        "<svg <",
    };
    for (const char* t : texts) {
        size_t n = std::strlen(t);
        std::unique_ptr<char[]> buf(new char[n + 1]);
        std::memcpy(buf.get(), t, n + 1);
        NSVGimage* img = nsvgParse(buf.get(), "px", 96);
        EXPECT_NE(img, nullptr) << t;
        nsvgDelete(img);
    }
}
