// Text runs: keys, recency, trimming of runs and textures, the per-scale
// caches of zoomed text, and the text operation of the GLES2 painter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fake_gl.h"
#include "fltk/fltk_sdl2_font.h"
#include "gui_paint_gl.h"
#include "paint_fixture.h"

using namespace velt::test;

namespace {

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        fl_font_scale = 1.0;
        startFonts();
        font = sdl_currentFont;
        gui::clearTextCaches();
    }
    void TearDown() override
    {
        gui::clearTextCaches();
        gui::resetFontSystem();
        fl_font_scale = 1.0;
    }
    FontCacheItem run(const std::string& text, unsigned colour = 0xFF000000)
    {
        return FontCacheItem(text.data(), (int)text.size(), font, colour);
    }
    FakeGlScope gl;
    Font* font = nullptr;
};

TEST_F(TextCacheTest, RunsDifferByTextFontAndEveryColourByte)
{
    ASSERT_NE(font, nullptr);
    FontTexture* a = textureCache.getTexture(run("Итого"), 1.0);
    EXPECT_EQ(textureCache.getTexture(run("Итого"), 2.0), a) << "a hit ignores the scale";
    EXPECT_NE(textureCache.getTexture(run("Итого", 0x7F000000), 1.0), a) << "alpha differs";
    EXPECT_NE(textureCache.getTexture(run("Итог"), 1.0), a);
    EXPECT_EQ(textureCache.count(), 3);
    EXPECT_GT(a->_width, 10);
    EXPECT_EQ(a->_width, a->_surface->_sdl->w);
    // The run is drawn in its colour on transparent pixels.
    SDL_Surface* s = a->_surface->_sdl;
    int ink = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            Px p = pixelOf(s, x, y);
            if (p.a) {
                ink++;
                EXPECT_EQ(p.b, 0);
            }
        }
    EXPECT_GT(ink, 20);
}

TEST_F(TextCacheTest, TrimEvictsTheLeastRecentlyUsed)
{
    for (int i = 0; i <= FontTextureCache::ENTRY_LIMIT; i++)
        textureCache.getTexture(run(std::to_string(i)), 1.0);
    textureCache.getTexture(run("0"), 1.0); // used again: now the most recent
    ASSERT_EQ(textureCache.count(), FontTextureCache::ENTRY_LIMIT + 1);
    textureCache.update();
    EXPECT_EQ(textureCache.count(), FontTextureCache::ENTRY_LIMIT);
    EXPECT_NE(textureCache._entries->FindKey(run("0")), nullptr);
    EXPECT_EQ(textureCache._entries->FindKey(run("1")), nullptr) << "the oldest one went";
}

TEST_F(TextCacheTest, TexturesAreReleasedOldestFirstAndMadeAgain)
{
    std::vector<FontTexture*> runs;
    for (int i = 0; i < FontTextureCache::TEXTURE_LIMIT + 5; i++) {
        runs.push_back(textureCache.getTexture(run("r" + std::to_string(i)), 1.0));
        runs.back()->draw(0, 0, 0);
    }
    EXPECT_EQ(FontTextureCache::_textureCount, FontTextureCache::TEXTURE_LIMIT + 5);
    textureCache.update();
    EXPECT_EQ(FontTextureCache::_textureCount, FontTextureCache::TEXTURE_LIMIT);
    EXPECT_FALSE(runs[4]->_texture);
    EXPECT_TRUE(runs[5]->_texture);
    EXPECT_TRUE(runs[4]->_surface->_sdl) << "the surface stays";
    size_t draws = gl.gl().draws.size();
    runs[4]->draw(3, 4, 0);
    EXPECT_EQ(FontTextureCache::_textureCount, FontTextureCache::TEXTURE_LIMIT + 1);
    EXPECT_EQ(gl.gl().draws.size(), draws + 1);
    textureCache.clear();
    EXPECT_EQ(FontTextureCache::_textureCount, 0);
    EXPECT_EQ(textureCache.count(), 0);
    FontTexture* again = textureCache.getTexture(run("r4"), 1.0);
    EXPECT_TRUE(again->_surface->_sdl) << "rendered again";
}

TEST_F(TextCacheTest, ScalesBeyondOneGetTheirOwnCaches)
{
    fl_font_scale = 1 + 1e-13;
    backEnd_Painter.text("Пробел", (int)strlen("Пробел"), 10, 20);
    EXPECT_EQ(textureCache.count(), 1);
    EXPECT_TRUE(scalableTextureCache.IsEmpty());

    FontTexture* a = gui::getScalableTexture(run("x"), 1.0001);
    FontTexture* b = gui::getScalableTexture(run("x"), 1.25);
    FontTexture* c = gui::getScalableTexture(run("x"), 1.25 + 1e-10);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(gui::getScalableTexture(run("x"), 1.25), b);
    EXPECT_EQ(b->_scale, 1.25);
    EXPECT_GT(b->_height, a->_height - 1);

    SchemeFontItem key("x", 1, font, 0xFF000000, 2.0, 1.25, 0);
    SchemeFontItem* s = gui::getScalableSchemeTexture(key, 1.25);
    EXPECT_NE(s, nullptr);
    EXPECT_THROW(gui::getScalableSchemeTexture(key, 1.5), std::exception);
}

