// Display metrics, the pixel width and the stored window geometry.
#include "sdl_fixture.h"

using namespace velt::test;

namespace {

struct FakeDisplay {
    gui::DisplayRect bounds;
    float ddpi, hdpi, vdpi;
    bool dpiKnown = true;
};
std::vector<FakeDisplay> displays;
int current = 0;

int count() { return int(displays.size()); }
bool bounds(int i, gui::DisplayRect& r)
{
    if (i < 0 || i >= count()) return false;
    r = displays[size_t(i)].bounds;
    return true;
}
bool dpi(int i, float& d, float& h, float& v)
{
    if (i < 0 || i >= count() || !displays[size_t(i)].dpiKnown) return false;
    d = displays[size_t(i)].ddpi;
    h = displays[size_t(i)].hdpi;
    v = displays[size_t(i)].vdpi;
    return true;
}
int windowDisplay(SDL_Window*) { return current; }

int imageClears;
void countClear() { imageClears++; }
bool uiTest;
bool isUiTest() { return uiTest; }

class MetricsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSeam = gui::displaySeam();
        savedHooks = gui::hooks();
        gui::displaySeam() = {count, bounds, dpi, windowDisplay};
        gui::hooks().clearImageCache = countClear;
        gui::hooks().uiTestRun = isUiTest;
        displays.clear();
        current = 0;
        imageClears = 0;
        uiTest = false;
        fl_pixel_width = 1;
        fl_pixel_width_assigned = false;
        mainWindowStartup = MainWindowStartup();
    }
    void TearDown() override
    {
        gui::displaySeam() = savedSeam;
        gui::hooks() = savedHooks;
        fl_pixel_width = 1;
        fl_pixel_width_assigned = false;
    }
    // A fresh display of the given DPI for each detection, so that the
    // remembered values never hide a change.
    int detect(float value, int width = 1920)
    {
        static float bump = 0;
        bump += 0.0001f;
        displays = {{{0, 0, width, 1080}, value, value - bump, value - 2 * bump}};
        updateMainWindowMetrics(UPDATE_STARTUP);
        return fl_pixel_width;
    }
    gui::DisplaySeam savedSeam;
    gui::GuiHooks savedHooks;
};

TEST_F(MetricsTest, PixelWidthFromDpi)
{
    struct Case {
        float dpi;
        int width, pw, vdpi;
    } cases[] = {{96, 1920, 1, 96},  {138, 1920, 2, 69 < 96 ? 96 : 69}, {137, 1920, 1, 137}, {229, 1920, 2, 115},
                 {240, 1920, 3, 80 < 96 ? 96 : 80}, {320, 3840, 4, 80 < 96 ? 96 : 80}, {301, 1920, 1, 96},
                 {301, 3840, 3, 100}, {60, 1920, 1, 96}};
    for (const Case& c : cases) {
        EXPECT_EQ(detect(c.dpi, c.width), c.pw) << c.dpi << " dpi on " << c.width;
        EXPECT_EQ(fl_viewport_dpi, c.vdpi) << c.dpi << " dpi on " << c.width;
    }
}

TEST_F(MetricsTest, AssignedPixelWidthIsNeverChanged)
{
    fl_pixel_width = 2;
    fl_pixel_width_assigned = true;
    displays = {{{0, 0, 1920, 1080}, 300, 300, 300}};
    updateMainWindowMetrics(UPDATE_STARTUP);
    updateMainWindowMetrics(UPDATE_TURN);
    updateMainWindowMetrics(UPDATE_MOVED);
    EXPECT_EQ(fl_pixel_width, 2);
}

TEST_F(MetricsTest, UnchangedDpiDropsNothing)
{
    displays = {{{0, 0, 3840, 2160}, 192, 192, 192}};
    updateMainWindowMetrics(UPDATE_STARTUP);
    EXPECT_EQ(fl_pixel_width, 2);
    int clears = imageClears;
    int changes = fl_paint_cache_change_no;
    updateMainWindowMetrics(UPDATE_TURN);
    updateMainWindowMetrics(UPDATE_TURN);
    EXPECT_EQ(imageClears, clears);
    EXPECT_EQ(fl_paint_cache_change_no, changes);
    displays[0].ddpi = 96;
    displays[0].hdpi = 96;
    displays[0].vdpi = 96;
    updateMainWindowMetrics(UPDATE_TURN);
    EXPECT_EQ(fl_pixel_width, 1);
    EXPECT_EQ(imageClears, clears + 1);
    EXPECT_EQ(fl_paint_cache_change_no, changes + 1);
}

TEST_F(MetricsTest, UiTestRunsKeepThePixelWidth)
{
    uiTest = true;
    EXPECT_EQ(detect(192, 3840), 1);
}

