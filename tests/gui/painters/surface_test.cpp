// Pictures: decoding by format, raw rows, scaling and drawing through the
// current painter; and the cache of standard images with its textures.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "adt/adt_log.h"
#include "fake_gl.h"
#include "gui_image_tools.h"
#include "gui_paint_offscreen.h"
#include "gui_std_img_cache.h"
#include "gui_surface.h"
#include "gui_memory_stream.h"
#include "paint_fixture.h"
#include "support/RecordingPainter.h"

using namespace velt::test;

namespace {

adt::MemoryBuffer bmpOf(SDL_Surface* s)
{
    adt::MemoryBuffer out;
    SDL_RWops* rw = gui::memoryWriteStream(out);
    SDL_SaveBMP_RW(s, rw, 1);
    return out;
}

adt::MemoryBuffer pngOf(SDL_Surface* s)
{
    adt::MemoryBuffer out;
    IMG_SavePNG_RW(s, gui::memoryWriteStream(out), 1);
    return out;
}

// An 8-bit picture whose top-left pixel uses palette entry 1 (green).
SDL_Surface* paletted()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
    Uint8* p = (Uint8*)s->pixels;
    const Uint8 rows[2][4] = {{1, 0, 1, 2}, {2, 1, 0, 0}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            p[y * s->pitch + x] = rows[y][x];
    return s;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        gui::resetImageToolHooks();
    }
    void TearDown() override { gui::resetImageToolHooks(); }
};

TEST_F(SurfaceTest, PalettedBmpLosesItsTopLeftColour)
{
    SDL_Surface* src = paletted();
    adt::MemoryBuffer bmp = bmpOf(src);
    SDL_FreeSurface(src);
    gui::Surface keyed;
    keyed.setImage(bmp, true);
    ASSERT_EQ(keyed.w(), 4);
    EXPECT_TRUE(SDL_HasColorKey(keyed.picture()->_sdl));

    paint::OffScreen target(0, 0, 4, 2);
    target.clear();
    paint::PainterScope scope(&target);
    keyed.draw(0, 0);
    SDL_Surface* out = target._surface->_sdl;
    EXPECT_EQ(pixelOf(out, 0, 0).a, 0);
    EXPECT_EQ(pixelOf(out, 1, 1).a, 0);
    EXPECT_EQ(pixelOf(out, 1, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(out, 3, 0), (Px{0, 0, 255, 255}));

    gui::Surface plain;
    plain.setImage(bmp, false);
    EXPECT_FALSE(SDL_HasColorKey(plain.picture()->_sdl));
    SDL_Surface* deep = argbSurface(3, 3, 0xFF102030);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(deep, SDL_PIXELFORMAT_RGB24, 0);
    gui::Surface truecolour;
    truecolour.setImage(bmpOf(rgb), true);
    EXPECT_FALSE(SDL_HasColorKey(truecolour.picture()->_sdl)) << "24-bit pictures keep every colour";
    SDL_FreeSurface(deep);
    SDL_FreeSurface(rgb);
}

TEST_F(SurfaceTest, FormatsRouteToTheirDecoders)
{
    SDL_Surface* s = argbSurface(5, 3, 0x80FF0000);
    gui::Surface png;
    png.setImage(pngOf(s), false);
    EXPECT_EQ(png.w(), 5);
    EXPECT_EQ(pixelOf(png.picture()->_sdl, 2, 2), (Px{255, 0, 0, 128}));
    SDL_FreeSurface(s);

    // Metafiles are never rasterised.
    unsigned char wmf[32] = {0xD7, 0xCD, 0xC6, 0x9A};
    unsigned char emf[64] = {1, 0, 0, 0};
    memcpy(emf + 40, " EMF", 4);
    for (auto& bytes : {std::vector<unsigned char>(wmf, wmf + 32), std::vector<unsigned char>(emf, emf + 64)}) {
        adt::MemoryBuffer b;
        b.Assign(bytes.data(), bytes.size());
        gui::Surface meta;
        meta.setImage(b, false);
        EXPECT_EQ(meta.w(), 0);
        EXPECT_EQ(meta.h(), 0);
    }

    adt::MemoryBuffer junk;
    junk.Assign("definitely not a picture", 24);
    gui::Surface bad;
    bad.setImage(junk, false);
    EXPECT_EQ(bad.w(), 0);
    ASSERT_TRUE(bad.picture()) << "a holder without a picture";
    EXPECT_EQ(bad.picture()->_sdl, nullptr);
    paint::OffScreen target(0, 0, 2, 2);
    paint::PainterScope scope(&target);
    bad.draw(0, 0);
    bad.draw(0, 0, 2, 2);
}

int refusals;
void countRefusals(adt::LogLevel level, const char* text)
{
    if (level == adt::Err && strstr(text, "слишком велик")) refusals++;
}

TEST_F(SurfaceTest, PicturesDeclaringHugeSizesAreRefused)
{
    // A few hundred bytes that ask for a 9000 x 9000 picture: an SVG that
    // would be drawn at that size, and PNG and BMP headers with no pixels
    // behind them.
    const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9000\" height=\"9000\">"
                       "<rect width=\"10\" height=\"10\"/></svg>";
    const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x23, 0x28, 0x00, 0x00, 0x23, 0x28, 0x08, 0x06, 0x00, 0x00, 0x00, 0x6D, 0xD5, 0x72, 0xBA, 0x00,
        0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
        0x01, 0x7A, 0x5E, 0xAB, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    unsigned char bmp[70] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                             0x28, 0x23, 0, 0, 0x28, 0x23, 0, 0, 1, 0, 32, 0};
    adt::MemoryBuffer huge[3];
    huge[0].Assign(svg, sizeof svg - 1);
    huge[1].Assign(png, sizeof png);
    huge[2].Assign(bmp, sizeof bmp);
    refusals = 0;
    adt::SetLogWriter(countRefusals);
    for (const adt::MemoryBuffer& bytes : huge) {
        gui::Surface picture;
        picture.setImage(bytes, false);
        EXPECT_EQ(picture.w(), 0);
    }
    adt::MemoryBuffer converted;
    EXPECT_FALSE(gui::imageToolHooks().bmpToPng(huge[2], converted));
    adt::SetLogWriter(nullptr);
    EXPECT_EQ(refusals, 4);

    // The bound holds only while decoding.
    SDL_Surface* normal = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    gui::Surface picture;
    picture.setImage(pngOf(normal), false);
    EXPECT_EQ(picture.w(), 16);
    SDL_FreeSurface(normal);
}

