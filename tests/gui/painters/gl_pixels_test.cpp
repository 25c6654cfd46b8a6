// The GLES2 painter for real: Mesa's software renderer on the test display,
// pixels read back from the frame being drawn.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "fltk/fltk_sdl2_font.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_paint_gl.h"
#include "gui_std_img_cache.h"
#include "gui_memory_stream.h"
#include "paint_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The GL driver keeps small allocations of its own past its unloading.
struct DriverAllocations {
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
};
#else
struct DriverAllocations {};
#endif

using namespace velt::test;

namespace {

class GlPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        unsetenv("SDL_VIDEODRIVER");
        setenv("FONTCONFIG_FILE", (buildRoot() + "/test-fonts/fonts.conf").c_str(), 1);
        fl_pixel_width_assigned = true;
        fl_pixel_width = 1;
        mainWindowStartup = MainWindowStartup();
        mainWindowStartup.w = 320;
        mainWindowStartup.h = 200;
        ASSERT_TRUE(InitGuiSystem("Кисти", buildRoot().c_str()));
        ASSERT_NE(sdl_gl_context, nullptr);
        SDL_GL_GetDrawableSize(fl_window, &fl_viewport_w, &fl_viewport_h);
        started = true;
        frame();
    }
    void TearDown() override
    {
        if (!started) return;
        gui::standardImageCache.clear();
        CloseGuiSystem();
        gui::resetFontSystem();
        fl_pixel_width_assigned = false;
    }
    void frame() { rendererBackEnd_BeginPaint(255, 255, 255, 255); }
    Px at(int x, int y)
    {
        unsigned char p[4];
        screenUnsafeGetRGBAPixels(x, y, 1, 1, p);
        return Px{p[0], p[1], p[2], p[3]};
    }
    bool white(int x, int y) { return at(x, y) == Px{255, 255, 255, 255}; }
    void colour(int r, int g, int b, int a = 255) { setColour(r, g, b, a); }
    // The frame as a surface, to look at.
    void save(const char* name)
    {
        adt::MemoryBuffer png;
        screenGetRGBPixels(0, 0, fl_viewport_w, fl_viewport_h, png);
        SDL_RWops* rw = SDL_RWFromConstMem(png.Data(), (int)png.Size());
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        saveSheet(s, name);
        SDL_FreeSurface(s);
    }
    DriverAllocations driver;
    bool started = false;
};

TEST_F(GlPixelsTest, LinesLightTheirEndPixels)
{
    colour(0, 0, 0);
    // Lines drawn right to left, and single-pixel lines, are lit by the
    // driver's own rules for the start of a line; llvmpipe differs there.
    backEnd_Painter.line(0, 0, 10, 0);
    backEnd_Painter.line(11, 0, 20, 0);
    for (int x = 0; x <= 20; x++)
        EXPECT_EQ(at(x, 0), (Px{0, 0, 0, 255})) << x;
    EXPECT_TRUE(white(21, 0));

    SDL_Point seg[] = {{30, 2}, {30, 8}, {40, 2}, {44, 2}};
    backEnd_Painter.lines(seg, 4);
    EXPECT_EQ(at(30, 8).r, 0);
    EXPECT_EQ(at(44, 2).r, 0);
    EXPECT_TRUE(white(45, 2));

    backEnd_Painter.rect({50, 10, 6, 4});
    EXPECT_EQ(at(50, 10).r, 0);
    EXPECT_EQ(at(55, 13).r, 0);
    EXPECT_TRUE(white(52, 11));
    EXPECT_TRUE(white(56, 10));
}

