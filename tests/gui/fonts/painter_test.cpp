// The software painter: blending, clearing, glyph drawing in both stored
// forms, coverage scanlines, and text measuring and drawing.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "font_fixture.h"
#include "gui_agg_draw.h"

using namespace velt::test;

namespace {

gui::AggFont* sized(double height, uint16_t style = 0, gui::FontOptions options = gui::FontOptions(),
                    uint16_t id = 900, const char* file = "PTS55E.ttf")
{
    std::string path = file[0] == '/' ? std::string(file) : builtinFont(file);
    return gui::fontFaceCache.getFont(options, path.c_str(), nullptr, id, style, height, 0, false);
}

const uint8_t K = 0; // black
void draw(gui::Painter& p, gui::AggFont* f, const char* text, double x, double y, unsigned flags = 0,
          gui::DrawOffset offset = gui::DRAW_OFFSET_NONE)
{
    p.textOut(f, text, (int)strlen(text), x, y, offset, 1.0, K, K, K, (uint8_t)255, flags);
}

double width(gui::AggFont* f, const char* text, int len = -1, gui::DrawOffset offset = gui::DRAW_OFFSET_NONE)
{
    double w, h;
    gui::PaintInfo::calcTextDoubleSize(f, text, len < 0 ? (int)strlen(text) : len, offset, w, h, 1.0);
    return w;
}

// Sum of alpha along one row.
int rowInk(const Pixels& px, int y)
{
    int s = 0;
    for (int x = 0; x < px.w; x++)
        s += px.at(x, y)[3];
    return s;
}

TEST(PixelFormatTest, ClearAndBlendRules)
{
    Pixels px(4, 2);
    gui::Painter p(px.data(), px.w, px.h, px.stride());
    p.clear(255, 0, 0, 128);
    EXPECT_EQ(px.at(3, 1)[0], 0);
    EXPECT_EQ(px.at(3, 1)[2], 255);
    EXPECT_EQ(px.at(3, 1)[3], 128);

    uint8_t pixel[4] = {1, 2, 3, 0};
    gui::PixelFormatRGB::blend(pixel, 10, 20, 30, 0, 255);
    EXPECT_EQ(pixel[0], 1) << "alpha 0 changes nothing";
    gui::PixelFormatRGB::blend(pixel, 10, 20, 30, 128, 255);
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
    EXPECT_EQ(pixel[3], 128) << "over a transparent pixel the colour is taken as it is";
    uint8_t white[4] = {255, 255, 255, 255};
    gui::PixelFormatRGB::blend(white, 0, 0, 0, 128, 255);
    EXPECT_EQ(white[0], 127);
    EXPECT_EQ(white[3], 255);
    gui::PixelFormatRGB::blend(white, 9, 8, 7, 255, 255);
    EXPECT_EQ(white[0], 7);
    EXPECT_EQ(white[2], 9);

    // A run of full coverage gives what the pixels given one by one give.
    p.clear(200, 100, 50, 255);
    const agg::rgba8 c(10, 20, 30, 99);
    p.pixf.blend_hline(0, 0, 4, c, 255);
    const uint8_t covers[4] = {255, 255, 255, 255};
    p.pixf.blend_solid_hspan(0, 1, 4, c, covers);
    EXPECT_EQ(memcmp(px.at(0, 0), px.at(0, 1), 16), 0);
}

TEST(GlyphDrawingTest, RotationUnderlineWeightAndRounding)
{
    gui::AggFont* f = sized(24, 0, gui::FontOptions(), 901);
    f->select();
    gui::GlyphCache* l = f->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0);
    Pixels upright(60, 60), turned(60, 60);
    gui::Painter a(upright.data(), 60, 60, 240), b(turned.data(), 60, 60, 240);
    a.paintGlyph(f, 20, 40, l, agg::rgba8(0, 0, 0, 255), 0);
    b.paintGlyph(f, 20, 40, l, agg::rgba8(0, 0, 0, 255), 90);
    EXPECT_GT(upright.lastInkedRow() - upright.firstInkedRow(), 3 * (upright.lastInkedColumn() - upright.firstInkedColumn()));
    EXPECT_GT(turned.lastInkedColumn() - turned.firstInkedColumn(), 3 * (turned.lastInkedRow() - turned.firstInkedRow()));
    EXPECT_GE(turned.firstInkedColumn(), 20) << "turned clockwise: what was up points right";

