// Sized fonts over FreeType faces, kerning and spacing, the glyph cache and
// the outline decomposition.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "adt/adt_exception.h"
#include "agg_path_storage_integer.h"
#include "font_fixture.h"
#include "gui_agg_draw.h"
#include "gui_agg_outline.h"

using namespace velt::test;

namespace {

const char* kLato = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";

gui::AggFont* sized(double height, uint16_t style, gui::FontOptions& options, uint16_t id,
                    std::string path = builtinFont("PTS55E.ttf"), double width = 0)
{
    return gui::fontFaceCache.getFont(options, path.c_str(), nullptr, id, style, height, width, false);
}
gui::AggFont* sized(double height, uint16_t style = 0, gui::FontOptions&& options = gui::FontOptions(),
                    uint16_t id = 1, std::string path = builtinFont("PTS55E.ttf"), double width = 0)
{
    return sized(height, style, options, id, path, width);
}

// Decoded path-form vertices: x, y in pixels and the command.
struct Vertex {
    double x, y;
    int cmd;
};
std::vector<Vertex> vertices(const gui::GlyphCache* g)
{
    std::vector<Vertex> out;
    for (size_t i = 0; i + 8 <= g->data.count(); i += 8) {
        int32_t x, y;
        memcpy(&x, g->data.data() + i, 4);
        memcpy(&y, g->data.data() + i + 4, 4);
        out.push_back({(x >> 1) / 64.0, (y >> 1) / 64.0, ((y & 1) << 1) | (x & 1)});
    }
    return out;
}

double measure(gui::AggFont* f, const char* text, gui::DrawOffset offset = gui::DRAW_OFFSET_NONE)
{
    double w, h;
    gui::PaintInfo::calcTextDoubleSize(f, text, (int)strlen(text), offset, w, h, 1.0);
    return w;
}

TEST(AggFontTest, SizedFontsAreKeyedAndShareTheirFace)
{
    gui::AggFont* a = sized(12);
    EXPECT_EQ(sized(12, 0, gui::FontOptions(), 1, builtinFont("PTS55E.ttf"), 12), a) << "width 0 means the height";
    gui::AggFont* b = sized(30, 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->face, b->face);
    // Each font selects its own size before its glyphs are made.
    b->select();
    double big = b->glyph('M', gui::GLYPH_DATA_OUTLINE, 1.0)->advance;
    a->select();
    double small = a->glyph('M', gui::GLYPH_DATA_OUTLINE, 1.0)->advance;
    EXPECT_NEAR(small / big, 12.0 / 30.0, 0.02);

    std::string missing = "/nonexistent/font.ttf";
    for (int i = 0; i < 2; i++) {
        try {
            sized(12, 0, gui::FontOptions(), 1, missing);
            FAIL() << "no font file";
        } catch (const adt::Exception& e) {
            EXPECT_STREQ(e.what(), "Error loading font file:/nonexistent/font.ttf");
        }
    }
    EXPECT_EQ(gui::fontFileList->FindKey(missing.c_str()), nullptr);
}

TEST(AggFontTest, SyntheticBoldWidensAndEmboldens)
{
    gui::FontOptions o;
    gui::AggFont* regular = sized(16, 0, o, 2);
    gui::AggFont* bold = sized(16, 1, o, 2);
    EXPECT_DOUBLE_EQ(bold->boldWidthFactor, 1.111);
    EXPECT_DOUBLE_EQ(bold->charWidth, regular->charWidth * 1.111);
    EXPECT_DOUBLE_EQ(bold->options.weight, 0.5);
    EXPECT_DOUBLE_EQ(o.weight, 0.5) << "later fonts of the same options start from it";
    // The advance is widened again on top of the widened size.
    bold->select();
    gui::GlyphCache* g = bold->glyph('n', gui::GLYPH_DATA_OUTLINE, 1.0);
    FT_Load_Glyph(bold->face, g->index, 0);
    EXPECT_NEAR(g->advance, bold->face->glyph->linearHoriAdvance / 65536.0 * 1.111, 1e-6);

    gui::FontOptions wide;
    wide.textXScale = 1.2;
    gui::AggFont* scaled = sized(16, 1, wide, 3);
    EXPECT_DOUBLE_EQ(scaled->boldWidthFactor, 1.0);
    // A real bold face is not imitated.
    gui::FontOptions plain;
    EXPECT_DOUBLE_EQ(sized(16, 1, plain, 4, builtinFont("PTS75F.ttf"))->boldWidthFactor, 1.0);
    EXPECT_DOUBLE_EQ(plain.weight, 0);
}

TEST(AggFontTest, LeadingRule)
{
    gui::FontOptions o;
    o.leadingM = 1.2;
    gui::AggFont* plain = sized(18, 0, gui::FontOptions(), 5);
    gui::AggFont* led = sized(18, 0, o, 6);
    EXPECT_GT(led->height * 1.2, 18);
    EXPECT_DOUBLE_EQ(led->lineHeight, 1.2 * led->height);
    EXPECT_DOUBLE_EQ(led->ascender, 1.2 * plain->ascender);
    EXPECT_DOUBLE_EQ(led->descender, led->ascender - led->lineHeight);
    EXPECT_EQ(led->ascent, plain->ascent) << "whole-pixel metrics keep the face's";
    o.leadingM = 0.5;
    gui::AggFont* tight = sized(18, 0, o, 7);
    EXPECT_DOUBLE_EQ(tight->lineHeight, 18);
    EXPECT_DOUBLE_EQ(tight->descender, tight->ascender - 18);
}

TEST(AggFontTest, KerningAndExtraInterval)
{
    gui::FontOptions o;
    gui::AggFont* lato = sized(32, 0, o, 8, kLato);
    EXPECT_LT(measure(lato, "AV"), measure(lato, "A") + measure(lato, "V") - 1.0);
    // PT Sans has no pair for AV: the automatic rule closes the gap when on.
    gui::FontOptions manual;
    manual.autoKerning = false;
    gui::AggFont* autoOn = sized(32, 0, o, 9);
    gui::AggFont* autoOff = sized(32, 0, manual, 10);
    EXPECT_LT(measure(autoOn, "rT"), measure(autoOff, "rT"));
    EXPECT_DOUBLE_EQ(measure(autoOn, "AV"), measure(autoOff, "AV")) << "no gap to close";

    gui::FontOptions spaced;
    spaced.extraInterval = 50;
    EXPECT_NEAR(measure(sized(16, 0, spaced, 11), "abcd") - measure(sized(16, 0, o, 12), "abcd"), 2.0, 1e-9);
}

TEST(GlyphCacheTest, ScalesAndMissingCharacters)
{
    gui::AggFont* f = sized(20, 0, gui::FontOptions(), 20);
    f->select();
    gui::GlyphCache* one = f->glyph('a', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_EQ(f->glyph('a', gui::GLYPH_DATA_INVALID, 1.0 + 1e-13), one);
    gui::GlyphCache* scaled = f->glyph('a', gui::GLYPH_DATA_OUTLINE, 1.01);
    EXPECT_NE(scaled, one);
    EXPECT_EQ(f->glyph('a', gui::GLYPH_DATA_OUTLINE, 1.01), scaled);
    EXPECT_EQ(f->prevGlyph, scaled);
    EXPECT_EQ(f->curGlyph, scaled);
    EXPECT_EQ(f->scaledGlyphs.Count(), 1);
    EXPECT_NE(vertices(scaled)[0].x, vertices(one)[0].x);

    gui::GlyphCache* missing = f->glyph(0xE123, gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_EQ(missing->index, 0u);
    EXPECT_FALSE(missing->data.isEmpty()) << "the face's missing-glyph outline";
    EXPECT_GT(missing->advance, 0);
    f->clearGlyphCache();
    EXPECT_EQ(f->glyphs.Count(), 0);
    EXPECT_EQ(f->scaledGlyphs.Count(), 1) << "glyphs of other scales stay";
}

TEST(GlyphCacheTest, PathFormAndMetrics)
{
    gui::FontOptions o;
    gui::AggFont* f = sized(20, 0, o, 21);
    f->select();
    gui::GlyphCache* h = f->glyph('H', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_EQ(h->kind, 1u) << "TrueType orientation";
    auto v = vertices(h);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].cmd, 0) << "starts with a move";
    double minY = 0;
    for (auto& p : v)
        minY = std::min(minY, p.y);
    EXPECT_LT(minY, -10) << "above the baseline is negative";
    EXPECT_NEAR(-minY, h->y2, 1.0);
    EXPECT_GT(h->x2, h->x1);
    EXPECT_NEAR(h->advance / 100, 20 * 0.68, 3) << "pen units";
    EXPECT_DOUBLE_EQ(h->topOffset, f->ascender - h->y2);

    o.flipY = false;
    gui::AggFont* up = sized(20, 0, o, 22);
    up->select();
    double maxY = 0;
    for (auto& p : vertices(up->glyph('H', gui::GLYPH_DATA_OUTLINE, 1.0)))
        maxY = std::max(maxY, p.y);
    EXPECT_NEAR(maxY, -minY, 1 / 64.0) << "negative values are truncated toward zero";

    gui::GlyphCache* space = f->glyph(' ', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_TRUE(space->data.isEmpty());
    EXPECT_GT(space->advance, 0);
}

// Coverage-form rows: leftmost covered x of the top and bottom scanlines.
std::pair<int, int> slant(const gui::GlyphCache* g)
{
    const uint8_t* p = g->data.data() + 16;
    const uint8_t* end = g->data.data() + g->data.count();
    int top = 1 << 30, bottom = 1 << 30, topY = 1 << 30, bottomY = -(1 << 30);
    while (p < end) {
        int32_t size, y, spans, x;
        memcpy(&size, p, 4);
        memcpy(&y, p + 4, 4);
        memcpy(&spans, p + 8, 4);
        memcpy(&x, p + 12, 4);
        if (y < topY) topY = y, top = x;
        if (y > bottomY) bottomY = y, bottom = x;
        p += size;
    }
    return {top, bottom};
}

TEST(GlyphCacheTest, CoverageFormWeightAndSkewing)
{
    gui::FontOptions o;
    o.outline = false;
    gui::AggFont* plain = sized(30, 0, o, 30);
    plain->select();
    gui::GlyphCache* l = plain->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_EQ(l->kind, 0u);
    ASSERT_GT(l->data.count(), 16u);
    auto upright = slant(l);
    EXPECT_NEAR(upright.first, upright.second, 1);

    o.skewing = 1.0;
    gui::AggFont* skewed = sized(30, 0, o, 31);
    skewed->select();
    auto leaning = slant(skewed->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0));
    EXPECT_GT(leaning.first - leaning.second, 5) << "tops lean to the right";

    o.skewing = 0;
    o.weight = 0.04;
    gui::AggFont* light = sized(30, 0, o, 32);
    light->select();
    gui::GlyphCache* same = light->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_EQ(same->data.count(), l->data.count());
    EXPECT_EQ(memcmp(same->data.data(), l->data.data(), l->data.count()), 0);
    o.weight = 0.05;
    gui::AggFont* heavier = sized(30, 0, o, 33);
    heavier->select();
    gui::GlyphCache* other = heavier->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_TRUE(other->data.count() != l->data.count() ||
                memcmp(other->data.data(), l->data.data(), l->data.count()) != 0);
}

// An outline of one contour with the given points and tags.
struct Outline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    short end;
    FT_Outline ft{};
    Outline(std::initializer_list<std::pair<int, int>> pts, std::initializer_list<char> t) : tags(t)
    {
        for (auto& p : pts)
            points.push_back(FT_Vector{p.first * 64, p.second * 64});
        end = (short)(points.size() - 1);
        ft.n_contours = 1;
        ft.n_points = (short)points.size();
        ft.points = points.data();
        ft.tags = tags.data();
        ft.contours = &end;
    }
};

TEST(OutlineTest, DecompositionRules)
{
    const char on = FT_CURVE_TAG_ON, conic = FT_CURVE_TAG_CONIC, cubic = FT_CURVE_TAG_CUBIC;
    agg::path_storage_integer<int32_t, 6> path;
    Outline startsCubic({{0, 0}, {1, 1}, {2, 0}}, {cubic, on, on});
    EXPECT_FALSE(gui::decomposeOutline(startsCubic.ft, false, 1, path));
    path.remove_all();
    Outline loneCubic({{0, 0}, {1, 1}, {2, 0}}, {on, cubic, on});
    EXPECT_FALSE(gui::decomposeOutline(loneCubic.ft, false, 1, path));

    auto first = [&](const Outline& o, double& x, double& y) {
        path.remove_all();
        ASSERT_TRUE(gui::decomposeOutline(o.ft, false, 1, path));
        path.vertex(0u, &x, &y);
    };
    double x, y;
    first(Outline({{0, 0}, {4, 0}, {4, 4}}, {conic, on, on}), x, y);
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 4) << "starts at the last point when it is on the curve";
    first(Outline({{0, 0}, {4, 0}, {4, 4}}, {conic, on, conic}), x, y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 2) << "else at the midpoint of the first and last";

    path.remove_all();
    Outline twoConics({{0, 0}, {4, 0}, {8, 4}, {8, 8}}, {on, conic, conic, on});
    ASSERT_TRUE(gui::decomposeOutline(twoConics.ft, true, 2, path));
    // move, then (ctrl, implied mid), (ctrl, end)
    ASSERT_EQ(path.size(), 5u);
    path.vertex(2u, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12) << "the implied midpoint, scaled";
    EXPECT_DOUBLE_EQ(y, -255 / 64.0) << "flipped; (value * 64 + 0.5) truncated toward zero";
}

} // namespace