int tiffCalls, silenced;
bool failingTiff(adt::MemoryBuffer&, adt::SharedPtr<gui::SdlSurface>&)
{
    tiffCalls++;
    return false;
}
void silence() { silenced++; }

TEST_F(SurfaceTest, TiffGoesToTheToolsAndFailsQuietly)
{
    gui::imageToolHooks().replaceTiffWithPngAndCreateSurface = failingTiff;
    gui::imageToolHooks().silenceTiffErrors = silence;
    adt::MemoryBuffer tiff;
    tiff.Assign("II*\0\x08\0\0\0", 8);
    gui::Surface a, b;
    a.setImage(tiff, false);
    b.setImage(tiff, false);
    EXPECT_EQ(tiffCalls, 2);
    EXPECT_EQ(silenced, 1) << "once per process";
    EXPECT_EQ(a.w(), 0);
}

TEST_F(SurfaceTest, IconsDecodeThroughTheIconHook)
{
    // An icon file holding one 2 x 2 32-bit entry.
    std::vector<unsigned char> ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
    uint32_t size = 40 + 16 + 4, offset = 22;
    for (int i = 0; i < 4; i++)
        ico.push_back((unsigned char)(size >> (8 * i)));
    for (int i = 0; i < 4; i++)
        ico.push_back((unsigned char)(offset >> (8 * i)));
    unsigned char header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
    ico.insert(ico.end(), header, header + 40);
    for (int i = 0; i < 4; i++) {
        unsigned char px[4] = {0, 0, 255, 255}; // blue, green, red, alpha: red
        ico.insert(ico.end(), px, px + 4);
    }
    ico.insert(ico.end(), 4, 0); // the AND mask
    adt::MemoryBuffer bytes;
    bytes.Assign(ico.data(), ico.size());
    EXPECT_EQ(gui::detectImageFormat(bytes.Data(), bytes.Size()), tools::IMAGE_ICON);
    gui::Surface icon;
    icon.setImage(bytes, false);
    ASSERT_EQ(icon.w(), 2);
    EXPECT_EQ(pixelOf(icon.picture()->_sdl, 1, 1), (Px{255, 0, 0, 255}));
}

