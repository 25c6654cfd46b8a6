// The event pump and the frame loop.
#include "sdl_fixture.h"

using namespace velt::test;

namespace {

int paints;
void countPaint(int, int, int, int) { paints++; }
bool batch;
bool isBatch() { return batch; }
std::string dropped;
int dropX, dropY;
void drop(int x, int y)
{
    dropped = Fl::e_text;
    dropX = x;
    dropY = y;
}

class PumpTest : public SdlTest {
protected:
    void SetUp() override
    {
        SdlTest::SetUp();
        paints = 0;
        batch = false;
        saved = gui::hooks();
        gui::hooks().rendererBeginPaint = countPaint;
        gui::hooks().batchMode = isBatch;
        gui::hooks().dropFiles = drop;
        paintCount = 0;
        fl_viewport_damage = false;
        fl_responsible_handle = false;
        fl_quit = false;
        bool p, e;
        for (int i = 0; i < 3; i++)
            turn(p, e); // settles the paint clock and what start-up owed
        paints = 0;
    }
    void TearDown() override
    {
        gui::hooks() = saved;
        SdlTest::TearDown();
    }
    bool turn(bool& painted, bool& handled)
    {
        frameTick += 10;
        return GuiMainLoop(painted, handled);
    }
    int paintedTurns(int n)
    {
        int c = 0;
        for (int i = 0; i < n; i++) {
            bool p, e;
            turn(p, e);
            c += p;
        }
        return c;
    }
    gui::GuiHooks saved;
};

TEST_F(PumpTest, IdleWindowPaintsOnlyEveryHalfSecond)
{
    win.answer = 0;
    motion(10, 10, 1);
    EXPECT_EQ(paintedTurns(1), 0) << "a move nobody takes paints nothing";
    EXPECT_EQ(paintedTurns(48), 0);
    frameTick += 500;
    EXPECT_EQ(paintedTurns(2), 1);
}

TEST_F(PumpTest, KeyPressPaintsFourTurns)
{
    win.answer = 0;
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    EXPECT_EQ(paintedTurns(6), 4);
}

TEST_F(PumpTest, ResponsibleHandlerYieldsAfterItsEvent)
{
    win.onEvent = [](int e) {
        if (e == FL_KEYUP) gui::responsible_handle();
    };
    for (int i = 0; i < 4; i++)
        key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    pump();
    EXPECT_EQ(win.only(FL_KEYUP).size(), 1u);
    bool p, e;
    turn(p, e);
    EXPECT_TRUE(p);
    EXPECT_EQ(win.only(FL_KEYUP).size(), 2u);
}

TEST_F(PumpTest, DropOfThreeFilesIsOneDrop)
{
    auto dropEvent = [&](SDL_EventType t, const char* f) {
        SDL_Event ev{};
        ev.type = t;
        ev.drop.file = f ? SDL_strdup(f) : nullptr;
        push(ev);
    };
    dropped.clear();
    pointerX = 41;
    pointerY = 61;
    fl_pixel_width = 2;
    dropEvent(SDL_DROPFILE, "/ignored");
    dropEvent(SDL_DROPBEGIN, nullptr);
    dropEvent(SDL_DROPFILE, "/a");
    dropEvent(SDL_DROPFILE, "/b");
    dropEvent(SDL_DROPFILE, "/c");
    dropEvent(SDL_DROPCOMPLETE, nullptr);
    pump();
    EXPECT_EQ(dropped, "/a\n/b\n/c");
    EXPECT_FALSE(Fl::has_sdl_drop_ev);
    EXPECT_EQ(dropX, 20) << "logical pixels relative to the window";
    EXPECT_EQ(dropY, 30);
    EXPECT_EQ(Fl::e_x, 20);
    fl_pixel_width = 1;
}

TEST_F(PumpTest, QuitEventSetsTheFlag)
{
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    push(ev);
    pump();
    EXPECT_TRUE(fl_quit);
}

TEST_F(PumpTest, BatchModeTouchesNothing)
{
    batch = true;
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    bool p = false, e = false;
    EXPECT_TRUE(turn(p, e));
    EXPECT_TRUE(win.got.empty());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1) << "still queued";
}

TEST_F(PumpTest, FrameFlushesTheWindow)
{
    struct Child : Fl_Widget {
        Child() : Fl_Widget(0, 0, 10, 10) {}
        void draw() override { draws++; }
        int draws = 0;
    } child;
    win.add(child);
    gui::damage_viewport();
    bool p, e;
    turn(p, e);
    EXPECT_TRUE(p);
    EXPECT_EQ(child.draws, 1);
    EXPECT_EQ(win.w(), 800);
    win.remove(child);
}

// The loop stays off for the rest of the process, so this runs in a process of its own.
TEST_F(PumpTest, DeactivationStopsTheLoopForGood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gui::damage_viewport();
            DeactivateMainLoop();
            bool p = false;
            bool e = false;
            bool on = turn(p, e);
            fprintf(stderr, "on %d painted %d active %d\n", on, p, GuiMainLoopActive());
            exit(0);
        },
        ::testing::ExitedWithCode(0), "on 0 painted 0 active 0");
}

TEST_F(PumpTest, SkipClicksDropsQueuedButtons)
{
    button(true, 1, 5, 5, 1);
    button(false, 1, 5, 5, 2);
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    gui::skipClicks();
    pump();
    EXPECT_TRUE(win.only(FL_PUSH).empty());
    EXPECT_EQ(win.only(FL_KEYDOWN).size(), 1u);
}

} // namespace
