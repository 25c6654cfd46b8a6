// A busy frame drawn by both painters: 2,000 rectangles, 500 lines of cached
// text and 200 icons on a 1920 x 1080 picture. The off-screen painter is
// measured next to clearing the same buffer with memset; the GLES2 painter
// runs on the display's GL (Mesa's software renderer under Xvfb) and reports
// frames per second and draw calls per frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fltk/fltk_sdl2_font.h"
#include "fltk/fltk_sdl2_gl.h"
#include "font_manager.h"
#include "gui_paint_gl.h"
#include "gui_paint_offscreen.h"
#include "gui_std_img_cache.h"
#include "gui_system.h"
#include "gui_text.h"
#include "gui_utils.h"

namespace {

constexpr int W = 1920, H = 1080;

struct Frame {
    std::vector<std::string> lines;
    std::vector<gui::CachedImage*> icons;

    Frame()
    {
        for (int i = 0; i < 500; i++)
            lines.push_back("Строка " + std::to_string(i % 60) + ": Итого 1 234,50 руб., остаток " +
                            std::to_string(i % 7));
        for (unsigned long i = 0; i < 20; i++) {
            SDL_Surface* s = getNYSurface(1 + i % 5);
            SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
            icons.push_back(new gui::CachedImage(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(copy)), 32, 32, 0));
        }
    }
    ~Frame()
    {
        for (gui::CachedImage* i : icons)
            delete i;
    }

    void draw()
    {
        paint::Painter* p = paint::draw;
        for (int i = 0; i < 2000; i++) {
            fl_color_r = (unsigned char)(i * 37);
            fl_color_g = (unsigned char)(i * 11);
            fl_color_b = (unsigned char)(255 - i);
            fl_color_a = 255;
            p->fillRect({(i % 40) * 48, (i / 40) * 21, 44, 18});
        }
        fl_color_r = fl_color_g = fl_color_b = 0;
        for (int i = 0; i < 500; i++) {
            const std::string& t = lines[(size_t)i];
            p->text(t.c_str(), (int)t.size(), (i % 5) * 380 + 4, (i / 5) * 10 + 12);
        }
        for (int i = 0; i < 200; i++)
            icons[(size_t)i % icons.size()]->paint((i % 50) * 38, 900 + (i / 50) * 40);
    }
};

void startFonts()
{
#ifdef VELT_BENCH_BINARY_DIR
    const char* root = VELT_BENCH_BINARY_DIR;
#else
    const char* root = ".";
#endif
    fl_viewport_w = W;
    fl_viewport_h = H;
    gui::startFontSystem(root);
}

void OffScreenFrame(benchmark::State& state)
{
    startFonts();
    fl_pixel_width = 1;
    paint::OffScreen off(0, 0, W, H);
    Frame frame;
    paint::PainterScope scope(&off);
    frame.draw(); // the text runs are cached from now on
    for (auto _ : state) {
        off.clear();
        frame.draw();
        benchmark::DoNotOptimize(off._surface->_sdl->pixels);
    }
    state.counters["megapixels/s"] =
        benchmark::Counter((double)W * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(OffScreenFrame)->Unit(benchmark::kMillisecond);

// The floor: clearing the same buffer.
void MemsetSameBuffer(benchmark::State& state)
{
    std::vector<unsigned char> pixels((size_t)W * H * 4);
    for (auto _ : state) {
        memset(pixels.data(), 0xFF, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MemsetSameBuffer)->Unit(benchmark::kMillisecond);

// Counts the draw calls that reach the driver.
void (*realDrawArrays)(GLenum, GLint, GLsizei);
long drawCalls = 0;
void countingDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    drawCalls++;
    realDrawArrays(mode, first, count);
}

void GlesFrame(benchmark::State& state)
{
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no X display (run under Xvfb)");
        return;
    }
    fl_pixel_width_assigned = true;
    fl_pixel_width = 1;
    mainWindowStartup = MainWindowStartup();
    mainWindowStartup.w = W;
    mainWindowStartup.h = H;
#ifdef VELT_BENCH_BINARY_DIR
    const char* root = VELT_BENCH_BINARY_DIR;
#else
    const char* root = ".";
#endif
    if (!InitGuiSystem("Кадр", root) || !sdl_gl_context) {
        state.SkipWithError("no GLES2 context");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(fl_window, &fl_viewport_w, &fl_viewport_h);
    GlApi saved = glApi();
    realDrawArrays = saved.DrawArrays;
    glApi().DrawArrays = countingDrawArrays;
    {
        Frame frame;
        auto one = [&] {
            rendererBackEnd_BeginPaint(255, 255, 255, 255);
            frame.draw();
            rendererBackEnd_EndPaint();
            gui::ageRenderCaches();
        };
        one();
        drawCalls = 0;
        for (auto _ : state)
            one();
        state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = (double)drawCalls / (double)(state.iterations() ? state.iterations() : 1);
        gui::standardImageCache.clear();
    }
    glApi() = saved;
    CloseGuiSystem();
}
BENCHMARK(GlesFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