TEST_F(TextCacheTest, PainterTextTakesTheBaselineFromTheAscent)
{
    auto& fake = gl.gl();
    fl_viewport_w = 400;
    fl_viewport_h = 300;
    rendererBackEnd_BeginPaint(255, 255, 255, 255);
    fake.draws.clear();
    int ascent = gui::currentFontAscent();
    ASSERT_GT(ascent, 0);
    fl_pixel_width = 2;
    backEnd_Painter.text("Ок", (int)strlen("Ок"), 10, 40);
    ASSERT_EQ(fake.draws.size(), 1u);
    EXPECT_EQ(fake.draws[0].pos[0], 20);
    EXPECT_EQ(fake.draws[0].pos[1], 80 - ascent);
    EXPECT_EQ(FontTextureCache::_textureCount, 1);

    fl_font_scale = 1.25;
    backEnd_Painter.text(90, "Ок", (int)strlen("Ок"), 10, 40);
    ASSERT_EQ(fake.draws.size(), 2u);
    EXPECT_EQ(fake.draws[1].pos[1], 80 - (int)(ascent * 1.25)) << "the top of the turned run";
    EXPECT_EQ(fake.draws[1].pos[2], 20) << "turned a quarter: the width runs down";
    EXPECT_FALSE(scalableTextureCache.IsEmpty());
    fl_pixel_width = 1;
}

TEST_F(TextCacheTest, RotatedRunsAreRasterisedOnceEvenWhenEmpty)
{
    ScanlineFontItem spaces("   ", 3, font, 0xFF000000, 1.0, 30);
    ScanlineFontItem* empty = scanlineFontCache.item(spaces);
    EXPECT_EQ(empty->_width, -1);
    EXPECT_EQ(empty->_height, -1);
    EXPECT_EQ(scanlineFontCache.item(spaces), empty);

    ScanlineFontItem* word = scanlineFontCache.item(ScanlineFontItem("Наклон", (int)strlen("Наклон"), font,
                                                                     0xFF0000FF, 1.0, 45));
    ASSERT_GT(word->_width, 10);
    ASSERT_TRUE(word->_surface->_sdl);
    EXPECT_EQ(word->_surface->_sdl->h, word->_height + 1);

    gui::SdlSurface target(argbSurface(120, 120, 0));
    empty->paint(target, 60, 60);
    word->paint(target, 20, 20);
    int ink = 0;
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 120; x++)
            ink += pixelOf(target._sdl, x, y).a != 0;
    EXPECT_GT(ink, 50);
    saveSheet(target._sdl, "rotated_run", 3);
}

TEST_F(TextCacheTest, ZoomedCachesAreBoundedAfterEachFrame)
{
    for (int i = 0; i < gui::SCALABLE_CACHE_SCALES + 4; i++) {
        FontTexture* t = gui::getScalableTexture(run("zoom"), 1.1 + i * 0.05);
        t->draw(0, 0, 0);
        gui::updateTextCaches();
    }
    int scales = 0;
    for (auto& e : scalableTextureCache) {
        (void)e;
        scales++;
    }
    EXPECT_EQ(scales, gui::SCALABLE_CACHE_SCALES) << "the scales used longest ago are dropped";
    EXPECT_EQ(FontTextureCache::_textureCount, gui::SCALABLE_CACHE_SCALES) << "with their textures";
    double newest = 1.1 + (gui::SCALABLE_CACHE_SCALES + 3) * 0.05;
    EXPECT_NE(scalableTextureCache.FindKey(newest), nullptr);
    EXPECT_EQ(scalableTextureCache.FindKey(1.1), nullptr);

    ScalableFontTextureEntry* entry = scalableTextureCache.FindKey(newest)->get();
    for (int i = 0; i < gui::SCALABLE_CACHE_ENTRIES + 10; i++)
        gui::getScalableTexture(run("z" + std::to_string(i)), newest);
    gui::updateTextCaches();
    EXPECT_EQ(entry->_textures->count(), gui::SCALABLE_CACHE_ENTRIES);

    // Zoomed runs give up their textures first, so the window's own text
    // keeps its textures frame after frame.
    FontTexture* own = textureCache.getTexture(run("окно"), 1.0);
    own->draw(0, 0, 0);
    for (int i = 0; i < FontTextureCache::TEXTURE_LIMIT + 10; i++)
        gui::getScalableTexture(run("z" + std::to_string(i)), newest)->draw(0, 0, 0);
    gui::updateTextCaches();
    EXPECT_TRUE(own->_texture);
    EXPECT_LE(FontTextureCache::_textureCount, FontTextureCache::TEXTURE_LIMIT);
}

TEST(FontDescTest, NamesMatchWithoutCase)
{
    gui::FontDesc a, b, c;
    a.name = "PT Sans";
    b.name = "pt sANS";
    c.name = "PT Sans";
    a.size = b.size = 10;
    c.size = 11;
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_FALSE(a.equals(c));
}

} // namespace
