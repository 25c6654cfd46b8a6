// The off-screen painter byte for byte: blending, strokes, clipping, arcs,
// images and text, and the draw scope that caches a widget's picture.
#include <FL/fl_draw.H>
#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_gl.h"
#include "fltk/fltk_sdl2_font.h"
#include "gui_paint_offscreen.h"
#include "paint_fixture.h"

using namespace velt::test;

namespace {

class OffScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        setColour(0, 0, 0);
    }
    void TearDown() override { fl_pixel_width = 1; }
    static Px at(paint::OffScreen& p, int x, int y) { return pixelOf(p._surface->_sdl, x, y); }
    static int alphaAt(paint::OffScreen& p, int x, int y) { return at(p, x, y).a; }
    // Columns and rows with any alpha.
    static SDL_Rect inked(paint::OffScreen& p)
    {
        SDL_Surface* s = p._surface->_sdl;
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                if (pixelOf(s, x, y).a) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST_F(OffScreenTest, EmptySizeDrawsNothing)
{
    paint::OffScreen p(0, 0, 0, 10);
    EXPECT_FALSE(p._surface);
    SDL_Rect r{0, 0, 5, 5};
    p.fillRect(r);
    p.line(0, 0, 5, 5);
    p.arc(0, 0, 5, 5, 0, 360, true);
    p.text("x", 1, 0, 0);
    p.clip(0, 0, 1, 1);
    EXPECT_FALSE(p._clipped);
    p.image(shared(argbSurface(2, 2, 0xFF000000)), 0, 0, 0);
}

TEST_F(OffScreenTest, FillsBlendByTheRule)
{
    paint::OffScreen p(10, 20, 4, 1);
    p.clear();
    EXPECT_EQ(at(p, 0, 0), (Px{255, 255, 255, 0})) << "cleared to transparent white";

    setColour(10, 20, 30, 255);
    p.fillRect({10, 20, 1, 1});
    EXPECT_EQ(at(p, 0, 0), (Px{10, 20, 30, 255}));

    setColour(10, 20, 30, 128);
    p.fillRect({11, 20, 1, 1});
    EXPECT_EQ(at(p, 1, 0), (Px{10, 20, 30, 128})) << "over transparent: the colour with its alpha";

    setColour(255, 255, 255, 255);
    p.fillRect({12, 20, 2, 1});
    setColour(0, 0, 0, 128);
    p.fillRect({12, 20, 1, 1});
    EXPECT_EQ(at(p, 2, 0), (Px{127, 127, 127, 255}));
    setColour(0, 0, 0, 0);
    p.fillRect({13, 20, 1, 1});
    EXPECT_EQ(at(p, 3, 0), (Px{255, 255, 255, 255})) << "alpha 0 changes nothing";

    setColour(1, 2, 3, 77);
    p.point(13, 20);
    EXPECT_EQ(at(p, 3, 0), (Px{1, 2, 3, 77})) << "points are stored unblended";
}

TEST_F(OffScreenTest, StrokesAreOneDevicePixelWithSquareCaps)
{
    fl_pixel_width = 2;
    paint::OffScreen p(0, 0, 12, 2);
    p.clear();
    p.line(0, 0, 10, 0);
    for (int x = 0; x < 24; x++) {
        SCOPED_TRACE(x);
        EXPECT_EQ(alphaAt(p, x, 0), x <= 20 ? 255 : 0);
        EXPECT_EQ(alphaAt(p, x, 1), 0);
    }

    fl_pixel_width = 1;
    paint::OffScreen q(0, 0, 8, 6);
    q.clear();
    q.rect({1, 1, 5, 4});
    EXPECT_TRUE(sameRect(inked(q), SDL_Rect{1, 1, 5, 4}));
    EXPECT_EQ(alphaAt(q, 1, 1), 255) << "corner";
    EXPECT_EQ(alphaAt(q, 5, 4), 255) << "opposite corner";
    EXPECT_EQ(alphaAt(q, 3, 2), 0) << "inside stays empty";
}

TEST_F(OffScreenTest, ClipLetsOutputOnlyThroughItsBox)
{
    paint::OffScreen p(0, 0, 8, 8);
    auto coverAll = [&] {
        p.clear();
        p.fillQuad(-5, -5, 20, -5, 20, 20, -5, 20);
    };
    p.clip(2, 2, 3, 3);
    coverAll();
    EXPECT_TRUE(sameRect(inked(p), SDL_Rect{2, 2, 3, 3}));
    EXPECT_EQ(p._clipRect.w, 3);

    for (SDL_Rect c : {SDL_Rect{2, 2, 0, 5}, SDL_Rect{20, 20, 4, 4}, SDL_Rect{-9, 0, 5, 5}}) {
        p.clip(c.x, c.y, c.w, c.h);
        coverAll();
        EXPECT_EQ(inked(p).w, 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    p.unclip();
    coverAll();
    EXPECT_TRUE(sameRect(inked(p), SDL_Rect{0, 0, 8, 8}));
}

TEST_F(OffScreenTest, OpaqueFillsFollowTheToolkitClip)
{
    paint::OffScreen p(0, 0, 8, 8);
    p.clear();
    paint::PainterScope scope(&p);
    fl_push_clip(1, 1, 2, 2);
    fl_color(FL_RED);
    p.fillRect({0, 0, 8, 8});
    fl_pop_clip();
    EXPECT_TRUE(sameRect(inked(p), SDL_Rect{1, 1, 2, 2}));
    EXPECT_FALSE(p._clipped);
}

TEST_F(OffScreenTest, ArcIsACircleWhateverTheBox)
{
    paint::OffScreen p(0, 0, 10, 20);
    p.clear();
    p.arc(0, 0, 10, 20, 0, 360, true);
    // Radius sqrt((4.5² + 9.5²) / 2) = 7.43 round (5.5, 10.5).
    EXPECT_EQ(alphaAt(p, 5, 2), 0);
    EXPECT_GT(alphaAt(p, 5, 3), 0);
    EXPECT_LT(alphaAt(p, 5, 3), 255);
    EXPECT_EQ(alphaAt(p, 5, 4), 255);
    EXPECT_EQ(alphaAt(p, 0, 10), 255) << "wider than the box";
    EXPECT_EQ(alphaAt(p, 5, 18), 0);

    p.clear();
    p.arc(0, 0, 10, 20, 90, 90, true);
    SDL_Rect quarter = inked(p);
    EXPECT_LE(quarter.x + quarter.w, 6) << "top-left quarter";
    EXPECT_LE(quarter.y + quarter.h, 11);
}

TEST_F(OffScreenTest, ImagesTurnByQuarters)
{
    SDL_Surface* two = argbSurface(2, 1, 0);
    ((Uint32*)two->pixels)[0] = 0xFF0000FF; // A: blue
    ((Uint32*)two->pixels)[1] = 0xFFFF0000; // B: red
    auto img = shared(two);
    paint::OffScreen p(0, 0, 3, 3);
    p.clear();
    p.image(img, 0, 0, 90);
    EXPECT_EQ(at(p, 0, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(p, 0, 1), (Px{255, 0, 0, 255}));
    EXPECT_EQ(alphaAt(p, 1, 0), 0);
    p.clear();
    p.image(img, 1, 2, -180);
    EXPECT_EQ(at(p, 1, 2), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(p, 2, 2), (Px{0, 0, 255, 255}));

    fl_pixel_width = 2;
    paint::OffScreen q(0, 0, 3, 3);
    q.clear();
    q.image(img, 1, 0, 0);
    EXPECT_EQ(at(q, 2, 1), (Px{0, 0, 255, 255})) << "each image pixel covers 2 x 2";
    EXPECT_EQ(at(q, 4, 0), (Px{255, 0, 0, 255}));
    q.clear();
    q.unscaled_image(img, 1, 0);
    EXPECT_EQ(at(q, 2, 0), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(q, 3, 0), (Px{255, 0, 0, 255})) << "one device pixel per image pixel";
    EXPECT_EQ(alphaAt(q, 2, 1), 0);
    EXPECT_EQ(fl_pixel_width, 2);
}

TEST_F(OffScreenTest, PrimitivesByKind)
{
    paint::OffScreen p(0, 0, 20, 20);
    p.clear();
    int five[] = {0, 0, 10, 0, 0, 10, 19, 19, 19, 10};
    p.primitive(paint::PRIMITIVE_TRIANGLES, five, 5, 0, 0);
    EXPECT_EQ(alphaAt(p, 2, 2), 255);
    EXPECT_EQ(alphaAt(p, 17, 15), 0) << "the leftover points are ignored";
    p.clear();
    int pts[] = {1, 1, 3, 1};
    p.primitive(paint::PRIMITIVE_POINTS, pts, 2, 1, 2);
    EXPECT_EQ(alphaAt(p, 2, 3), 255);
    EXPECT_EQ(alphaAt(p, 4, 3), 255);
    EXPECT_EQ(inked(p).h, 1);
}

TEST_F(OffScreenTest, SelectionRectLeavesTheLastRowsColour)
{
    paint::OffScreen p(0, 0, 10, 10);
    p.clear();
    setColour(200, 100, 50);
    p.selectionRect({0, 0, 10, 5});
    // Rows: the first line, then 5 rows stepping down from the colour.
    EXPECT_EQ(at(p, 3, 0), (Px{200, 100, 50, 255}));
    EXPECT_EQ(at(p, 3, 1), (Px{200, 100, 50, 255}));
    EXPECT_EQ(at(p, 3, 5), (Px{178, 87, 50, 255})) << "200 - 27 * 4 / 5, 100 - 16 * 4 / 5";
    EXPECT_EQ(fl_color_r, 178);
    EXPECT_EQ(fl_color_g, 87);
    EXPECT_EQ(alphaAt(p, 3, 6), 0);
}

TEST_F(OffScreenTest, CornerPiecesFillTheirQuarter)
{
    paint::OffScreen p(0, 0, 11, 11);
    p.clear();
    p.circleArc(0, 0, 5, 90, 90, true); // top-left quarter
    EXPECT_EQ(alphaAt(p, 3, 3), 255);
    EXPECT_EQ(alphaAt(p, 8, 8), 0);
    EXPECT_EQ(alphaAt(p, 0, 0), 0) << "outside the circle";

    p.clear();
    p.invertedCircleArc(0, 0, 5, 90, 90, true);
    EXPECT_EQ(alphaAt(p, 0, 0), 255) << "between the arc and the corner";
    EXPECT_EQ(alphaAt(p, 4, 4), 0);
}

// Text.

class OffScreenTextTest : public OffScreenTest {
protected:
    void SetUp() override
    {
        OffScreenTest::SetUp();
        startFonts();
    }
    void TearDown() override
    {
        gui::clearTextCaches();
        gui::resetFontSystem();
        OffScreenTest::TearDown();
    }
};

TEST_F(OffScreenTextTest, TextComesFromTheRunCacheAndHonoursTheClip)
{
    ASSERT_NE(sdl_currentFont, nullptr);
    paint::OffScreen p(100, 50, 120, 30);
    p.clear();
    setColour(0, 0, 0);
    p.text("Привет", (int)strlen("Привет"), 102, 70);
    SDL_Rect ink = inked(p);
    EXPECT_GT(ink.w, 20);
    EXPECT_LE(ink.y + ink.h, 20 + 5) << "baseline at row 20, descent below";
    EXPECT_EQ(textureCache.count(), 1);
    EXPECT_EQ(FontTextureCache::_textureCount, 0) << "no GL textures off screen";
    saveSheet(p._surface->_sdl, "offscreen_text");

    paint::OffScreen q(100, 50, 120, 30);
    q.clear();
    q.clip(100, 50, 10, 30);
    q.text("Привет", (int)strlen("Привет"), 102, 70);
    EXPECT_LE(inked(q).x + inked(q).w, 10);
    EXPECT_EQ(textureCache.count(), 1) << "the same run";
    EXPECT_EQ(q._surface->_sdl->clip_rect.w, 120) << "the SDL clip goes back to the whole buffer";

    paint::OffScreen r(100, 50, 120, 30);
    r.clear();
    r._inplaceText = true;
    r.text("Привет", (int)strlen("Привет"), 102, 70);
    EXPECT_GT(inked(r).w, 20);
    EXPECT_EQ(textureCache.count(), 1) << "in place: rasterised, not cached";
}

// The draw scope.

class DrawScopeTest : public OffScreenTest {
protected:
    FakeGlScope gl;
};

TEST_F(DrawScopeTest, NewAndInvalidatedPicturesRepaintTwice)
{
    adt::UniquePtr<paint::OffScreen> cache;
    auto cycle = [&] {
        {
            paint::OffScreenDraw scope(cache, 5, 6, 20, 10);
        }
        cache->draw(5, 6);
    };
    cycle();
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->needRepaint());
    cycle();
    EXPECT_FALSE(cache->needRepaint());
    cache->invalidate();
    EXPECT_TRUE(cache->needRepaint());
    cycle();
    EXPECT_TRUE(cache->needRepaint());
    cycle();
    EXPECT_FALSE(cache->needRepaint());
    fl_paint_cache_change_no++;
    EXPECT_TRUE(cache->needRepaint());
    cycle();
    fl_pixel_width = 2;
    EXPECT_TRUE(cache->needRepaint());
    paint::OffScreen* before = cache.get();
    {
        paint::OffScreenDraw scope(cache, 5, 6, 20, 10);
        EXPECT_NE(cache.get(), before) << "a new painter for the new pixel width";
        EXPECT_EQ(cache->_surface->_sdl->w, 40);
    }
}

TEST_F(DrawScopeTest, ScopeMakesTheCacheCurrentAndRestores)
{
    adt::UniquePtr<paint::OffScreen> cache;
    paint::Painter* outer = paint::draw;
    {
        paint::OffScreenDraw scope(cache, 0, 0, 4, 4);
        EXPECT_EQ(paint::draw, cache.get());
        adt::UniquePtr<paint::OffScreen> inner;
        {
            paint::OffScreenDraw nested(inner, 1, 1, 2, 2);
            EXPECT_EQ(paint::draw, inner.get());
        }
        EXPECT_EQ(paint::draw, cache.get());
    }
    EXPECT_EQ(paint::draw, outer);
    EXPECT_TRUE(cache->_texture) << "uploaded at the end";

    try {
        paint::OffScreenDraw scope(cache, 0, 0, 4, 4);
        throw std::runtime_error("paint failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(paint::draw, outer);
    EXPECT_TRUE(cache->_texture);

    {
        paint::OffScreenDraw scope(cache, 0, 0, 0, 4);
        EXPECT_FALSE(cache) << "an empty widget drops its cache";
        EXPECT_EQ(paint::draw, outer);
    }
}

TEST_F(DrawScopeTest, FlushUploadsAndDrawsOnce)
{
    adt::UniquePtr<paint::OffScreen> cache;
    auto& fake = gl.gl();
    size_t textures = fake.textures.size();
    {
        paint::OffScreenDraw scope(cache, 3, 4, 8, 8);
        scope.setInplaceText();
        scope.flush();
        EXPECT_NE(paint::draw, cache.get());
    }
    EXPECT_TRUE(cache->_inplaceText);
    EXPECT_EQ(fake.textures.size(), textures + 1);
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].pos[0], 3);
    EXPECT_EQ(fake.draws[0].pos[1], 4);
}

} // namespace
