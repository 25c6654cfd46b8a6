#include "common/kvit_reader.h"
#include "common/kvit_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned size;
    std::vector<uint8_t> px;
    // Blue, green, red, alpha as one number 0xBBGGRRAA.
    uint32_t at(unsigned x, unsigned y) const
    {
        const uint8_t* p = &px[(y * size + x) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    uint8_t alpha(unsigned x, unsigned y) const { return px[(y * size + x) * 4 + 3]; }
};

Picture paint(KVITRenderer& r, unsigned size)
{
    Picture p { size, std::vector<uint8_t>((size_t)size * size * 4, 0xAB) };
    EXPECT_TRUE(r.renderRGBA(p.px.data(), size, (int)size * 4));
    return p;
}

bool parses(const std::string& text)
{
    KVITRenderer r;
    return r.parse(adt::StringView(text.data(), text.size()));
}

Picture paintText(const std::string& text, unsigned size)
{
    KVITRenderer r;
    EXPECT_TRUE(r.parse(adt::StringView(text.data(), text.size()))) << text;
    return paint(r, size);
}

const char* const kSquare = "paths: { sq: [ [true], [0, 0], [64, 0], [64, 64], [0, 64] ] },";

std::string icon(const std::string& style, const std::string& shape = "{ style: s, paths: [\"sq\"] }")
{
    return std::string("{ styles: { s: ") + style + " }, " + kSquare + " shapes: [ " + shape + " ] }";
}

} // namespace

TEST(KvitLexer, Tokens)
{
    struct Case {
        const char* text;
        KvitToken kind;
        double number;
        const char* tokenText;
        const char* rest;
    } cases[] = {
        { "  {x", KvitToken::ObjectStart, 0, "{", "x" },
        { "key : 1", KvitToken::Key, 0, "key", " 1" },
        { "TRUE ]", KvitToken::True, 1, "TRUE", " ]" },
        { "False,", KvitToken::False, 0, "False", "," },
        { "word ]", KvitToken::Word, 0, "word", " ]" },
        { "\"7\",", KvitToken::Number, 7, "7", "," },
        { "\"0xFF\"]", KvitToken::Number, 255, "0xFF", "]" },
        { "\"7a\"", KvitToken::String, 0, "7a", "" },
        { "\"имя\" ", KvitToken::String, 0, "имя", " " },
        { "0x1fz", KvitToken::Number, 31, "0x1f", "z" },
        { "-1.5e+2]", KvitToken::Number, -150, "-1.5e+2", "]" },
        // Lexically a number, but no decimal reading takes two signs.
        { "+-5 ", KvitToken::Number, 0, "+-5", " " },
        { ".5,", KvitToken::Number, 0.5, ".5", "," },
        { "7 ", KvitToken::Number, 7, "7", " " },
        { "// note\n]", KvitToken::ListEnd, 0, "]", "" },
        { "/*/ ]", KvitToken::ListEnd, 0, "]", "" },
        { "/* a */ // b", KvitToken::End, 0, "", "" },
        { "/* open", KvitToken::End, 0, "", "" },
        { "", KvitToken::End, 0, "", "" },
    };
    for (const Case& c : cases) {
        adt::StringView rest(c.text);
        TokenValue v;
        EXPECT_EQ(nextToken(rest, v), c.kind) << c.text;
        EXPECT_EQ(v.number, c.number) << c.text;
        EXPECT_EQ(std::string(v.text.data(), v.text.size()), c.tokenText) << c.text;
        EXPECT_EQ(std::string(rest.data(), rest.size()), c.rest) << c.text;
    }
    const char* errors[] = { "\"a b\"", "\"a\\b\"", "\"tab\there\"", "\"open", "\"\xD0\"", ";", "=", "'s'", ":", "/x", "/",
        "\xD0\xB0", "1.2.3", "1e2e3", "1-2", ". ", "name", "nam\xD0\xB0 :" };
    for (const char* e : errors) {
        adt::StringView rest(e);
        TokenValue v;
        EXPECT_EQ(nextToken(rest, v), KvitToken::Error) << e;
    }
}

