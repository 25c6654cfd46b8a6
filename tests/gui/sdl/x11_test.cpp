// Raising the application window: the client messages sent to the root
// window, as a small X client records them (needs an X display).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gui_system.h"
// X11 last: its macros clash with the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gui_x11.h"
#include "support/PrivateDisplay.h"

namespace {

struct Message {
    std::string type;
    Window window;
    long data0;
};

class RaiseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root window's messages are watched: a server of our own keeps other
        // tests' raises out of them.
        display.emplace();
        if (!display->ok()) GTEST_SKIP() << "no Xvfb";
        app = XOpenDisplay(nullptr);
        recorder = XOpenDisplay(nullptr);
        ASSERT_TRUE(app && recorder);
        root = DefaultRootWindow(recorder);
        XSelectInput(recorder, root, SubstructureNotifyMask);
        XSync(recorder, False);
        window = XCreateSimpleWindow(app, DefaultRootWindow(app), 0, 0, 50, 50, 0, 0, 0);
        XSync(app, False);
    }
    void TearDown() override
    {
        if (app) {
            XDestroyWindow(app, window);
            XCloseDisplay(app);
        }
        if (recorder) XCloseDisplay(recorder);
        display.reset();
    }
    void setCardinal(const char* name, long value)
    {
        XChangeProperty(app, window, XInternAtom(app, name, False), XA_CARDINAL, 32, PropModeReplace,
                        (unsigned char*)&value, 1);
        XSync(app, False);
    }
    // The client messages about our window (or carrying our marker desktop).
    std::vector<Message> received(long marker)
    {
        XSync(app, False);
        XSync(recorder, False);
        std::vector<Message> out;
        while (XPending(recorder)) {
            XEvent ev;
            XNextEvent(recorder, &ev);
            if (ev.type != ClientMessage) continue;
            char* name = XGetAtomName(recorder, ev.xclient.message_type);
            Message m{name, ev.xclient.window, ev.xclient.data.l[0]};
            XFree(name);
            if (m.window == window || m.data0 == marker) out.push_back(m);
        }
        return out;
    }
    std::optional<velt::test::PrivateDisplay> display;
    Display* app = nullptr;
    Display* recorder = nullptr;
    Window root = 0, window = 0;
};

TEST_F(RaiseTest, DesktopSwitchNeedsBothProperties)
{
    long marker = 7000 + (getpid() % 1000);
    setCardinal("_NET_WM_DESKTOP", 1);
    x11_raise_app(app, window);
    auto msgs = received(marker);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, "_NET_ACTIVE_WINDOW");
    EXPECT_EQ(msgs[0].data0, 0);

    setCardinal("_WIN_WORKSPACE", marker);
    x11_raise_app(app, window);
    msgs = received(marker);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].type, "_NET_CURRENT_DESKTOP");
    EXPECT_EQ(msgs[0].data0, marker);
    EXPECT_EQ(msgs[1].type, "_NET_ACTIVE_WINDOW");
}

TEST_F(RaiseTest, PropertyOfAnotherTypeIsNotRead)
{
    long v = 0;
    EXPECT_FALSE(get_property(app, window, XA_CARDINAL, "_NET_WM_DESKTOP", v));
    long s = 3;
    XChangeProperty(app, window, XInternAtom(app, "_NET_WM_DESKTOP", False), XA_INTEGER, 32, PropModeReplace,
                    (unsigned char*)&s, 1);
    EXPECT_FALSE(get_property(app, window, XA_CARDINAL, "_NET_WM_DESKTOP", v));
    // Another client may store one byte under the right type: no long is read from it.
    unsigned char byte = 7;
    XChangeProperty(app, window, XInternAtom(app, "_NET_WM_DESKTOP", False), XA_CARDINAL, 8, PropModeReplace, &byte,
                    1);
    EXPECT_FALSE(get_property(app, window, XA_CARDINAL, "_NET_WM_DESKTOP", v));
    setCardinal("_NET_WM_DESKTOP", 4);
    EXPECT_TRUE(get_property(app, window, XA_CARDINAL, "_NET_WM_DESKTOP", v));
    EXPECT_EQ(v, 4);
}

TEST_F(RaiseTest, WithoutAWindowNothingIsSent)
{
    fl_window = nullptr;
    gui::raise_app();
    XSync(recorder, False);
    int messages = 0;
    while (XPending(recorder)) {
        XEvent ev;
        XNextEvent(recorder, &ev);
        messages += ev.type == ClientMessage;
    }
    EXPECT_EQ(messages, 0);
}

} // namespace
