// ICO decoding: validity and warnings, bitmap formats, greying, bad files,
// surfaces, PNG and the message-box icons.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "ico_builder.h"
#include "support/RecordingPainter.h"

using namespace velt::test;

extern int fl_pixel_width;

namespace {

const std::string kSvg = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"#0000ff\"/></svg>";

TEST(IcoTest, SizesFormatsAndWarnings)
{
    auto ico = buildIco({solid(16, 0, 0, 255), solid(24, 0, 0, 255)});
    IconDef def = defOf(ico);
    EXPECT_TRUE(isIcoIconFormat(def));
    EXPECT_TRUE(checkIconSizeAndFormat(def, 16));
    EXPECT_TRUE(checkIconSizeAndFormat(def, 24));
    EXPECT_FALSE(checkIconSizeAndFormat(def, 32));
    IconDef svgOnly = defOf({}, kSvg);
    for (int d : {16, 33, 512})
        EXPECT_TRUE(checkIconSizeAndFormat(svgOnly, d));

    auto odd = buildIco({solid(20, 1, 2, 3), solid(256, 1, 2, 3)});
    adt::StringBuffer problems;
    EXPECT_TRUE(isIcoIconFormat(defOf(odd), &problems));
    EXPECT_STREQ(problems.c_str(), "Нестандартный размер (20x20) иконки");
    auto wide = buildIco({IcoImage{16, 32, 32, {}, std::vector<uint8_t>(16 * 32 * 4), {}}, solid(20, 0, 0, 0)});
    problems.Clear();
    adt::MemoryBuffer bytes;
    bytes.Assign(wide.data(), wide.size());
    EXPECT_TRUE(checkIconFormatFromMemory(bytes, &problems));
    EXPECT_STREQ(problems.c_str(), "Нестандартный размер (16x32) иконки, Нестандартный размер (20x20) иконки");

    std::vector<uint8_t> empty = {0, 0, 1, 0, 0, 0};
    empty.resize(22);
    EXPECT_TRUE(isIcoIconFormat(defOf(empty))) << "no entries is still valid";
    EXPECT_FALSE(checkIconSizeAndFormat(defOf(empty), 16));
}

TEST(IcoTest, BitmapFormats)
{
    // 4 bits: the colour of the first stored pixel (magenta) is transparent.
    IcoImage four{16, 16, 4, {}, {}, {}};
    four.palette = {255, 0, 255, 0, 0, 255, 0, 0};
    four.palette.resize(64);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
            four.rows.push_back(x == 0 ? 0x01 : 0x10);
    adt::MemoryBuffer px;
    auto ico4 = buildIco({four});
    ASSERT_TRUE(iconDefToPixelsUnchecked(defOf(ico4), nullptr, 16, px, DefaultParameters, false));
    const uint8_t* p = px.Data();
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << "all four bytes zero";
    EXPECT_EQ(p[4 + 3], 255);
    EXPECT_EQ(p[4 + 1], 255) << "green, blue-green-red order";
    EXPECT_EQ(p[2 * 4 + 3], 255);
    EXPECT_EQ(p[3 * 4 + 3], 0) << "high nibble first";

    // 1 bit: rows of 2 bytes padded to 4, bottom row first, all opaque.
    IcoImage one{16, 16, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {}, {}};
    for (int y = 0; y < 16; y++) {
        uint8_t bits = y == 0 ? 0xFF : 0x00; // only the bottom row is white
        for (uint8_t b : {bits, bits, (uint8_t)0xAA, (uint8_t)0xAA})
            one.rows.push_back(b);
    }
    px.Clear();
    ASSERT_TRUE(iconDefToPixelsUnchecked(defOf(buildIco({one})), nullptr, 16, px, DefaultParameters, false));
    EXPECT_EQ(px.Data()[0], 0);
    EXPECT_EQ(px.Data()[15 * 16 * 4], 255) << "the first stored row is the bottom one";
    for (size_t i = 3; i < px.Size(); i += 4)
        ASSERT_EQ(px.Data()[i], 255);

    // 24 bits keyed on the first pixel; 32 bits as stored.
    IcoImage rgb{2, 2, 24, {}, {9, 9, 9, 1, 2, 3, 0, 0, 9, 9, 9, 4, 5, 6, 0, 0}, {}};
    px.Clear();
    ASSERT_TRUE(iconDefToPixelsUnchecked(defOf(buildIco({rgb})), nullptr, 2, px, DefaultParameters, false));
    const uint8_t want24[] = {0, 0, 0, 0, 4, 5, 6, 255, 0, 0, 0, 0, 1, 2, 3, 255};
    EXPECT_EQ(memcmp(px.Data(), want24, 16), 0);
    px.Clear();
    ASSERT_TRUE(iconDefToPixelsUnchecked(defOf(buildIco({solid(2, 10, 20, 30, 40)})), nullptr, 2, px,
                                         DefaultParameters, false));
    EXPECT_EQ(px.Data()[3], 40);
    EXPECT_TRUE(iconDefToPixelsUnchecked(defOf({}), nullptr, 2, px, DefaultParameters, false))
        << "a filled output is kept as it is";
}

TEST(IcoTest, Greying)
{
    uint8_t p[8] = {255, 255, 255, 200, 0, 0, 0, 77};
    greyPixels(p, 2, false);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[3], 200);
    EXPECT_EQ(p[4], 127);
    EXPECT_EQ(p[6], 127);
    EXPECT_EQ(p[7], 77);
    uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    greyPixels(red, 1, true);
    greyPixels(blue, 1, false);
    EXPECT_EQ(red[0], 76 + (255 - 76) / 2) << "red in the first byte of RGBA";
    EXPECT_EQ(blue[0], red[0]) << "and in the third of BGRA";
}