TEST(KvitReader, Grammar)
{
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        { "{", true },
        { "{}", true },
        { "{} this is ) not read", true },
        { "", false },
        { "[", false },
        { "{ colours: {} }", false },
        { "{ ,, styles: { s: 0xFF0000FF, }, , }", true },
        { "{ styles: { 1a: 5 } }", false },
        { "{ styles: { \"s\": 5 } }", false },
        { "{ styles: { s: \"x\" } }", false },
        { "{ styles: { g: { type: \"linear\", stop_colors: [] } } }", true },
        { "{ styles: { g: { type: \"radial\", stop_colors: [] } } }", false },
        { "{ styles: { g: { type: conic } } }", false },
        { "{ styles: { g: { stop_colors: [] } } }", false },
        { "{ styles: { g: { type: xy, transform: [1, 0, 0, 1, 0], stop_colors: [] } } }", false },
        { "{ styles: { g: { type: xy, stop_colors: [ [1, 2, 3] ] } } }", false },
        { "{ styles: { g: { type: xy, colour: 5, stop_colors: [] } } }", false },
        { "{ paths: { p: [ [1], [0, 0], [10, 0], [10, 10] ] } }", true },
        { "{ paths: { p: [ [1], [0, 0], [1] ] } }", false },
        { "{ paths: { p: [ [0, 0, 1] ] } }", false },
        { "{ paths: { p: [ [true, false] ] } }", true },
        { "{ paths: { p: [ 5 ] } }", false },
        { icon("0xFF0000FF"), true },
        { icon("0xFF0000FF", ""), false },
        { icon("0xFF0000FF", "{ paths: [\"sq\"] }"), false },
        { icon("0xFF0000FF", "{ style: other, paths: [\"sq\"] }"), false },
        { icon("0xFF0000FF", "{ style: s, paths: [\"nowhere\"] }"), false },
        { icon("0xFF0000FF", "{ style: s, paths: [sq] }"), false },
        { icon("0xFF0000FF", "{ style: s }"), true },
        { icon("0xFF0000FF", "{ style: s, lod_scale: [0, 255] }"), true },
        { icon("0xFF0000FF", "{ style: s, lod_scale: [10, 5] }"), false },
        { icon("0xFF0000FF", "{ style: s, lod_scale: [0, 256] }"), false },
        { icon("0xFF0000FF", "{ style: s, lod_scale: [-1, 5] }"), false },
        { icon("0xFF0000FF", "{ style: s, colour: 5 }"), false },
        { icon("0xFF0000FF", "{ style: s, transform: [1, 0, 0, 1, 0, 0, 0] }"), false },
        { icon("0xFF0000FF", "{ style: s, translation: [1, 2] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 130, \"round_join\", \"round_cap\", 4] ] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 130, \"round_join\"] ] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 130, \"round_join\", \"round_cap\", 4, 1] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 256] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 130, \"pointy\"] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"stroke\", 130, \"round_join\", \"x_cap\"] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"contour\", 126, \"miter_join\", 4] ] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"contour\", true] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"perspective\", 1, 0, 0, 0, 1, 0, 0, 0, 1] ] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"affine\", 2, 0, 0, 2, 0, 0, 7, \"x\"] ] }"), true },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"affine\", 2, \"x\"] ] }"), false },
        { icon("0xFF0000FF", "{ style: s, transformers: [ [\"warp\"] ] }"), false },
        { "{ styles: { s: 1 }, shapes: [ { style: s, paths: [\"p\"] } ], paths: { p: [ [0, 0], [1, 1] ] } }", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parses(c.text), c.ok) << c.text;

    adt::StringView uints("[3.9, 7]");
    unsigned two[2];
    EXPECT_TRUE(parseUintArray(uints, two, 2));
    EXPECT_EQ(two[0], 3u);
    adt::StringView three("[1 2 3]");
    EXPECT_FALSE(parseUintArray(three, two, 2));

    struct Join {
        const char* word;
        agg::line_join_e join;
    } joins[] = { { "miter_join", agg::miter_join }, { "miter_join_revert", agg::miter_join_revert },
        { "round_join", agg::round_join }, { "bevel_join", agg::bevel_join }, { "miter_join_round", agg::miter_join_round } };
    for (const Join& j : joins) {
        agg::line_join_e got = agg::bevel_join;
        EXPECT_TRUE(parseKvitLineJoin(KvitToken::String, adt::StringView(j.word), got));
        EXPECT_EQ(got, j.join);
    }
    agg::line_join_e j;
    EXPECT_FALSE(parseKvitLineJoin(KvitToken::Number, adt::StringView("round"), j));
}