    // The underline runs from the origin to the advance.
    Pixels under(80, 40);
    gui::Painter u(under.data(), 80, 40, 320);
    gui::AggFont* uf = sized(24, 4, gui::FontOptions(), 902);
    uf->select();
    gui::GlyphCache* dot = uf->glyph('.', gui::GLYPH_DATA_OUTLINE, 1.0);
    u.paintGlyph(uf, 10, 20, dot, agg::rgba8(0, 0, 0, 255), 0);
    EXPECT_EQ(under.firstInkedColumn(), 10);
    EXPECT_NEAR(under.lastInkedColumn(), 10 + dot->advance / 100, 1.0);

    // Weight moves vertical edges by w/2 each: 0.7 * 16 / 15 / 2 = 0.37 px.
    auto stem = [&](double weight) {
        gui::FontOptions o;
        o.weight = weight;
        gui::AggFont* w = sized(16, 0, o, (uint16_t)(910 + (int)(weight * 10 + 10)));
        Pixels px(40, 40);
        gui::Painter p(px.data(), 40, 40, 160);
        w->select();
        p.paintGlyph(w, 10, 30, w->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0), agg::rgba8(0, 0, 0, 255), 0);
        return rowInk(px, 24) / 255.0 / w->height * 16;
    };
    EXPECT_NEAR(stem(0.7) - stem(0), 0.75, 0.2);
    EXPECT_NEAR(stem(0) - stem(-0.7), 0.75, 0.2);

    // Coverage-form glyphs land on whole pixels, halves away from zero.
    gui::FontOptions cov;
    cov.outline = false;
    gui::AggFont* cf = sized(24, 4, cov, 903);
    cf->select();
    gui::GlyphCache* cl = cf->glyph('l', gui::GLYPH_DATA_OUTLINE, 1.0);
    Pixels h1(60, 40), h2(60, 40);
    gui::Painter p1(h1.data(), 60, 40, 240), p2(h2.data(), 60, 40, 240);
    p1.paintGlyph(cf, 10.5, 30, cl, agg::rgba8(0, 0, 0, 255), 0);
    p2.paintGlyph(cf, 11, 30, cl, agg::rgba8(0, 0, 0, 255), 0);
    EXPECT_EQ(h1.bytes, h2.bytes);
    EXPECT_GT(h1.inked(), 0);
    Pixels neg1(60, 40), neg2(60, 40);
    gui::Painter n1(neg1.data(), 60, 40, 240), n2(neg2.data(), 60, 40, 240);
    n1.paintGlyph(cf, -10.5 + 30, 30, cl, agg::rgba8(0, 0, 0, 255), 0);
    n2.paintGlyph(cf, 19.5, 30, cl, agg::rgba8(0, 0, 0, 255), 0);
    EXPECT_EQ(neg1.bytes, neg2.bytes);
}

TEST(GlyphDrawingTest, ScanlinesFlushAndBadDataIsHarmless)
{
    gui::AggFont* f = sized(20, 0, gui::FontOptions(), 904);
    Pixels direct(200, 40), flushed(200, 40);
    gui::Painter d(direct.data(), 200, 40, 800), q(flushed.data(), 200, 40, 800);
    d.textOut(f, "Цвет", (int)strlen("Цвет"), 0, 5, gui::DRAW_OFFSET_TRIM, 0.0, 0.0, K, K, K, (uint8_t)255);
    gui::ScanlineStorage storage;
    storage.reset();
    q.rasterizeText(f, "Цвет", (int)strlen("Цвет"), 0, storage);
    adt::Array<uint8_t> bytes;
    bytes.setCount(storage.byte_size());
    storage.serialize(bytes.data());
    q.flushScanlines(bytes.data(), (unsigned)bytes.count(), 0, 5, K, K, K, 255);
    EXPECT_GT(flushed.inked(), 100);
    EXPECT_NEAR(flushed.inked(), direct.inked(), direct.inked() / 10);

    Pixels none(20, 20);
    gui::Painter n(none.data(), 20, 20, 80);
    n.flushScanlines(bytes.data(), 16, 0, 0, K, K, K, 255);
    EXPECT_EQ(none.inked(), 0) << "a header alone draws nothing";
    // Records that claim more than there is, or spans outside the bounds.
    std::vector<uint8_t> bad(bytes.data(), bytes.data() + bytes.count());
    for (size_t i = 16; i + 4 <= bad.size(); i += 7)
        bad[i] ^= 0x5A;
    n.flushScanlines(bad.data(), (unsigned)bad.size(), 0, 0, K, K, K, 255);
    int32_t huge[8] = {0, 0, 1 << 30, 0, 1000, 0, 1, 0};
    n.flushScanlines((const uint8_t*)huge, sizeof huge, 0, 0, K, K, K, 255);
}