TEST(IcoTest, EntriesOutsideTheFileYieldNothing)
{
    auto good = buildIco({solid(16, 1, 2, 3)});
    auto patch32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        memcpy(&b[at], &v, 4);
        return b;
    };
    std::vector<std::vector<uint8_t>> bad = {
        patch32(good, 18, 0xFFFFFFF0u),                    // offset wraps past the end
        patch32(good, 14, 0xFFFFFFF0u),                    // size
        patch32(good, 14, 40 + 16 * 16 * 4 - 1),           // rows do not fit the entry
        std::vector<uint8_t>(good.begin(), good.end() - 1) // truncated
    };
    for (auto& b : bad) {
        adt::MemoryBuffer px, pixels, bytes;
        iconDefToPixelsUnchecked(defOf(b), nullptr, 16, px, DefaultParameters, false);
        EXPECT_TRUE(px.IsEmpty());
        bytes.Assign(b.data(), b.size());
        EXPECT_FALSE(createSurfaceFromIcon(bytes, pixels, 16));
    }
    std::vector<uint8_t> shortFile(good.begin(), good.begin() + 21);
    EXPECT_FALSE(isIcoIconFormat(defOf(shortFile)));
}

TEST(IcoTest, SurfacesAndPng)
{
    auto ico = buildIco({solid(32, 0, 0, 255), solid(16, 0, 255, 0)});
    adt::MemoryBuffer bytes;
    bytes.Assign(ico.data(), ico.size());
    adt::SharedPtr<gui::SdlSurface> s;
    {
        adt::MemoryBuffer pixels;
        s = createSurfaceFromIcon(bytes, pixels, 16);
        ASSERT_TRUE(s);
    }
    // The surface owns its pixels: the storage above is gone.
    EXPECT_EQ(s->sdl()->w, 16);
    EXPECT_EQ(((uint32_t*)s->sdl()->pixels)[5], 0xFF00FF00u);
    adt::MemoryBuffer pixels;
    EXPECT_EQ(createSurfaceFromIcon(bytes, pixels, 256)->sdl()->w, 32) << "the tallest";
    EXPECT_EQ(createSurfaceFromIcon(bytes, pixels, -1)->sdl()->w, 32);

    adt::MemoryBuffer png;
    png.Assign("head", 4);
    ASSERT_TRUE(tools::iconToPng(bytes, png, 16)) << "a tiny image fits";
    EXPECT_EQ(memcmp(png.Data(), "head", 4), 0) << "appended";
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(png.Data() + 4, (int)png.Size() - 4), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 16);
    SDL_FreeSurface(back);

    // A 256 entry holding PNG is decoded as PNG; PNG entries give no pixels.
    IcoImage pngEntry{0, 0, 32, {}, {}, std::vector<uint8_t>(png.Data() + 4, png.Data() + png.Size())};
    auto withPng = buildIco({pngEntry});
    bytes.Assign(withPng.data(), withPng.size());
    auto decoded = createSurfaceFromIcon(bytes, pixels, 256);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sdl()->w, 16);
    adt::MemoryBuffer px;
    EXPECT_FALSE(iconDefToPixelsUnchecked(defOf(withPng), nullptr, 256, px, DefaultParameters, false));
    EXPECT_FALSE(tools::iconToPng(adt::MemoryBuffer(), png, 16));
}

TEST(IcoTest, MessageBoxIcons)
{
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    draw_icon(0, 0, 0, 10, 10, false);
    draw_icon(6, 0, 0, 10, 10, false);
    EXPECT_TRUE(rec.calls.empty());
    draw_icon(1, 5, 6, 0, 0, false);
    draw_icon(3, 5, 6, 30, 20, true);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].str(), "imageScaled 5 6 48 48");
    EXPECT_EQ(rec.calls[1].str(), "imageScaled 5 6 30 20");
    fl_pixel_width = 2;
    rec.clear();
    draw_icon(2, 0, 0, 0, 0, true);
    draw_icon(2, 0, 0, 0, 0, false);
    fl_pixel_width = 1;
    ASSERT_EQ(rec.calls.size(), 1u) << "no 96 bitmap";
    EXPECT_EQ(rec.calls[0].str(), "imageScaled 0 0 48 48");
}

} // namespace