TEST(KvitRenderer, SceneModel)
{
    KVITRenderer r;
    adt::LongString s("s"), p("p"), missing("missing");
    KVITRenderer::Shape shape;
    shape.style = s;
    EXPECT_FALSE(r.addShape(shape)); // no styles at all
    r.addStyle(s, 0xFF0000FFu);
    r.addStyle(s, 0x00FF00FFu);
    EXPECT_EQ(r.styleCount(), 1u);
    KVITRenderer::ControlPoint pts[4] = { { { 0, 0 }, { 0, 0 }, { 0, 0 }, true }, { { 64, 0 }, { 64, 0 }, { 64, 0 }, true },
        { { 64, 64 }, { 64, 64 }, { 64, 64 }, true }, { { 0, 64 }, { 0, 64 }, { 0, 64 }, true } };
    r.addPath(p, pts, 4, true);
    r.addPath(p, pts, 1, false);
    EXPECT_EQ(r.pathCount(), 1u);

    shape.paths = &missing;
    shape.pathCount = 1;
    EXPECT_FALSE(r.addShape(shape));
    KVITRenderer::Transformer bogus(4);
    KVITRenderer::Transformer* list[] = { &bogus };
    shape.paths = &p;
    shape.transformers = list;
    shape.transformerCount = 1;
    EXPECT_FALSE(r.addShape(shape));
    EXPECT_EQ(paint(r, 8).at(4, 4), 0u); // nothing was added

    KVITRenderer::Transformer unknown(9);
    list[0] = &unknown;
    EXPECT_TRUE(r.addShape(shape));
    EXPECT_EQ(paint(r, 8).at(4, 4), 0x0000FFFFu); // the first style stays: opaque red
}

TEST(KvitRenderer, PaintsColoursAndGeometry)
{
    Picture empty = paintText("{}", 16);
    EXPECT_EQ(empty.px, std::vector<uint8_t>(16 * 16 * 4, 0));

    for (const char* red : { "0xFF0000FF", "\"0xFF0000FF\"", "4278190335" }) {
        Picture p = paintText(icon(red), 64);
        EXPECT_EQ(p.at(0, 0), 0x0000FFFFu) << red;
        EXPECT_EQ(p.at(62, 62), 0x0000FFFFu) << red;
    }
    EXPECT_EQ(paintText(icon("0xFF000080"), 8).at(3, 3), 0x00008080u);

    // Icon point 64 lands on the last pixel: a square to 32 covers about half.
    const std::string half = std::string("{ styles: { s: 0x000000FF }, paths: { h: [ [1], [0, 0], [32, 0], [32, 64], [0, 64] ] },")
        + " shapes: [ { style: s, paths: [\"h\"] } ] }";
    Picture halfPic = paintText(half, 65);
    EXPECT_EQ(halfPic.alpha(31, 10), 255);
    EXPECT_EQ(halfPic.alpha(32, 10), 0);

    // Hinting moves the edge at 10.3 units (10.14 pixels) onto pixel 10.
    const std::string edge = "{ styles: { s: 0x000000FF }, paths: { e: [ [1], [0, 0], [10.3, 0], [10.3, 64], [0, 64] ] }, shapes: [ { style: s, paths: [\"e\"] HINT } ] }";
    auto withHint = [&](const char* h) {
        std::string t = edge;
        t.replace(t.find("HINT"), 4, h);
        return paintText(t, 64);
    };
    EXPECT_EQ(withHint("hinting: true").alpha(10, 5), 0);
    EXPECT_EQ(withHint("hinting: true").alpha(9, 5), 255);
    EXPECT_GT(withHint("").alpha(10, 5), 0);

    // A translation of (5, 0) moves the shape by 5 units.
    const std::string bar = "{ styles: { s: 0x000000FF }, paths: { b: [ [1], [0, 0], [8, 0], [8, 64], [0, 64] ] }, shapes: [ { style: s, paths: [\"b\"], translation: [TX, 0] } ] }";
    auto shifted = [&](const char* tx) {
        std::string t = bar;
        t.replace(t.find("TX"), 2, tx);
        return paintText(t, 65);
    };
    EXPECT_EQ(shifted("0").alpha(2, 5), 255);
    EXPECT_EQ(shifted("5").alpha(2, 5), 0);
    EXPECT_EQ(shifted("5").alpha(7, 5), 255);

    // A stroke keeps an open path open; without it the path is closed and filled.
    const std::string corner = "{ styles: { s: 0x000000FF }, paths: { c: [ [0, 32], [32, 32], [32, 64] ] }, shapes: [ { style: s, paths: [\"c\"] STROKE } ] }";
    auto cornerPic = [&](const char* stroke) {
        std::string t = corner;
        t.replace(t.find("STROKE"), 6, stroke);
        return paintText(t, 65);
    };
    EXPECT_EQ(cornerPic(", transformers: [ [\"stroke\", 130, \"miter_join\", \"butt_cap\", 4] ]").alpha(16, 48), 0);
    EXPECT_EQ(cornerPic(", transformers: [ [\"stroke\", 130, \"miter_join\", \"butt_cap\", 4] ]").alpha(16, 32), 255);
    EXPECT_EQ(cornerPic("").alpha(24, 40), 255);

    // Rows bottom-up with a negative stride.
    KVITRenderer r;
    ASSERT_TRUE(r.parse(adt::StringView(half.c_str())));
    std::vector<uint8_t> up(65 * 65 * 4);
    ASSERT_TRUE(r.renderRGBA(up.data(), 65, -65 * 4));
    Picture down = paint(r, 65);
    for (unsigned y = 0; y < 65; ++y)
        EXPECT_EQ(0, std::memcmp(&up[(64 - y) * 65 * 4], &down.px[y * 65 * 4], 65 * 4));
}

