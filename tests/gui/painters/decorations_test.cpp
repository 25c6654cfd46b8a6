// Decoration shapes: built once per parameters and pixel width, drawn from
// the cache afterwards, with the geometry the styles rely on.
#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include "gui_paint_offscreen.h"
#include "gui_utils.h"
#include "style_generic.h"
#include "paint_fixture.h"
#include "support/HookGuard.h"

using namespace velt::test;

namespace {

int drawItems()
{
    int n = 0;
    for (auto it = gui::standardImageCache._drawItems.begin(); it; ++it)
        n++;
    return n;
}

gui::CachedDrawItemEx* lastItem()
{
    return static_cast<gui::CachedDrawItemEx*>(gui::standardImageCache._drawItems.Last());
}

class DecorationsTest : public ::testing::Test {
protected:
    HookGuard hookGuard;
    void SetUp() override
    {
        fl_pixel_width = 1;
        fl_pixel_size = 1;
        target.clear();
    }
    void TearDown() override
    {
        fl_pixel_width = 1;
        fl_pixel_size = 1;
    }
    Px at(int x, int y) { return pixelOf(target._surface->_sdl, x, y); }
    paint::OffScreen target{0, 0, 64, 64};
    paint::PainterScope scope{&target};
};

const unsigned RED = 0xFF000000, BLUE = 0x0000FF00, GREEN = 0x00FF0000;

// Anti-aliased red over white or transparency.
bool reddish(const Px& p) { return p.a > 200 && p.r >= 250 && p.g < 80 && p.g == p.b; }

TEST_F(DecorationsTest, OneItemPerParametersAndPixelWidth)
{
    // Shapes stay cached for the whole process: a fill colour of this run's own makes
    // every shape below new, whatever ran before.
    static unsigned runs = 0;
    const unsigned fill = 0x10203000u + (++runs << 8);
    int before = drawItems();
    gui::draw_round_box_corners(0, 0, 8, gui::cornerTopLeft, fill, BLUE, 255);
    gui::draw_round_box_corners(20, 0, 8, gui::cornerTopLeft, fill, BLUE, 255);
    EXPECT_EQ(drawItems(), before + 1) << "the same shape is drawn from the cache";
    gui::draw_round_box_corners(0, 0, 8, gui::cornerTopLeft, fill, BLUE, 254);
    EXPECT_EQ(drawItems(), before + 2) << "alpha is a parameter";
    fl_pixel_width = 2;
    gui::draw_round_box_corners(0, 0, 8, gui::cornerTopLeft, fill, BLUE, 255);
    EXPECT_EQ(drawItems(), before + 3);
    EXPECT_EQ(lastItem()->_image.w(), 18) << "9 logical pixels at pixel width 2";

    fl_pixel_width = 1;
    gui::draw_round_box_corners(0, 0, 8, gui::cornerBottomRight, fill, BLUE, 0);
    ASSERT_EQ(drawItems(), before + 4);
    gui::CachedDrawItemEx* empty = lastItem();
    ASSERT_EQ(empty->_image.w(), 9);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++)
            EXPECT_EQ(pixelOf(empty->_image.picture()->_sdl, x, y).a, 0);
    EXPECT_THROW(gui::draw_round_box_corners(0, 0, 8, (gui::Corner)7, RED, BLUE, 255), std::exception);
}

TEST_F(DecorationsTest, CornerFillsItsQuarterAndEdgesIt)
{
    gui::draw_round_box_corners(0, 0, 8, gui::cornerTopLeft, RED, BLUE, 255);
    // A quarter of the circle of radius 4 round (4.5, 4.5).
    EXPECT_EQ(at(4, 4), (Px{255, 0, 0, 255})) << "towards the centre";
    EXPECT_EQ(at(0, 0).a, 0) << "the outer corner stays clear";
    EXPECT_EQ(at(8, 8).a, 0) << "beyond the centre";
    gui::draw_inverted_round_box_corners(20, 0, 8, gui::cornerTopLeft, RED, gui::Colors::clNone, 255);
    EXPECT_EQ(at(20, 0), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(28, 8).a, 0);
    saveSheet(target._surface->_sdl, "corners", 8);
}

TEST_F(DecorationsTest, ArrowsSizeAndPlaceTheirPicture)
{
    int before = drawItems();
    gui::draw_arrow_icon(0, 0, 20, 20, 2, 2, true, RED, false);
    gui::draw_arrow_icon(0, 0, 20, 20, 0, 8, true, RED, false);
    gui::draw_arrow_icon(0, 0, 20, 20, 6, 8, true, RED, false);
    gui::draw_arrow_icon(0, 0, 0, 20, 2, 8, true, RED, false);
    EXPECT_EQ(drawItems(), before);
    EXPECT_EQ(target._surface->_sdl->w, 64);

    gui::draw_arrow_icon(0, 0, 20, 20, 2, 8, true, RED, false);
    ASSERT_EQ(drawItems(), before + 1);
    EXPECT_EQ(lastItem()->_image.w(), 4);
    EXPECT_EQ(lastItem()->_image.h(), 7);
    EXPECT_EQ(at(9, 9).a, 255) << "painted at (8, 6)";
    EXPECT_GT(at(8, 6).a, 0);
    EXPECT_EQ(at(7, 9).a, 0);
    EXPECT_EQ(at(8, 13).a, 0);

    gui::draw_arrow_icon(30, 0, 20, 20, 4, 8, false, RED, true);
    // A 7 x 4 chevron at (36, 8) with its point at (3, 3).
    Px inactive = at(36 + 3, 8 + 3);
    EXPECT_GT(inactive.a, 0);
    EXPECT_NE(inactive.r, 255) << "inactive colours are dimmed";
}