TEST_F(MetricsTest, StartupPlacement)
{
    displays = {{{0, 0, 1920, 1080}, 96, 96, 96}, {{1920, 0, 1280, 1024}, 96, 96, 96}};
    int x, y, w, h;
    uint32_t flags;
    mainWindowStartup.mode = 1;
    mainWindowStartup.x = 2000;
    mainWindowStartup.y = 10;
    startupPlacement(x, y, w, h, flags);
    EXPECT_EQ(x, 2000) << "inside display 1";
    mainWindowStartup.x = 5000;
    mainWindowStartup.w = 2500;
    mainWindowStartup.h = 700;
    startupPlacement(x, y, w, h, flags);
    EXPECT_EQ(x, int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
    EXPECT_EQ(w, 1920 * 3 / 4) << "too wide for display 0";
    EXPECT_EQ(h, 700);
    mainWindowStartup.mode = 2;
    mainWindowStartup.display = 2;
    startupPlacement(x, y, w, h, flags);
    EXPECT_TRUE(flags & SDL_WINDOW_MAXIMIZED);
    EXPECT_EQ(x, int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(0))) << "a display index out of range uses display 0";
    mainWindowStartup.mode = 0;
    mainWindowStartup.display = -1;
    startupPlacement(x, y, w, h, flags);
    EXPECT_EQ(x, int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
}

TEST_F(MetricsTest, GeometryBookkeepingKeepsTheNormalGeometry)
{
    displays = {{{0, 0, 1920, 1080}, 96, 96, 96}};
    mainWindowStartup.x = 10;
    mainWindowStartup.y = 20;
    mainWindowStartup.w = 800;
    mainWindowStartup.h = 600;
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_MOVED;
    ev.window.data1 = 0;
    ev.window.data2 = 0;
    sdlWindowEvent(ev);
    ev.window.event = SDL_WINDOWEVENT_RESIZED;
    ev.window.data1 = 1920;
    ev.window.data2 = 1050;
    sdlWindowEvent(ev);
    EXPECT_EQ(fl_viewport_w, 1920);
    ev.window.event = SDL_WINDOWEVENT_MAXIMIZED;
    sdlWindowEvent(ev);
    EXPECT_EQ(mainWindowStartup.mode, 2);
    EXPECT_EQ(mainWindowStartup.x, 10);
    EXPECT_EQ(mainWindowStartup.y, 20);
    EXPECT_EQ(mainWindowStartup.w, 800);
    EXPECT_EQ(mainWindowStartup.h, 600);
    ev.window.event = SDL_WINDOWEVENT_RESTORED;
    sdlWindowEvent(ev);
    EXPECT_EQ(mainWindowStartup.mode, 1);
}

uint32_t pointerAt(int* x, int* y)
{
    *x = 500;
    *y = 300;
    return 0;
}

TEST_F(MetricsTest, MoveToANarrowerDisplayHalvesTheWidthTowardThePointer)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    fl_window = SDL_CreateWindow("t", 100, 100, 800, 600, 0);
    ASSERT_NE(fl_window, nullptr) << SDL_GetError();
    gui::PointerSeam savedPointer = gui::pointerSeam();
    gui::pointerSeam().global = pointerAt;
    displays = {{{0, 0, 1920, 1080}, 96, 96, 96}};
    updateMainWindowMetrics(UPDATE_STARTUP);
    displays[0].bounds = {0, 0, 960, 1080};
    updateMainWindowMetrics(UPDATE_MOVED);
    int x, y, w, h;
    SDL_GetWindowPosition(fl_window, &x, &y);
    SDL_GetWindowSize(fl_window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(x, 300) << "the left edge moves toward the pointer";
    EXPECT_EQ(fl_viewport_w, 400);
    EXPECT_TRUE(fl_viewport_damage);
    displays[0].bounds = {0, 0, 960, 1080};
    updateMainWindowMetrics(UPDATE_MOVED);
    SDL_GetWindowSize(fl_window, &w, &h);
    EXPECT_EQ(w, 400) << "a display of the same size keeps the size";
    EXPECT_EQ(GetGuiTitle(), adt::LongString("t"));
    gui::pointerSeam() = savedPointer;
    SDL_DestroyWindow(fl_window);
    fl_window = nullptr;
    SDL_Quit();
}

TEST_F(MetricsTest, SmallHelpers)
{
    fl_viewport_w = 1001;
    fl_viewport_h = 600;
    fl_pixel_width = 2;
    EXPECT_EQ(gui::viewport_w(), 500);
    int x = 7, y = 9;
    dev2log(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    int X, Y, W, H;
    Fl::screen_work_area(X, Y, W, H, 100, 100);
    EXPECT_EQ(W, 500);
    EXPECT_EQ(H, 300);
    fl_pixel_width = 1;
    displays = {{{0, 0, 1920, 1080}, 96, 96, 96}};
    fl_max_texture_size = 1000;
    EXPECT_EQ(gui::maxFontSurfaceSize(2), 2000);
    fl_max_texture_size = 268435455;
    EXPECT_EQ(gui::maxFontSurfaceSize(1), 1001) << "the lowered maximum is remembered, then raised to the viewport";
    EXPECT_EQ(gui::getFullScreenState(), 0);
    gui::setFullScreenState(1);
    EXPECT_THROW(gui::setFullScreenState(5), std::exception);
    EXPECT_EQ(std::string(mobileTypeNames()[8]), "macintosh");
    EXPECT_EQ(mobileTypeNames()[9], nullptr);
    EXPECT_EQ(gui::caretBlinkTime(), 500);
    EXPECT_TRUE(GetGuiTitle().IsEmpty());
}

} // namespace
