// One scene drawn by both painters, at pixel widths 1 and 2: written side by
// side to <VELT_SHEET_DIR>/scene_pw<N>.png (GLES2 left, off-screen right) to
// look at, and compared roughly so that a shape in the wrong place shows.
#include <FL/fl_draw.H>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fltk/fltk_sdl2_gl.h"
#include "gui_paint_gl.h"
#include "gui_paint_offscreen.h"
#include "gui_std_img_cache.h"
#include "gui_utils.h"
#include "paint_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
struct DriverAllocations {
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
};
#else
struct DriverAllocations {};
#endif

using namespace velt::test;

namespace {

constexpr int W = 400, H = 300;

adt::SharedPtr<gui::SdlSurface> picture()
{
    // A 24 x 12 arrow-like picture: red left half, blue right half, a white
    // stripe at the top and a transparent corner.
    SDL_Surface* s = argbSurface(24, 12, 0xFFD03030);
    SDL_Rect right = {12, 0, 12, 12}, top = {0, 0, 24, 2}, corner = {20, 8, 4, 4};
    SDL_FillRect(s, &right, 0xFF3050D0);
    SDL_FillRect(s, &top, 0xFFFFFFFF);
    SDL_FillRect(s, &corner, 0x00000000);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return shared(s);
}

// Everything goes through the current painter, as widgets draw.
void scene()
{
    paint::Painter* p = paint::draw;
    setColour(0, 0, 0);
    p->line(10, 10, 110, 10);
    p->line(10, 14, 10, 60);
    p->line(20, 20, 100, 60);
    SDL_Point strip[] = {{120, 10}, {150, 40}, {180, 10}, {210, 40}};
    p->polylineStrip(strip, 4);
    SDL_Point loop[] = {{230, 10}, {270, 10}, {250, 45}};
    setColour(0, 120, 0);
    p->polylineLoop(loop, 3);

    int x = 10;
    for (int size : {1, 2, 3, 5, 8, 13}) {
        setColour(30, 30, 160);
        p->rect({x, 70, size + 4, size + 4});
        p->fillRect({x, 90, size, size});
        x += size + 12;
    }
    setColour(220, 120, 0, 128);
    p->fillRect({150, 70, 40, 30});
    p->fillRect({170, 85, 40, 30});
    setColour(160, 200, 240);
    p->selectionRect({230, 70, 60, 20});
    setColour(90, 0, 90);
    p->fillTriangle(300, 70, 340, 70, 320, 110);
    p->fillQuad(350, 70, 390, 75, 385, 110, 345, 100);

    setColour(0, 0, 0);
    p->arc(10, 130, 60, 60, 0, 360, false);
    setColour(200, 40, 40);
    p->arc(80, 130, 60, 60, 30, 120, true);
    setColour(40, 40, 200);
    p->arc(150, 130, 80, 40, 0, 360, false);
    setColour(40, 160, 40);
    p->arc(240, 130, 80, 40, 90, 90, true);

    auto img = picture();
    p->image(img, 10, 200, 0);
    p->image(img, 60, 200, 90);
    p->image(img, 80, 200, -90);
    p->image(img, 100, 200, 48, 24);
    p->image(img, 160, 200, 12, 0, 12, 12);

    setColour(0, 0, 0);
    fl_font(0, 14);
    p->clip(200, 190, 90, 30);
    p->text("Обрезанный текст", (int)strlen("Обрезанный текст"), 195, 210);
    p->unclip();
    setColour(120, 0, 0);
    p->text("Итого: 1 234,50", (int)strlen("Итого: 1 234,50"), 200, 240);

    gui::draw_round_box_corners(300, 200, 16, gui::cornerTopLeft, 0xDDDDDD00, 0x80808000, 255);
    gui::draw_check_box_icon(330, 200, 16, 1, true, 0xFFFFFF00, 0x2060C000, 0x2060C000, 0x80808000, 3);
    gui::draw_radio_button_icon(355, 200, 14, true, true, 0xFFFFFF00, 0x2060C000, 0x80808000);
    gui::draw_arrow_icon(300, 230, 20, 20, 4, 9, true, 0x40404000, true);
    gui::draw_close_icon(330, 230, 18, 2);
    gui::draw_round_arrow(355, 230, 20, gui::DIRECTION_RIGHT, 0xFFFFFF00, 0x3070D000);
}

class SceneCompareTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        unsetenv("SDL_VIDEODRIVER");
        setenv("FONTCONFIG_FILE", (buildRoot() + "/test-fonts/fonts.conf").c_str(), 1);
        pw = GetParam();
        fl_pixel_width_assigned = true;
        fl_pixel_width = pw;
        fl_pixel_size = pw;
        mainWindowStartup = MainWindowStartup();
        mainWindowStartup.w = W * pw;
        mainWindowStartup.h = H * pw;
        ASSERT_TRUE(InitGuiSystem("Сцена", buildRoot().c_str()));
        ASSERT_NE(sdl_gl_context, nullptr);
        SDL_GL_GetDrawableSize(fl_window, &fl_viewport_w, &fl_viewport_h);
        ASSERT_EQ(fl_viewport_w, W * pw);
        started = true;
    }
    void TearDown() override
    {
        if (!started) return;
        gui::standardImageCache.clear();
        CloseGuiSystem();
        gui::resetFontSystem();
        fl_pixel_width_assigned = false;
        fl_pixel_width = 1;
        fl_pixel_size = 1;
    }
    DriverAllocations driver;
    bool started = false;
    int pw = 1;
};

