#include "common/hvif2kvit.h"
#include "common/kvit_renderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kMagic = { 'n', 'c', 'i', 'f' };
const Bytes kOneRedStyle = { 1, 1, 255, 0, 0, 255 };
const Bytes kOneTriangle = { 1, 8, 3, 32, 32, 96, 32, 96, 96 }; // no curves: (0,0) (64,0) (64,64)
const Bytes kOneShape = { 1, 10, 0, 1, 0, 0 };

struct Result {
    bool ok;
    std::string text;
};

Result convert(const Bytes& b)
{
    adt::MemoryBuffer buf;
    buf.Assign(b.data(), b.size());
    adt::LongString text("untouched");
    bool ok = hvif2kvit(buf, text);
    return { ok, text.c_str() };
}

bool readsBack(const std::string& text)
{
    KVITRenderer r;
    return r.parse(adt::StringView(text.data(), text.size()));
}

bool has(const Result& r, const std::string& part)
{
    return r.text.find(part) != std::string::npos;
}

} // namespace

TEST(Hvif2Kvit, RejectsBrokenFiles)
{
    const Bytes broken[] = {
        {},
        { 'n', 'c', 'i' },
        { 'f', 'i', 'c', 'n', 1 },
        kMagic + Bytes { 0 },
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 0 },
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 1, 1, 0, 0 }, // style index out of range
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 0, 1, 1, 0 }, // path index out of range
        kMagic + Bytes { 1, 2, 6, 0, 0 } + kOneTriangle + kOneShape, // gradient type 6
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 0, 1, 0, 16, 1, 21, 130, 5, 4 }, // join 5
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 0, 1, 0, 16, 1, 23, 130, 0x30, 4 }, // cap 3
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 0, 1, 0 }, // cut short
        kMagic + kOneRedStyle + Bytes { 1, 8, 3, 32 }, // cut inside a point
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 10, 0, 1, 0, 8, 10, 5 }, // minimum above maximum
        kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 11, 1, 0, 7 }, // only a skipped shape (short)
    };
    for (const Bytes& b : broken) {
        Result r = convert(b);
        EXPECT_FALSE(r.ok) << b.size();
        EXPECT_EQ(r.text, "untouched");
    }
    // Only shapes of unknown kinds: nothing that would read back.
    EXPECT_FALSE(convert(kMagic + kOneRedStyle + kOneTriangle + Bytes { 1, 11, 2, 0, 7, 7 }).ok);
}

TEST(Hvif2Kvit, StylesAndColours)
{
    const Bytes styles = { 6,
        1, 255, 0, 0, 128, // solid with alpha
        3, 255, 0, 0, // without alpha
        4, 51, 255, // grey
        5, 51, // grey without alpha
        9, 2, 0, 1, 2, // unknown kind: skipped
        2, 1, 2 | 4, 2, // circular, transform, no alpha, two stops
        0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, // identity
        0, 255, 0, 0, 255, 0, 0, 255 };
    Result r = convert(kMagic + styles + kOneTriangle + kOneShape);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(has(r, "\n        s0: 0xFF000080,"));
    EXPECT_TRUE(has(r, "\n        s1: 0xFF0000FF,"));
    EXPECT_TRUE(has(r, "\n        s2: 0x333333FF,"));
    EXPECT_TRUE(has(r, "\n        s3: 0x333333FF,"));
    EXPECT_TRUE(has(r, "\n        s4: 0x00000000,"));
    EXPECT_TRUE(has(r, "\n        s5: \n        {\n            type: \"circular\",\n            transform: [1, 0, 0, 1, 0, 0],"
                       "\n            stop_colors: [ [0xFF0000FF, 0], [0x0000FFFF, 255] ]\n        },"));
    EXPECT_TRUE(readsBack(r.text)) << r.text;
}

TEST(Hvif2Kvit, PathsAndCoordinates)
{
    const Bytes paths = { 3,
        2 | 8, 3, 32, 127, 0x80, 0x00, 0xFF, 0xFF, 33, 34, // closed, no curves
        4, 4, 228, 40, 50, 60, 70, 80, 81, 82, 83, 84, 85, // commands 0, 1, 2, 3
        0, 1, 32, 32, 31, 31, 33, 33 }; // plain curve point
    Result r = convert(kMagic + kOneRedStyle + paths + kOneShape);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(has(r, "\n        p0: \n        [\n            [true],\n            [0, 95], \n            [-128, 193.245087], "
                       "\n            [1, 2], \n        ],"))
        << r.text;
    EXPECT_TRUE(has(r, "\n            [8, 0], \n            [8, 18], \n            [28, 38], \n            [48, 49, 50, 51, 52, 53], "))
        << r.text;
    EXPECT_TRUE(has(r, "p2: \n        [\n            [false],\n            [0, 0, -1, -1, 1, 1], "));
    EXPECT_TRUE(readsBack(r.text)) << r.text;
}

TEST(Hvif2Kvit, ShapesAndTransformers)
{
    const Bytes shapes = { 3,
        10, 0, 1, 0, 2 | 4 | 8 | 32, // transform wins over translation, hinting, lod
        0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x3F, 0, 0, 0, 0, 0, 10, 200,
        77, 3, 0, 1, 2, 3, // unknown shape kind: skipped
        10, 0, 2, 0, 0, 32 | 16, 40, 24, // translation (8, -8), transformers
        4,
        23, 130, 0x22, 4,
        21, 126, 0, 4,
        20, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xC0, 0x7F, // last is NaN
        99, 1, 0, 5 };
    Result r = convert(kMagic + kOneRedStyle + kOneTriangle + shapes);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(has(r, "\n        {\n            style: \"s0\",\n            paths: [\"p0\"],\n            hinting: true,"
                       "\n            transform: [1, 0, 0, 1, 0.75, 0],\n            lod_scale: [10, 200],\n        },"))
        << r.text;
    EXPECT_FALSE(has(r, "translation: [8, 8]"));
    EXPECT_TRUE(has(r, "paths: [\"p0\", \"p0\"],\n            translation: [8, -8],\n            transformers:\n            ["
                       "\n                [\"stroke\", 130, \"round_join\", \"round_cap\", 4],"
                       "\n                [\"contour\", 126, \"miter_join\", 4],"
                       "\n                [\"affine\", 1, 0, 0, 1, 0, 0],\n            ]\n        },\n    ]\n}"))
        << r.text;
    EXPECT_TRUE(readsBack(r.text)) << r.text;
    KVITRenderer scene;
    ASSERT_TRUE(scene.parse(adt::StringView(r.text.c_str())));
    std::vector<uint8_t> px(32 * 32 * 4);
    EXPECT_TRUE(scene.renderRGBA(px.data(), 32, 128));
    EXPECT_EQ(px[(20 * 32 + 30) * 4 + 2], 255); // red inside the triangle
}