TEST_F(GlPixelsTest, FillsBlendClipAndGradient)
{
    colour(10, 20, 30);
    backEnd_Painter.fillRect({0, 0, 4, 3});
    EXPECT_EQ(at(3, 2), (Px{10, 20, 30, 255}));
    EXPECT_TRUE(white(4, 2));
    EXPECT_TRUE(white(3, 3));

    colour(0, 0, 0, 128);
    backEnd_Painter.fillRect({10, 0, 2, 2});
    Px half = at(10, 0);
    EXPECT_NEAR(half.r, 127, 1);

    colour(0, 0, 255);
    backEnd_Painter.clip(20, 0, 5, 5);
    backEnd_Painter.clip(30, 0, 5, 5);
    backEnd_Painter.fillRect({15, 0, 30, 10});
    backEnd_Painter.unclip();
    EXPECT_TRUE(white(22, 2)) << "the first clip was replaced";
    EXPECT_EQ(at(30, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(34, 4), (Px{0, 0, 255, 255}));
    EXPECT_TRUE(white(35, 4));
    EXPECT_TRUE(white(30, 5));

    colour(200, 180, 100);
    backEnd_Painter.selectionRect({50, 0, 10, 20});
    Px top = at(55, 0), bottom = at(55, 19);
    EXPECT_NEAR(top.r, 200, 2);
    EXPECT_NEAR(bottom.r, 200 - 27, 3);
    EXPECT_NEAR(bottom.g, 180 - 19, 3);
    EXPECT_EQ(bottom.b, 100);

    colour(0, 128, 0);
    backEnd_Painter.arc(100, 0, 40, 20, 90, 90, true);
    EXPECT_EQ(at(110, 6).g, 128) << "the top-left quarter of the ellipse";
    EXPECT_EQ(at(103, 8).g, 128) << "reaches the left end of the ellipse, 20 from the centre";
    EXPECT_TRUE(white(130, 6));
    EXPECT_TRUE(white(110, 14));
    save("gl_fills");
}

TEST_F(GlPixelsTest, ImagesAndTurnedImages)
{
    SDL_Surface* s = argbSurface(2, 1, 0);
    ((Uint32*)s->pixels)[0] = 0xFF0000FF;
    ((Uint32*)s->pixels)[1] = 0xFFFF0000;
    auto img = shared(s);
    backEnd_Painter.image(img, 10, 10, 0);
    EXPECT_EQ(at(10, 10), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(11, 10), (Px{255, 0, 0, 255}));
    backEnd_Painter.image(img, 21, 10, 90);
    EXPECT_EQ(at(20, 10), (Px{0, 0, 255, 255})) << "turned clockwise with (21, 10) as its top-right corner";
    EXPECT_EQ(at(20, 11), (Px{255, 0, 0, 255}));
    backEnd_Painter.image(img, 30, 10, 8, 4);
    EXPECT_EQ(at(31, 11), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(37, 12), (Px{255, 0, 0, 255}));
    backEnd_Painter.image(img, 40, 10, 1, 0, 1, 1);
    EXPECT_EQ(at(40, 10), (Px{255, 0, 0, 255}));
    backEnd_Painter.image(adt::SharedPtr<gui::SdlSurface>(), 0, 0, 0);

    // A keyed colour is transparent.
    SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 24, SDL_PIXELFORMAT_RGB24);
    ((Uint8*)keyed->pixels)[0] = 9;
    ((Uint8*)keyed->pixels)[3] = 200;
    SDL_SetColorKey(keyed, SDL_TRUE, SDL_MapRGB(keyed->format, 9, 0, 0));
    backEnd_Painter.image(shared(keyed), 50, 10, 0);
    EXPECT_TRUE(white(50, 10));
    EXPECT_EQ(at(51, 10), (Px{200, 0, 0, 255}));
}

TEST_F(GlPixelsTest, TextIsDrawnFromItsCachedTexture)
{
    colour(0, 0, 0);
    backEnd_Painter.text("Приход", (int)strlen("Приход"), 10, 30);
    int ink = 0, lowest = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 80; x++)
            if (at(x, y).r < 128) {
                ink++;
                lowest = y;
            }
    EXPECT_GT(ink, 30);
    EXPECT_LE(lowest, 30 + 4);
    EXPECT_EQ(FontTextureCache::_textureCount, 1);
    save("gl_text");
}

TEST_F(GlPixelsTest, ScreenshotsArePngOfTheRegion)
{
    colour(12, 34, 56);
    backEnd_Painter.fillRect({0, 0, 10, 10});
    adt::MemoryBuffer png;
    screenGetRGBPixels(0, 0, 10, 10, png);
    ASSERT_FALSE(png.IsEmpty());
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png.Data(), (int)png.Size()), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 10);
    EXPECT_EQ(pixelOf(s, 9, 9), (Px{12, 34, 56, 255}));
    SDL_FreeSurface(s);

    screenGetRGBPixels(0, 0, 0, 10, png);
    EXPECT_TRUE(png.IsEmpty());

    // A region of noise comes back whole.
    std::mt19937 random(7);
    SDL_Surface* noise = argbSurface(64, 64, 0);
    for (int i = 0; i < 64 * 64; i++)
        ((Uint32*)noise->pixels)[i] = 0xFF000000u | (Uint32)random();
    backEnd_Painter.image(shared(SDL_DuplicateSurface(noise)), 100, 20, 0);
    screenGetRGBPixels(100, 20, 64, 64, png);
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(png.Data(), (int)png.Size()), 1);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5)
            EXPECT_EQ(pixelOf(back, x, y), pixelOf(noise, x, y)) << x << "," << y;
    SDL_FreeSurface(back);
    SDL_FreeSurface(noise);
}

TEST_F(GlPixelsTest, CachedImagesKeepTexturesWhileDrawn)
{
    gui::StandardImageKey key;
    key._imageId = 77;
    key._dimension = 4;
    auto* item = new gui::StandardImageCacheItem(key, shared(argbSurface(4, 4, 0xFF00AA00)), 4, 4, 1);
    gui::standardImageCache._items.Insert(item);
    item->paint(10, 10);
    EXPECT_EQ(at(11, 11), (Px{0, 170, 0, 255})) << "offset by 1";
    EXPECT_TRUE(white(10, 10));
    gui::ageRenderCaches();
    gui::ageRenderCaches();
    EXPECT_FALSE(item->_texture);
    item->paint(20, 10);
    EXPECT_EQ(at(21, 11), (Px{0, 170, 0, 255}));
}

} // namespace
