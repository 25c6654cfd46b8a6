// Buttons with the system's double clicks, wheel, touch, long press, pinch.
#include "sdl_fixture.h"

using namespace velt::test;

namespace {

class MouseTest : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        frameTick = 1000;
        direct = true;
    }
    void click(int x, int y, uint32_t down, uint32_t up, int b = 1, int clicks = 1)
    {
        button(true, b, x, y, down, clicks);
        button(false, b, x, y, up, clicks);
        pump();
    }
    // push / release sequence with click counts, e.g. "P0 R P0 P1 R".
    std::string sequence() const
    {
        std::string s;
        for (const Delivered& d : win.got) {
            if (d.event == FL_PUSH) s += "P" + std::to_string(d.clicks) + " ";
            if (d.event == FL_RELEASE) s += "R ";
        }
        return s;
    }
};

TEST_F(MouseTest, WithoutArmingTwoClicksStayPlain)
{
    click(10, 10, 1000, 1050);
    click(10, 10, 1100, 1150, 1, 2);
    EXPECT_EQ(sequence(), "P0 R P0 R ");
}

TEST_F(MouseTest, ArmedDoubleClick)
{
    gui::waitDoubleClick();
    button(true, 1, 10, 10, 1000);
    pump();
    EXPECT_EQ(mouse::_state, 1);
    button(false, 1, 10, 10, 1050);
    pump();
    EXPECT_EQ(mouse::_state, 2);
    click(10, 10, 1100, 1150);
    EXPECT_EQ(sequence(), "P0 R P0 P1 R ");
    EXPECT_EQ(mouse::_state, 0);
}

TEST_F(MouseTest, ArmedSecondReleaseTooLateDeliversNoRelease)
{
    gui::waitDoubleClick();
    click(10, 10, 1000, 1050);
    click(10, 10, 1100, 1501);
    EXPECT_EQ(sequence(), "P0 R P0 ");
}

TEST_F(MouseTest, MovingBetweenTheClicksEndsDetection)
{
    gui::waitDoubleClick();
    click(10, 10, 1000, 1050);
    motion(16, 10, 1060);
    pump();
    click(16, 10, 1100, 1150);
    EXPECT_EQ(sequence(), "P0 R P0 R ");
}

TEST_F(MouseTest, TurnLongAfterTheFirstClickEndsDetection)
{
    gui::waitDoubleClick();
    click(10, 10, 1000, 1050);
    frameTick = 1000 + 751;
    mouse::updateMouseButton();
    EXPECT_EQ(mouse::_state, 0);
}

TEST_F(MouseTest, RightDoubleClickUsesSdlsCount)
{
    click(10, 10, 1000, 1050, 3, 1);
    click(10, 10, 1100, 1150, 3, 2);
    auto pushes = win.only(FL_PUSH);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[1].clicks, 1);
    EXPECT_EQ(pushes[1].keysym, FL_Button + 3);
    EXPECT_TRUE(pushes[1].state & FL_BUTTON3);
}

TEST_F(MouseTest, ButtonEventsCarryLogicalPositions)
{
    fl_pixel_width = 2;
    click(21, 41, 1000, 1010);
    auto p = win.only(FL_PUSH).at(0);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}

TEST_F(MouseTest, LongPressBecomesARightRelease)
{
    finger(SDL_FINGERDOWN, 1, 100, 100, 1000);
    pump();
    frameTick = 1900;
    mouse::updateMouseButton();
    finger(SDL_FINGERUP, 1, 100, 100, 1950);
    pump();
    auto releases = win.only(FL_RELEASE);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].keysym, FL_Button + 3);
    EXPECT_TRUE(releases[0].state & FL_BUTTON3);
    EXPECT_EQ(win.only(FL_PUSH).size(), 1u);
}

TEST_F(MouseTest, FingerMovingAwayCancelsTheLongPress)
{
    finger(SDL_FINGERDOWN, 1, 100, 100, 1000);
    finger(SDL_FINGERMOTION, 1, 130, 100, 1100);
    pump();
    frameTick = 2000;
    mouse::updateMouseButton();
    finger(SDL_FINGERUP, 1, 130, 100, 2050);
    pump();
    auto releases = win.only(FL_RELEASE);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].keysym, FL_Button + 1);
}

TEST_F(MouseTest, PinchSpreadingGivesOneWheelStep)
{
    finger(SDL_FINGERDOWN, 1, 100, 100, 1000);
    finger(SDL_FINGERDOWN, 2, 200, 100, 1001);
    pump();
    win.got.clear();
    finger(SDL_FINGERMOTION, 2, 240, 100, 1010);
    pump();
    EXPECT_TRUE(win.only(FL_MOUSEWHEEL).empty()) << "40 pixels is not enough";
    finger(SDL_FINGERMOTION, 2, 260, 100, 1020);
    pump();
    auto wheel = win.only(FL_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].dy, -1);
    EXPECT_EQ(wheel[0].dx, 0);
    finger(SDL_FINGERMOTION, 2, 150, 100, 1030);
    pump();
    EXPECT_EQ(win.only(FL_MOUSEWHEEL).back().dy, 1) << "pinching in zooms the other way";
}

TEST_F(MouseTest, WheelStepsByTheSmallestAmountSeen)
{
    auto wheel = [&](int dx, int dy) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.x = dx;
        ev.wheel.y = dy;
        push(ev);
        pump();
    };
    wheel(0, 3);
    wheel(0, 6);
    wheel(0, 1);
    wheel(5, 0);
    auto w = win.only(FL_MOUSEWHEEL);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].dy, -1);
    EXPECT_EQ(w[1].dy, -2);
    EXPECT_EQ(w[2].dy, -1);
}

TEST_F(MouseTest, NestedFingerEventsAreAnAssertion)
{
    mouse::FingerEvent outer;
    EXPECT_TRUE(gui::fingerEvent());
    EXPECT_THROW(mouse::FingerEvent inner, std::exception);
    EXPECT_TRUE(gui::fingerEvent());
}

TEST_F(MouseTest, ClickThatActivatesTheWindowCountsAsFirstClick)
{
    mouse::insideWindow = true;
    globalButtons = 1;
    pointerX = 30;
    pointerY = 40;
    win.onEvent = [](int e) {
        if (e == FL_PUSH) gui::waitDoubleClick();
    };
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ev.window.timestamp = 1000;
    push(ev);
    pump();
    win.onEvent = nullptr;
    EXPECT_EQ(sequence(), "P0 R ");
    EXPECT_EQ(mouse::_state, 2);
    click(30, 40, 1100, 1150);
    EXPECT_EQ(sequence(), "P0 R P0 P1 R ");
}

TEST_F(MouseTest, FingersList)
{
    mouse::PinchState s;
    mouse::addFinger(s, 7, 0, 0);
    mouse::addFinger(s, 8, 30, 40);
    EXPECT_EQ(s.lastDx, 30);
    EXPECT_EQ(s.lastDy, 40);
    EXPECT_EQ(mouse::findFingerIndex(s, 8), 1);
    mouse::removeFinger(s, 99);
    EXPECT_EQ(s.count, 2);
    mouse::removeFinger(s, 7);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.lastDx, 0);
    EXPECT_EQ(mouse::findFingerIndex(s, 7), -1);
}

} // namespace