TEST_F(DecorationsTest, RoundArrowAndRadioGeometry)
{
    int before = drawItems();
    gui::draw_round_arrow(0, 0, 15, gui::DIRECTION_RIGHT, RED, BLUE);
    EXPECT_EQ(drawItems(), before + 1) << "an item is kept even when empty";
    EXPECT_EQ(at(7, 7).a, 0);

    gui::draw_round_arrow(0, 0, 16, gui::DIRECTION_RIGHT, RED, BLUE);
    EXPECT_EQ(at(12, 8), (Px{255, 0, 0, 255})) << "head from x 10 to 13";
    EXPECT_EQ(at(6, 8), (Px{255, 0, 0, 255})) << "shaft";
    EXPECT_EQ(at(14, 8), (Px{0, 0, 255, 255})) << "disc beyond the tip";

    gui::draw_radio_button_icon(20, 0, 12, true, true, GREEN, RED, BLUE);
    EXPECT_EQ(at(26, 6), (Px{255, 0, 0, 255})) << "dot at (3, 3), 7 across";
    EXPECT_EQ(at(22, 6), (Px{0, 255, 0, 255}));
    gui::draw_radio_button_icon(40, 0, 13, true, true, GREEN, RED, BLUE);
    EXPECT_EQ(at(47, 7), (Px{255, 0, 0, 255})) << "dot at (4, 4), 6 across";
    EXPECT_EQ(at(43, 7), (Px{0, 255, 0, 255}));
    EXPECT_GT(at(41, 7).b, 240) << "edge ring";
    EXPECT_LE(at(41, 7).g, 2);
    saveSheet(target._surface->_sdl, "arrows_radios", 8);
}

TEST_F(DecorationsTest, CheckMarkIsThreeStrokes)
{
    gui::draw_check_box_icon(0, 0, 16, 1, true, 0xFFFFFF00, RED, BLUE, GREEN, 0);
    // Strokes (3, i)-(6, i + 3)-(12, i - 3) for i = 6, 7, 8, anti-aliased.
    for (SDL_Point p : {SDL_Point{3, 6}, SDL_Point{3, 8}, SDL_Point{6, 9}, SDL_Point{12, 3}})
        EXPECT_TRUE(reddish(at(p.x, p.y))) << p.x << "," << p.y << " " << at(p.x, p.y);
    EXPECT_EQ(at(3, 10), (Px{255, 255, 255, 255}));
    EXPECT_EQ(at(3, 4), (Px{255, 255, 255, 255}));
    EXPECT_EQ(at(0, 0), (Px{0, 255, 0, 255})) << "edge";

    gui::draw_check_box_icon(20, 0, 16, 2, true, 0xFFFFFF00, RED, BLUE, GREEN, 4);
    EXPECT_EQ(at(28, 8), (Px{0, 0, 255, 255})) << "mixed state square";
    EXPECT_EQ(at(20, 0).a, 0) << "rounded corner";

    gui::draw_empty_check_box_icon(40, 0, 16, 1, true, RED, BLUE);
    EXPECT_TRUE(reddish(at(43, 7))) << at(43, 7);
    EXPECT_EQ(at(40, 0).a, 0) << "no box";
    gui::draw_close_icon(0, 20, 16, 2);
    EXPECT_EQ(at(2, 28), (Px{193, 53, 53, 255}));
    EXPECT_GE(at(8, 28).g, 250) << "the white cross";
    gui::draw_expanded_node_icon(20, 20, true, false);
    EXPECT_GT(at(25, 28).a, 0);
    saveSheet(target._surface->_sdl, "check_boxes", 8);
}

adt::MemoryBuffer agentBytes;
void fakeAgentIcon(adt::MemoryBuffer& out) { out.Assign(agentBytes.Data(), agentBytes.Size()); }

TEST_F(DecorationsTest, AgentIconComesFromTheConnectionOncePerSize)
{
    SDL_Surface* s = argbSurface(4, 4, 0xFF00FF00);
    SDL_RWops* rw = SDL_RWFromFile("/dev/null", "rb");
    SDL_RWclose(rw);
    // A BMP of a green square as the server's agent icon.
    std::vector<unsigned char> bmp(4096);
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), (int)bmp.size());
    SDL_SaveBMP_RW(s, out, 0);
    agentBytes.Assign(bmp.data(), (size_t)SDL_RWtell(out));
    SDL_RWclose(out);
    SDL_FreeSurface(s);
    gui::agentIconHooks().getAgentIcon = fakeAgentIcon;
    gui::draw_agent_icon(2, 2, 4);
    EXPECT_EQ(at(3, 3), (Px{0, 255, 0, 255}));
    agentBytes.Clear();
    gui::draw_agent_icon(10, 2, 4);
    EXPECT_EQ(at(11, 3), (Px{0, 255, 0, 255})) << "read once per size";
    gui::draw_agent_icon(20, 2, 5);
    EXPECT_EQ(at(21, 3).a, 0) << "no icon: an empty picture";
}

TEST_F(DecorationsTest, SeasonalIcons)
{
    EXPECT_EQ(getNYSurface(0), nullptr);
    EXPECT_EQ(getNYSurface(6), nullptr);
    SDL_Surface* tree = getNYSurface(5);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(getNYSurface(5), tree);
    for (unsigned long i = 1; i <= 5; i++) {
        ASSERT_NE(getNYSurface(i), nullptr) << i;
        EXPECT_EQ(getNYSurface(i)->w, 32);
        EXPECT_EQ(getNYSurface(i)->h, 32);
        EXPECT_NE(getNYSurface(i)->format->Amask, 0u);
    }
}

} // namespace