TEST(TextMeasureTest, WidthsHeightsAndAllowances)
{
    gui::AggFont* f = sized(20, 0, gui::FontOptions(), 905);
    double w, h;
    gui::PaintInfo::calcTextDoubleSize(f, "abc", 0, gui::DRAW_OFFSET_NONE, w, h, 1.0);
    EXPECT_EQ(w, 0);
    EXPECT_DOUBLE_EQ(h, f->lineHeight);
    f->select();
    gui::GlyphCache* n = f->glyph('n', gui::GLYPH_DATA_OUTLINE, 1.0);
    EXPECT_DOUBLE_EQ(width(f, "n"), 1 + n->advance / 100);
    EXPECT_DOUBLE_EQ(width(f, "n") - width(f, "n", -1, gui::DRAW_OFFSET_TRIM), n->x1 / 100);
    EXPECT_DOUBLE_EQ(width(f, "abcdef", 3), width(f, "abc"));
    int iw, ih;
    gui::PaintInfo::calcTextSize(f, "abc", 3, gui::DRAW_OFFSET_NONE, iw, ih, 2.0);
    EXPECT_NEAR(iw, 2 * width(f, "abc") - 1, 1);

    gui::AggFont* mono = sized(20, 0, gui::FontOptions(), 906, "/usr/share/fonts/truetype/paratype/PTM55F.ttf");
    EXPECT_DOUBLE_EQ(width(mono, "n"), width(mono, "n", -1, gui::DRAW_OFFSET_TRIM)) << "fixed width: no trimming";

    gui::FontOptions skew;
    skew.skewing = 0.5;
    gui::AggFont* s = sized(20, 0, skew, 907);
    EXPECT_NEAR(width(s, "abc") - width(f, "abc"), 0.5 * s->height / 3, 1e-9);
    gui::AggFont* italic = sized(20, 2, gui::FontOptions(), 908);
    EXPECT_NEAR(width(italic, "abc") - width(f, "abc"), 0.03 * f->height, 1e-9);

    // A line measured in pieces keeps its kerning between them.
    gui::AggFont* lato = sized(30, 0, gui::FontOptions(), 909, "/usr/share/fonts/truetype/lato/Lato-Regular.ttf");
    double lw = 0, pen = 0;
    double first = gui::PaintInfo::calcTextWitdh(lato, "A", 1, lw, pen, true);
    double second = gui::PaintInfo::calcTextWitdh(lato, "V", 1, lw, pen, false);
    EXPECT_NEAR(lw, width(lato, "AV"), 1e-9);
    EXPECT_NEAR(first + second, lw, 1e-9);
    EXPECT_EQ(gui::PaintInfo::calcTextWitdh(lato, "", 0, lw, pen, true), 0);
    EXPECT_EQ(lw, 0);
}

TEST(TextMeasureTest, EllipsisAndUnknownGlyphs)
{
    gui::AggFont* f = sized(20, 0, gui::FontOptions(), 920);
    char text[32] = "abcdef";
    int len = 6;
    double three = width(f, "abc");
    EXPECT_TRUE(gui::PaintInfo::updateForEllipsis(f, text, len, 31, three, "...", 3));
    EXPECT_EQ(len, 5);
    EXPECT_STREQ(std::string(text, (size_t)len).c_str(), "ab...");

    char first[8] = "abcdef";
    len = 6;
    EXPECT_FALSE(gui::PaintInfo::updateForEllipsis(f, first, len, 7, width(f, "a"), "...", 3));
    EXPECT_EQ(len, 6);
    char tight[8] = "abcdef";
    EXPECT_FALSE(gui::PaintInfo::updateForEllipsis(f, tight, len, 4, three, "...", 3)) << "no room for the ellipsis";
    EXPECT_FALSE(gui::PaintInfo::updateForEllipsis(f, tight, len, 7, 500, "...", 3)) << "it fits";
    EXPECT_FALSE(gui::PaintInfo::updateForEllipsis(nullptr, tight, len, 7, 5, "...", 3));

    EXPECT_FALSE(gui::PaintInfo::existUnknownGlyph(f, "Привет", (unsigned)strlen("Привет")));
    EXPECT_TRUE(gui::PaintInfo::existUnknownGlyph(f, "a\xee\x80\x80", 4));
    EXPECT_FALSE(gui::PaintInfo::existUnknownGlyph(f, "a\xee\x80\x80", 1));
}

