// The application window's cursor (needs an X display).
#include <FL/x.H>

#include "sdl_fixture.h"

using namespace velt::test;

namespace {

struct Asked {
    int id, size, hx, hy;
};
std::vector<Asked> asked;

SDL_Cursor* makeCursor(int id, int size, int hx, int hy)
{
    asked.push_back({id, size, hx, hy});
    int edge = 32 * fl_pixel_width;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, edge, edge, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* c = SDL_CreateColorCursor(s, hx, hy);
    SDL_FreeSurface(s);
    return c;
}

SDL_Cursor* noCursor(int id, int size, int hx, int hy)
{
    asked.push_back({id, size, hx, hy});
    return nullptr;
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        saved = gui::hooks();
        gui::hooks().iconCursor = makeCursor;
        asked.clear();
        fl_pixel_width = 1;
    }
    void TearDown() override
    {
        if (!getenv("DISPLAY")) return;
        gui::drop_schemes_cursors();
        gui::hooks() = saved;
        fl_pixel_width = 1;
        SDL_Quit();
    }
    gui::GuiHooks saved;
};

TEST_F(CursorTest, SchemeCursorHotspotScalesAtMostTwice)
{
    fl_pixel_width = 2;
    EXPECT_EQ(Fl_X::set_cursor((Fl_Cursor)125), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, 4279);
    EXPECT_EQ(asked[0].size, 2);
    EXPECT_EQ(asked[0].hx, 44);
    EXPECT_EQ(asked[0].hy, 40);
    gui::drop_schemes_cursors();
    fl_pixel_width = 3;
    Fl_X::set_cursor((Fl_Cursor)125);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].hx, 44);
    EXPECT_EQ(asked[1].hy, 40);
}

TEST_F(CursorTest, MoveCursorsShareAnIconButNotACache)
{
    Fl_X::set_cursor(FL_CURSOR_MOVE);
    Fl_X::set_cursor((Fl_Cursor)120);
    Fl_X::set_cursor(FL_CURSOR_MOVE);
    Fl_X::set_cursor((Fl_Cursor)120);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].id, 4273);
    EXPECT_EQ(asked[1].id, 4273);
    gui::drop_schemes_cursors();
    Fl_X::set_cursor(FL_CURSOR_MOVE);
    Fl_X::set_cursor((Fl_Cursor)120);
    EXPECT_EQ(asked.size(), 3u) << "only the scheme cursor is rebuilt";
}

TEST_F(CursorTest, TooltipDistanceFollowsTheIBeam)
{
    Fl_X::set_cursor(FL_CURSOR_INSERT);
    EXPECT_EQ(Fl_X::cursor_hint_shift, 28);
    Fl_X::set_cursor(FL_CURSOR_DEFAULT);
    EXPECT_EQ(Fl_X::cursor_hint_shift, 30);
    for (int c : {0, 35, 255, 47})
        EXPECT_EQ(Fl_X::set_cursor((Fl_Cursor)c), 1);
    EXPECT_EQ(Fl_X::set_cursor((const Fl_RGB_Image*)nullptr, 0, 0), 0);
}

TEST_F(CursorTest, UnrenderableIconFallsBackAndRetries)
{
    gui::hooks().iconCursor = noCursor;
    Fl_X::set_cursor((Fl_Cursor)101);
    Fl_X::set_cursor((Fl_Cursor)101);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(schemes::glue_crs, nullptr);
    SDL_Cursor* c = schemes::get_glue_sdl_cursor(&schemes::glue_crs);
    EXPECT_EQ(c, nullptr);
}

} // namespace
