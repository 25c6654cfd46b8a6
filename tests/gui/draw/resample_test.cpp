// Surfaces redrawn through an image matrix: the bicubic scaled copy of 24-bit
// pictures and the moved, turned and scaled 32-bit pictures.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <math.h>

#include "gui_agg_draw.h"

namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h, Uint32 format) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format))
    {
        if (format == SDL_PIXELFORMAT_BGR24) {
            SDL_FreeSurface(s);
            s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, format);
        }
    }
    ~Surface() { SDL_FreeSurface(s); }
    uint8_t* at(int x, int y) { return (uint8_t*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel; }
    uint32_t px(int x, int y)
    {
        uint32_t v;
        memcpy(&v, at(x, y), 4);
        return v;
    }
    void fill(uint32_t v)
    {
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                memcpy(at(x, y), &v, 4);
    }
};

// A 32-bit picture whose every pixel names its place: 0xFF, x, y, 0x10.
Surface numbered(int w, int h)
{
    Surface src(w, h, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t v = 0xFF000000u | (uint32_t)x << 16 | (uint32_t)y << 8 | 0x10;
            memcpy(src.at(x, y), &v, 4);
        }
    return src;
}

TEST(ResampleTest, ScaledCopy)
{
    Surface src(10, 10, SDL_PIXELFORMAT_BGR24), dst(20, 20, SDL_PIXELFORMAT_BGR24), big(30, 30, SDL_PIXELFORMAT_BGR24);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            uint8_t* p = src.at(x, y);
            p[0] = 0; // blue
            p[1] = x < 5 ? 200 : 0;
            p[2] = x < 5 ? 0 : 200; // red
        }
    gui::prepareSurfaceWithScale(nullptr, dst.s, 2, SDL_Color{1, 2, 3, 4});
    gui::prepareSurfaceWithScale(src.s, dst.s, 0, SDL_Color{1, 2, 3, 4});
    EXPECT_EQ(dst.at(0, 0)[0], 0) << "nothing for no source or scale 0";
    gui::prepareSurfaceWithScale(src.s, dst.s, 2, SDL_Color{50, 60, 70, 255});
    EXPECT_NEAR(dst.at(4, 10)[1], 200, 8) << "the left half stays green";
    EXPECT_NEAR(dst.at(15, 10)[2], 200, 8) << "the right half red";
    EXPECT_GT(dst.at(10, 10)[1], 20) << "smoothed across the edge";
    EXPECT_GT(dst.at(10, 10)[2], 20);
    gui::prepareSurfaceWithScale(src.s, big.s, 2, SDL_Color{50, 60, 70, 255});
    EXPECT_EQ(big.at(28, 28)[2], 0) << "black, not the background, beyond the image";
    EXPECT_EQ(big.at(28, 28)[1], 0);
}

TEST(ResampleTest, TransformedCopy)
{
    Surface src = numbered(8, 6);
    for (bool opaque : {true, false}) {
        Surface dst(8, 6, SDL_PIXELFORMAT_ARGB8888);
        dst.fill(0);
        gui::prepareSurfaceWithTransform(src.s, dst.s, 1, 1, 0, SDL_Color{0, 0, 0, 0}, SDL_Point{0, 0}, 8, 6, opaque);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(dst.px(x, y), src.px(x, y)) << x << "," << y << (opaque ? " opaque" : " bilinear");
    }

    Surface centred(16, 12, SDL_PIXELFORMAT_ARGB8888);
    centred.fill(0x11223344);
    gui::prepareSurfaceWithTransform(src.s, centred.s, 1, 1, 0, SDL_Color{9, 8, 7, 0}, SDL_Point{0, 0}, 16, 12, true);
    EXPECT_EQ(centred.px(0, 0), 0xFF090807u) << "the background, opaque";
    EXPECT_EQ(centred.px(4, 3), src.px(0, 0)) << "the picture in the middle";
    Surface kept(16, 12, SDL_PIXELFORMAT_ARGB8888);
    kept.fill(0x11223344);
    gui::prepareSurfaceWithTransform(src.s, kept.s, 1, 1, 0, SDL_Color{9, 8, 7, 0}, SDL_Point{0, 0}, 16, 12, false);
    EXPECT_EQ(kept.px(0, 0), 0x11223344u) << "the surroundings keep what they held";

    Surface moved(8, 6, SDL_PIXELFORMAT_ARGB8888);
    moved.fill(0);
    gui::prepareSurfaceWithTransform(src.s, moved.s, 1, 1, 0, SDL_Color{}, SDL_Point{3, 0}, 8, 6, true);
    EXPECT_EQ(moved.px(0, 2), src.px(3, 2)) << "a pivot of (3, 0) moves the picture 3 to the left";

    Surface square = numbered(6, 6), turned(6, 6, SDL_PIXELFORMAT_ARGB8888);
    turned.fill(0);
    gui::prepareSurfaceWithTransform(square.s, turned.s, 1, 1, M_PI / 2, SDL_Color{}, SDL_Point{0, 0}, 6, 6, true);
    // A quarter turn about the centre: destination (x, y) samples (5 - y, x).
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            ASSERT_EQ(turned.px(x, y), square.px(5 - y, x)) << x << "," << y;

    Surface clipped(8, 6, SDL_PIXELFORMAT_ARGB8888);
    clipped.fill(0x55555555);
    gui::prepareSurfaceWithTransform(src.s, clipped.s, 1, 1, 0, SDL_Color{}, SDL_Point{0, 0}, 4, 3, false);
    EXPECT_EQ(clipped.px(1, 1), src.px(1, 1));
    EXPECT_EQ(clipped.px(6, 5), 0x55555555u) << "outside the clip box nothing changes";
}

} // namespace