TEST_F(SurfaceTest, RawRowsArePaddedAndMayComeBottomUp)
{
    unsigned char rows[18];
    for (int i = 0; i < 18; i++)
        rows[i] = (unsigned char)(i + 1);
    gui::Surface s;
    s.setImage(rows, 3, 2, 3, false);
    SDL_Surface* sdl = s.picture()->_sdl;
    ASSERT_EQ(sdl->pitch, 12);
    const unsigned char* p = (const unsigned char*)sdl->pixels;
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[8], 9);
    EXPECT_EQ(p[9], 0) << "fill bytes are zero";
    EXPECT_EQ(p[12], 10);
    EXPECT_EQ(pixelOf(sdl, 0, 0), (Px{1, 2, 3, 255})) << "red, green, blue in memory";

    s.setImage(rows, 3, 2, 3, true);
    p = (const unsigned char*)s.picture()->_sdl->pixels;
    EXPECT_EQ(p[0], 10) << "the second input row on top";

    unsigned char argb[8] = {0x80, 1, 2, 3, 0xFF, 4, 5, 6};
    s.setImage(argb, 2, 1, 4, false);
    EXPECT_EQ(pixelOf(s.picture()->_sdl, 0, 0), (Px{1, 2, 3, 0x80})) << "alpha, red, green, blue";

    try {
        s.setImage(nullptr, 2, 2, 4, false);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The pixel data is empty! ");
    }
    EXPECT_EQ(s.w(), 2) << "the old picture stays";
    s.setSurface(nullptr);
    EXPECT_EQ(s.w(), 2);
}

TEST_F(SurfaceTest, ScalingKeepsTheBlendMode)
{
    gui::Surface s;
    s.setSurface(shared(argbSurface(200, 100, 0xFF00FF00)));
    SDL_SetSurfaceBlendMode(s.picture()->_sdl, SDL_BLENDMODE_ADD);
    SDL_Surface* old = s.picture()->_sdl;
    ASSERT_EQ(s.scaled(0, 0, 100, 50), 0);
    EXPECT_EQ(s.w(), 100);
    EXPECT_EQ(s.h(), 50);
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(s.picture()->_sdl, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    EXPECT_NE(s.picture()->_sdl, old);
    EXPECT_EQ(pixelOf(s.picture()->_sdl, 50, 25), (Px{0, 255, 0, 255}));

    gui::Surface empty;
    EXPECT_EQ(empty.scaled(0, 0, 10, 10), 1);

    SDL_Surface* pal = paletted();
    gui::Surface small;
    small.setSurface(shared(pal));
    ASSERT_EQ(small.scaled(0, 0, 8, 4), 0);
    EXPECT_EQ(small.picture()->_sdl->format->BitsPerPixel, 32) << "palettes become 32 bits";
    EXPECT_EQ(pixelOf(small.picture()->_sdl, 7, 0), (Px{0, 0, 255, 255}));
}

TEST_F(SurfaceTest, ScalingWithCutKeepsToTheViewport)
{
    fl_viewport_w = 100;
    fl_viewport_h = 100;
    gui::Surface s;
    s.setSurface(shared(argbSurface(400, 40, 0xFFFFFFFF)));
    int dx = 7, dy = 7;
    ASSERT_EQ(s.scaledWithCut(80, 50, 200, 20, dx, dy), 0);
    // 200 wide round x = 80: half of 200 plus 0.5 hangs over the right edge
    // by 80.5; the picture moves left by half of that.
    EXPECT_EQ(s.w(), 119);
    EXPECT_EQ(dx, -40);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(s.scaledWithCut(80, 50, 0, 20, dx, dy), 1);
}

TEST_F(SurfaceTest, DrawingGoesThroughThePainter)
{
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    gui::Surface s;
    s.setSurface(shared(argbSurface(10, 10, 0xFF112233)));
    s.draw(1, 2);
    s.draw(1, 2, 20, 20);
    s.draw(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(rec.only("image").size(), 1u);
    ASSERT_EQ(rec.only("imageScaled").size(), 2u) << "the part is drawn as a copy of its own";
    EXPECT_EQ(rec.only("imageScaled")[1].args, std::vector<double>({1, 2, 5, 6}));
    EXPECT_TRUE(rec.only("imagePart").empty());
}

// The standard image cache.

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        gui::standardImageCache.clear();
        gui::standardImageCache.update();
    }
    void TearDown() override { gui::standardImageCache.clear(); }
    gui::StandardImageCacheItem* add(int id)
    {
        gui::StandardImageKey key;
        key._imageId = id;
        key._dimension = 16;
        auto* item = new gui::StandardImageCacheItem(key, shared(argbSurface(16, 16, 0xFF336699)), 16, 16, 0);
        gui::standardImageCache._items.Insert(item);
        return item;
    }
    static int nodes()
    {
        int n = 0;
        for (auto it = gui::standardImageCache._textured.begin(); it; ++it)
            n++;
        return n;
    }
    FakeGlScope gl;
};