TEST(KvitRenderer, VisibilityRanges)
{
    // At 65 pixels the scale is exactly 1.
    const std::string two = std::string("{ styles: { a: 0xFF0000FF, b: 0x0000FFFF }, ") + kSquare
        + " shapes: [ { style: a, paths: [\"sq\"], lod_scale: [LO, HI] }, { style: b, paths: [\"sq\"], transform: [0.5, 0, 0, 0.5, 0, 0] } ] }";
    auto pic = [&](const char* lo, const char* hi) {
        std::string t = two;
        t.replace(t.find("LO"), 2, lo);
        t.replace(t.find("HI"), 2, hi);
        return paintText(t, 65);
    };
    EXPECT_EQ(pic("0", "255").at(50, 50), 0x0000FFFFu);
    EXPECT_EQ(pic("63", "64").at(50, 50), 0x0000FFFFu);
    EXPECT_EQ(pic("64", "128").at(50, 50), 0u); // 64 / 63.75 is just above 1
    EXPECT_EQ(pic("0", "63").at(50, 50), 0u);
    EXPECT_EQ(pic("64", "128").at(10, 10), 0xFF0000FFu); // the later shape still paints
}

TEST(KvitRenderer, Gradients)
{
    const char* grad = "{ type: \"linear\", stop_colors: [ [0x000000FF, 0], [0xFFFFFFFF, 255] ] }";
    Picture lin = paintText(icon(grad), 65);
    // Gradient units -64..64 across the picture's 0..64: from mid grey to white.
    uint8_t left = lin.px[(10 * 65 + 0) * 4], mid = lin.px[(10 * 65 + 32) * 4], right = lin.px[(10 * 65 + 63) * 4];
    EXPECT_NEAR(left, 128, 6);
    EXPECT_LT(left, mid);
    EXPECT_LT(mid, right);
    EXPECT_GT(right, 250);

    // Scaled by 1/128 and moved, the whole ramp spans the picture.
    const char* wide = "{ type: \"linear\", transform: [0.5, 0, 0, 0.5, 32, 0], stop_colors: [ [0x000000FF, 0], [0xFFFFFFFF, 255] ] }";
    Picture full = paintText(icon(wide), 65);
    EXPECT_LT(full.px[(10 * 65 + 1) * 4], 8);
    EXPECT_GT(full.px[(10 * 65 + 63) * 4], 247);

    // Lowest stop at 0.25: the first quarter of the ramp is its colour.
    const char* quarter = "{ type: \"linear\", transform: [0.5, 0, 0, 0.5, 32, 0], stop_colors: [ [0xFF0000FF, 64], [0x0000FFFF, 255] ] }";
    Picture q = paintText(icon(quarter), 65);
    EXPECT_EQ(q.at(2, 10), 0x0000FFFFu);
    EXPECT_EQ(q.at(14, 10), 0x0000FFFFu);

    // Equal offsets: a sharp step, the earlier stop first.
    const char* step = "{ type: \"linear\", transform: [0.5, 0, 0, 0.5, 32, 0], stop_colors: [ [0x00FF00FF, 255], [0xFF0000FF, 0], [0xFF0000FF, 128], [0x0000FFFF, 128] ] }";
    Picture st = paintText(icon(step), 65);
    EXPECT_EQ(st.at(28, 10), 0x0000FFFFu);
    EXPECT_EQ(st.at(36, 10) & 0x0000FF00u, 0u);
    EXPECT_GT(st.at(36, 10) >> 24, 200u);

    // Every gradient type paints something and stays within the picture.
    for (const char* type : { "linear", "circular", "diamond", "conic", "xy", "sqrt_xy" }) {
        std::string g = std::string("{ type: \"") + type + "\", transform: [0.5, 0, 0, 0.5, 32, 32], stop_colors: [ [0x000000FF, 0], [0xFFFFFFFF, 255] ] }";
        Picture p = paintText(icon(g), 33);
        EXPECT_EQ(p.alpha(16, 16), 255) << type;
    }
    // A gradient without stops paints nothing.
    EXPECT_EQ(paintText(icon("{ type: \"linear\", stop_colors: [] }"), 8).alpha(4, 4), 0);
}

