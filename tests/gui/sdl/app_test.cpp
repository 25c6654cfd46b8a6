// The GUI system for real on the X display: the window opens with its GL
// context, repaints on events and every half second, and runs timers.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fltk/sdl_input.h"
#include "gui_system.h"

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

namespace {

int frames;
void beginFrame(int, int, int, int) { frames++; }
int timerRuns;
void tick(void*)
{
    timerRuns++;
    Fl::repeat_timeout(0.1, tick);
}

class Main : public Fl_Window {
public:
    Main() : Fl_Window(0, 0, 640, 480) { end(); }
    int handle(int e) override
    {
        if (e == FL_KEYDOWN) keys++;
        return e == FL_KEYDOWN || e == FL_FOCUS ? 1 : Fl_Window::handle(e);
    }
    void draw() override { draws++; }
    int keys = 0;
    int draws = 0;
};

TEST(AppTest, WindowRepaintsOnEventsAndEveryHalfSecond)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    gui::GuiHooks saved = gui::hooks();
    gui::hooks().rendererBeginPaint = beginFrame;
    DriverAllocations driver;
    mainWindowStartup = MainWindowStartup();
    mainWindowStartup.w = 640;
    mainWindowStartup.h = 480;
    ASSERT_TRUE(InitGuiSystem("Тест", VELT_TEST_BINARY_DIR));
    ASSERT_NE(fl_window, nullptr);
    EXPECT_NE(sdl_gl_context, nullptr) << "an OpenGL ES context on the display";
    EXPECT_STREQ(GetGuiTitle().c_str(), "Тест");

    Main win;
    win.show();
    Fl::focus(&win);
    Fl::add_timeout(0.1, tick);

    uint32_t clock = SDL_GetTicks();
    auto turn = [&](uint32_t advance) {
        clock += advance;
        frameTick = clock;
        GuiMainLoopProcessTimers();
        bool painted = false, handled = false;
        EXPECT_TRUE(GuiMainLoop(painted, handled));
        return painted;
    };
    for (int i = 0; i < 10; i++)
        turn(10); // start-up events and owed frames
    int before = frames;
    for (int i = 0; i < 20; i++)
        turn(20);
    EXPECT_EQ(frames, before) << "idle turns paint nothing";
    turn(120); // more than half a second since the last frame: one is owed
    EXPECT_TRUE(turn(5));
    EXPECT_GE(timerRuns, 3);
    EXPECT_GE(win.draws, 1);

    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_a;
    ev.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&ev);
    before = frames;
    turn(5);
    EXPECT_EQ(win.keys, 1);
    EXPECT_EQ(frames, before + 1);

    Fl::remove_timeout(tick);
    win.hide();
    CloseGuiSystem();
    EXPECT_EQ(fl_window, nullptr);
    gui::hooks() = saved;
}

bool refuse() { return false; }
bool yes() { return true; }

TEST(AppTest, RendererFailureStopsStartUp)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    DriverAllocations driver;
    gui::GuiHooks saved = gui::hooks();
    gui::hooks().rendererInit = refuse;
    EXPECT_THROW(InitGuiSystem("t", VELT_TEST_BINARY_DIR), std::exception);
    CloseGuiSystem();
    gui::hooks() = saved;
}

TEST(AppTest, BatchModeOpensNoWindow)
{
    gui::GuiHooks saved = gui::hooks();
    gui::hooks().batchMode = yes;
    ASSERT_TRUE(InitGuiSystem("t", VELT_TEST_BINARY_DIR));
    EXPECT_EQ(fl_window, nullptr);
    bool p = true, e = true;
    EXPECT_TRUE(GuiMainLoop(p, e));
    gui::raise_app();
    CloseGuiSystem();
    gui::hooks() = saved;
}

} // namespace