TEST_F(ImageCacheTest, TexturesLiveWhileImagesArePainted)
{
    gui::StandardImageCacheItem* every = add(1);
    gui::StandardImageCacheItem* once = add(2);
    gui::StandardImageKey key;
    key._imageId = 2;
    key._dimension = 16;
    EXPECT_EQ(gui::standardImageCache._items.FindKey(key), once);

    every->paint(0, 0);
    once->paint(20, 0);
    EXPECT_EQ(nodes(), 2);
    gui::standardImageCache.update();
    EXPECT_EQ(gui::standardImageCache._liveTextures, 2);
    EXPECT_TRUE(once->_texture);
    for (int frame = 0; frame < 3; frame++) {
        every->paint(0, 0);
        gui::standardImageCache.update();
        EXPECT_EQ(gui::standardImageCache._liveTextures, 1);
    }
    EXPECT_FALSE(once->_texture) << "gone at the second update after its paint";
    EXPECT_TRUE(every->_texture);
    EXPECT_EQ(nodes(), 1);
    once->paint(0, 0);
    EXPECT_TRUE(once->_texture) << "made again when painted again";
    EXPECT_EQ(nodes(), 2);
    // Device pixels: position times the pixel width, size as stored.
    const FakeDraw& d = gl.gl().draws.back();
    EXPECT_EQ(d.pos, std::vector<float>({0, 0, 16, 0, 0, 16, 16, 16}));
}

TEST_F(ImageCacheTest, OffScreenBlitsWithoutTextures)
{
    gui::StandardImageCacheItem* item = add(3);
    item->_offset = 2;
    paint::OffScreen target(0, 0, 30, 30);
    target.clear();
    {
        paint::PainterScope scope(&target);
        item->paint(5, 5);
    }
    EXPECT_FALSE(item->_texture);
    EXPECT_EQ(nodes(), 0);
    EXPECT_EQ(pixelOf(target._surface->_sdl, 7, 7), (Px{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(pixelOf(target._surface->_sdl, 6, 6).a, 0);
}

TEST_F(ImageCacheTest, ClearDropsEverythingAndRepaints)
{
    add(1)->paint(0, 0);
    add(2);
    fl_viewport_damage = false;
    gui::standardImageCache.clear();
    EXPECT_EQ(gui::standardImageCache._items.Count(), 0);
    EXPECT_EQ(nodes(), 0);
    EXPECT_EQ(gui::standardImageCache._liveTextures, 0);
    EXPECT_TRUE(fl_viewport_damage);
    EXPECT_FALSE(gl.gl().deletedTextures.empty());
}

} // namespace