TEST(KvitRenderer, HostileNumbersFinish)
{
    const char* texts[] = {
        "{ styles: { s: 0x000000FF }, paths: { p: [ [1e300, -1e300], [1e300, 1e300, -1e300, 5, 5, 5], [0, 1] ] }, shapes: [ { style: s, paths: [\"p\"] } ] }",
        "{ styles: { s: 0x000000FF }, paths: { p: [ [0, 0], [64, 64, -900, 5, 5, 900], [0, 64] ] }, shapes: [ { style: s, paths: [\"p\"], transform: [1e300, 0, 0, 1e300, 0, 0] } ] }",
        "{ styles: { s: 0x000000FF }, paths: { p: [ [0, 0], [64, 64, -900, 5, 5, 900], [0, 64] ] }, shapes: [ { style: s, paths: [\"p\"], transformers: [ [\"perspective\", 0, 0, 0, 0, 0, 0, 0, 0, 0], [\"stroke\", 255, \"round\", \"round\", 255] ] } ] }",
        "{ styles: { g: { type: \"conic\", transform: [0, 0, 0, 0, 1e308, 1e308], stop_colors: [ [1, 1e300], [2, -5], [3, 1e999] ] } }, paths: { p: [ [0, 0], [64, 0], [64, 64] ] }, shapes: [ { style: g, paths: [\"p\"], transformers: [ [\"perspective\", 1, 0, 1e-300, 0, 1, 1e300, 0, 0, 1] ] } ] }",
        "{ styles: { g: { type: \"xy\", transform: [1e-300, 0, 0, 1e-300, 0, 0], stop_colors: [ [1, 0], [0xFFFFFFFF, 255] ] } }, paths: { p: [ [0, 0], [64, 0], [64, 64] ] }, shapes: [ { style: g, paths: [\"p\"] } ] }",
        "{ styles: { g: { type: \"circular\", transform: [1e-9, 0, 0, 1e-9, 0, 0], stop_colors: [ [1, 0], [0xFFFFFFFF, 255] ] } }, paths: { p: [ [0, 0], [64, 0], [64, 64] ] }, shapes: [ { style: g, paths: [\"p\"] } ] }",
        "{ styles: { s: 1e999, t: -1e999, u: 0x1FFFFFFFFFFFFFFFFFFFF }, paths: { p: [ [1e999] ] }, shapes: [ { style: s, hinting: 1e999 } ] }",
    };
    for (const char* t : texts) {
        KVITRenderer r;
        r.parse(adt::StringView(t));
        std::vector<uint8_t> px(64 * 64 * 4);
        EXPECT_TRUE(r.renderRGBA(px.data(), 64, 256)) << t;
    }
}
