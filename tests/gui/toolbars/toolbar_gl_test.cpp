// The toolbar's cached picture on the GLES2 painter (Mesa's software
// renderer on the test display): the group is rendered again only when the
// toolbar's version moved, otherwise the picture is blitted.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fltk/fltk_sdl2_gl.h"
#include "gui/painters/paint_fixture.h"
#include "gui_paint_gl.h"
#include "gui_std_img_cache.h"
#include "gui_toolbar.h"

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
using namespace gui;

namespace {

class CountingItem : public ToolbarItem {
public:
    CountingItem() : ToolbarItem(nullptr) {}
    void draw() override
    {
        draws++;
        ToolbarItem::draw();
    }
    int draws = 0;
};

class ToolbarGlTest : public ::testing::Test {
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
        ASSERT_TRUE(InitGuiSystem("Панели", buildRoot().c_str()));
        ASSERT_NE(sdl_gl_context, nullptr);
        SDL_GL_GetDrawableSize(fl_window, &fl_viewport_w, &fl_viewport_h);
        started = true;
        rendererBackEnd_BeginPaint(255, 255, 255, 255);
    }
    void TearDown() override
    {
        if (!started) return;
        gui::standardImageCache.clear();
        CloseGuiSystem();
        gui::resetFontSystem();
        fl_pixel_width_assigned = false;
    }
    DriverAllocations driver;
    bool started = false;
};

TEST_F(ToolbarGlTest, CacheIsRenderedOnlyWhenTheVersionMoved)
{
    paint::PainterScope scope(&backEnd_Painter);
    ASSERT_TRUE(paint::draw->usesTextures);
    {
        Toolbar tb;
        tb.resize(10, 10, 200, 30);
        CountingItem* item = new CountingItem;
        tb.addItem("Раздел", item);
        item->resize(13, 12, 60, 26);
        tb.draw();
        EXPECT_EQ(item->draws, 1);
        ASSERT_TRUE(tb.cache);
        EXPECT_EQ(tb.drawnVersion, tb.version);
        tb.draw();
        EXPECT_EQ(item->draws, 1) << "an unchanged toolbar is one blit";
        tb.version++;
        tb.version++;
        tb.draw();
        EXPECT_EQ(item->draws, 2) << "two changes, one rendering";
        tb.resize(10, 10, 0, 30);
        tb.version++;
        tb.draw();
        EXPECT_FALSE(tb.cache) << "no picture for an empty rectangle";
    }
}

} // namespace
