// The main window for real on the test display: it logs in to the stand-in, shows the
// metadata-tree tab and the status bar; the frame is written as a PNG for looking at.
#include "ClientTestSupport.h"

#include "main.h"
#include "main_window.h"

#include "net/ServerConnection.h"

#include "core/AppVersion.h"
#include "core/Timeouts.h"

#include "gui/fltk/fltk_sdl2_gl.h"
#include "gui/gui_system.h"

#include "support/TempHome.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

std::vector<unsigned char> lastFrame;
int frameW = 0, frameH = 0;
void (*realEndPaint)() = nullptr;

void captureEndPaint()
{
    frameW = fl_viewport_w;
    frameH = fl_viewport_h;
    lastFrame.assign(static_cast<size_t>(frameW) * frameH * 4, 0);
    glApi().ReadPixels(0, 0, frameW, frameH, GL_RGBA, GL_UNSIGNED_BYTE, lastFrame.data());
    realEndPaint();
}

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(int x, int y)
{
    const unsigned char* p = lastFrame.data() + (static_cast<size_t>(frameH - 1 - y) * frameW + x) * 4;
    return {p[0], p[1], p[2]};
}

TEST(MainWindowScreenTest, LogsInAndShowsTheTreeTabAndTheStatusBar)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    unsetenv("SDL_VIDEODRIVER");
    velt::test::TempHome home;
    DriverAllocations driver;
    auto server = velt::test::startStandin();

    resetCommandLineSettings();
    core::app_version.parse("6.1.1r1");
    serverName = adt::LongString(("127.0.0.1:" + std::to_string(server->port())).c_str());
    serverAgentName = agentName = "demo";
    userName = "demo";
    userPassword = "demo";
    showLoginDialog = false;
    settleServerAndLogin();
    exeFolder = adt::LongString((std::string(VELT_TEST_BINARY_DIR) + "/src/thinclient").c_str());
    gui::GuiHooks savedGui = gui::hooks();
    installStartupHooks();
    realEndPaint = gui::hooks().rendererEndPaint;
    gui::hooks().rendererEndPaint = captureEndPaint;

    mainWindowStartup = MainWindowStartup();
    mainWindowStartup.w = 900;
    mainWindowStartup.h = 560;
    ASSERT_TRUE(InitGuiSystem("demo", exeFolder.c_str()));
    mainWindow = new ClientMainWindow();
    ClientMainWindow* window = clientMainWindow();

    const uint32_t start = SDL_GetTicks();
    bool shown = false;
    while (SDL_GetTicks() - start < 20000) {
        main_loop();
        shown = serverConnection && serverConnection->getConnectionState() == CS_CONNECTED &&
                window->tabs->pageCount() >= 1 && window->metadataTreeTab;
        if (shown)
            break;
    }
    ASSERT_TRUE(shown) << "logged in with the tree tab";
    // A few more turns so that a frame with everything is painted.
    for (int i = 0; i < 60; ++i) {
        gui::damage_viewport();
        main_loop();
    }
    ASSERT_FALSE(lastFrame.empty());

    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, frameW, frameH, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < frameH; ++y)
        memcpy(static_cast<Uint8*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch,
               lastFrame.data() + static_cast<size_t>(frameH - 1 - y) * frameW * 4, static_cast<size_t>(frameW) * 4);
    const std::string dir = std::string(VELT_TEST_BINARY_DIR) + "/screens";
    mkdir(dir.c_str(), 0755);
    IMG_SavePNG(shot, (dir + "/main_window.png").c_str());
    SDL_FreeSurface(shot);

    // The status bar along the bottom carries text: dark pixels in its row.
    int dark = 0;
    for (int x = 0; x < frameW; ++x) {
        Pixel p = pixelAt(x, frameH - 10);
        dark += p.r + p.g + p.b < 300;
    }
    EXPECT_GT(dark, 20) << "status bar texts";
    EXPECT_STREQ(GetGuiTitle().c_str(), "demo");

    mainWindow.free();
    if (serverConnection)
        serverConnection->close();
    serverConnectionHolder.reset();
    serverConnection = nullptr;
    CloseGuiSystem();
    core::setTimeoutDriver(nullptr);
    gui::hooks() = savedGui;
    resetCommandLineSettings();
}

} // namespace