TEST_P(SceneCompareTest, BothPaintersDrawTheSameScene)
{
    int dw = W * pw, dh = H * pw;
    rendererBackEnd_BeginPaint(255, 255, 255, 255);
    scene();
    std::vector<unsigned char> rgba((size_t)dw * dh * 4);
    glApi().ReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SDL_Surface* gl = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < dh; y++)
        memcpy((Uint8*)gl->pixels + (size_t)y * gl->pitch, rgba.data() + (size_t)(dh - 1 - y) * dw * 4, (size_t)dw * 4);

    paint::OffScreen off(0, 0, W, H);
    off._painter->clear(255, 255, 255, 255);
    {
        paint::PainterScope scope(&off);
        scene();
    }
    SDL_Surface* sw = off._surface->_sdl;

    // Side by side over white.
    SDL_Surface* both = argbSurface(dw * 2 + 8, dh, 0xFFFFFFFF);
    SDL_Rect left = {0, 0, dw, dh}, right = {dw + 8, 0, dw, dh};
    SDL_BlitSurface(gl, nullptr, both, &left);
    SDL_SetSurfaceBlendMode(sw, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(sw, nullptr, both, &right);
    saveSheet(both, "scene_pw" + std::to_string(pw));

    // Where one painter put ink, the other is expected to have ink close by.
    auto ink = [](SDL_Surface* s, int x, int y) {
        Px p = pixelOf(s, x, y);
        return p.r + p.g + p.b < 3 * 200;
    };
    int inked = 0, lonely = 0;
    for (int y = 2; y < dh - 2; y += 2)
        for (int x = 2; x < dw - 2; x += 2) {
            if (!ink(gl, x, y)) continue;
            inked++;
            bool near = false;
            for (int dy = -2 * pw; dy <= 2 * pw && !near; dy++)
                for (int dx = -2 * pw; dx <= 2 * pw && !near; dx++) {
                    int sx = x + dx, sy = y + dy;
                    near = sx >= 0 && sy >= 0 && sx < dw && sy < dh && ink(sw, sx, sy);
                }
            lonely += !near;
        }
    EXPECT_GT(inked, 1000);
    // By design the GLES2 painter draws ellipses where the off-screen
    // painter draws circles, anchors quarter-turned pictures at another
    // corner, and draws pictures one device pixel per picture pixel; the
    // rest agrees.
    EXPECT_LT(lonely, inked / 10) << lonely << " of " << inked;
    SDL_FreeSurface(both);
    SDL_FreeSurface(gl);
}

INSTANTIATE_TEST_SUITE_P(PixelWidths, SceneCompareTest, ::testing::Values(1, 2));

} // namespace