TEST(TextDrawTest, AlphaMask)
{
    gui::AggFont* path = sized(20, 0, gui::FontOptions(), 940);
    gui::FontOptions cov;
    cov.outline = false;
    gui::AggFont* coverage = sized(20, 0, cov, 941);
    for (gui::AggFont* f : {path, coverage}) {
        Pixels px(120, 30);
        gui::Painter p(px.data(), 120, 30, 480);
        uint8_t* mask = p.allocMask();
        for (int y = 0; y < 30; y++)
            memset(mask + y * 120, 255, 60); // the left half only
        p.useMask = true;
        draw(p, f, "MMMMMMMMMM", 0, 0);
        EXPECT_GT(px.firstInkedColumn(), -1);
        EXPECT_LT(px.lastInkedColumn(), 60);
        std::vector<uint8_t> bytes;
        gui::ScanlineStorage storage;
        storage.reset();
        p.useMask = false;
        p.rasterizeText(f, "MMMMMMMMMM", 10, 0, storage);
        bytes.resize(storage.byte_size());
        storage.serialize(bytes.data());
        Pixels again(120, 30);
        gui::Painter q(again.data(), 120, 30, 480);
        uint8_t* m2 = q.allocMask();
        for (int y = 0; y < 30; y++)
            memset(m2 + y * 120 + 60, 255, 60); // the right half only
        q.useMask = true;
        q.flushScanlines(bytes.data(), (unsigned)bytes.size(), 0, 0, K, K, K, 255);
        EXPECT_GE(again.firstInkedColumn(), 60);
    }
}

TEST(TextDrawTest, TrailingSpacesAndRotation)
{
    gui::AggFont* f = sized(20, 4, gui::FontOptions(), 930);
    auto underlineEnd = [&](const char* text, unsigned flags) {
        Pixels px(120, 40);
        gui::Painter p(px.data(), 120, 40, 480);
        draw(p, f, text, 0, 0, flags);
        return px.lastInkedColumn();
    };
    EXPECT_LT(underlineEnd("ab ", 1), underlineEnd("ab ", 0));
    EXPECT_EQ(underlineEnd("ab", 0), underlineEnd("ab ", 1));
    EXPECT_GT(underlineEnd(" ", 1), 0) << "a lone space keeps its underline";

    gui::AggFont* g = sized(20, 0, gui::FontOptions(), 931);
    Pixels px(60, 120);
    gui::Painter p(px.data(), 60, 120, 240);
    p.textOut(g, "abc", 3, 30, 10, gui::DRAW_OFFSET_NONE, 0.0, 90.0, K, K, K, (uint8_t)255);
    EXPECT_GE(px.firstInkedRow(), 10);
    EXPECT_GT(px.lastInkedRow() - px.firstInkedRow(), 25) << "the characters stack downwards";
    EXPECT_LE(px.lastInkedColumn(), 31);
}

TEST(PainterSheet, DrawsTextInSeveralFontsAndForms)
{
    Pixels px(640, 420);
    gui::Painter p(px.data(), px.w, px.h, px.stride());
    const char* latin = "The quick brown fox jumps over the lazy dog 0123456789";
    const char* cyr = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    double y = 4;
    struct Case { const char* file; double h; uint16_t style; bool outline; double weight; double skew; };
    Case cases[] = {
        {"PTS55E.ttf", 13, 0, true, 0, 0},   {"PTS55E.ttf", 13, 0, false, 0, 0},
        {"PTS75F.ttf", 16, 1, true, 0, 0},   {"PTS56F.ttf", 16, 2, true, 0, 0},
        {"PTS55E.ttf", 16, 1, true, 0, 0},   {"PTS55E.ttf", 16, 3, true, 0.7, 1.0},
        {"PTS55E.ttf", 20, 4, true, 0, 0},   {"PTS55E.ttf", 20, 8, true, 0, 0},
        {"lato-regular.ttf", 18, 0, true, 0, 0}, {"lato-bold.ttf", 18, 1, false, 0, 0},
        {"PTS55E.ttf", 11, 0, false, 0, 0},  {"PTS55E.ttf", 28, 0, true, 0, 0},
    };
    uint16_t id = 800;
    for (const Case& c : cases) {
        gui::FontOptions o;
        o.outline = c.outline;
        o.weight = c.weight;
        o.skewing = c.skew;
        gui::AggFont* f = sized(c.h, c.style, o, id++, c.file);
        const char* text = (id % 2) ? latin : cyr;
        p.textOut(f, text, (int)strlen(text), 4, y, gui::DRAW_OFFSET_TRIM, 1.0, (uint8_t)0, (uint8_t)0, (uint8_t)0, (uint8_t)255, 0u);
        y += f->lineHeight + 4;
    }
    EXPECT_GT(px.inked(), 5000);
    saveSheet(px, "painter_text");
}

} // namespace
