// Draws every built-in symbol through the recording painter and a tiny
// rasteriser, checks a few pixels, and writes the sheet as a PNG when
// VELT_SHEET_PNG names a file.
#include <FL/fl_draw.H>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "support/PaintRaster.h"
#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

const char* const names[] = {"->",       ">",        ">>",      ">|",         ">[]",       "|>",      "<-",
                             "<",        "<<",       "|<",      "[]<",        "<|",        "<->",     "-->",
                             "+",        "->|",      "arrow",   "returnarrow", "square",   "circle",  "line",
                             "plus",     "menu",     "UpArrow", "DnArrow",    "||",        "search",  "FLTK",
                             "filenew",  "fileopen", "filesave", "filesaveas", "fileprint", "refresh", "reload",
                             "undo",     "redo",     ""};

class SymbolSheetTest : public ToolkitTest {};

TEST_F(SymbolSheetTest, EveryBuiltInSymbolDraws)
{
    const int cell = 48, cols = 8;
    int n = int(sizeof(names) / sizeof(*names));
    Raster raster(cols * cell, (n + cols - 1) / cols * cell);
    for (int i = 0; i < n; i++) {
        std::string label = std::string("@") + names[i];
        int x = (i % cols) * cell + 4, y = (i / cols) * cell + 4;
        painter.clear();
        ASSERT_EQ(fl_draw_symbol(label.c_str(), x, y, cell - 8, cell - 8, FL_BLUE), 1) << names[i];
        EXPECT_FALSE(painter.calls.empty()) << names[i];
        raster.run(painter.calls);
    }
    // The square and the circle are filled in their middles.
    int sq = 18, ci = 19;
    EXPECT_FALSE(raster.at((sq % cols) * cell + 24, (sq / cols) * cell + 24) == 0xffffffffu);
    EXPECT_FALSE(raster.at((ci % cols) * cell + 24, (ci / cols) * cell + 24) == 0xffffffffu);
    // The FLTK letters keep the hole of nothing: between F's middle bar and the L it
    // stays white, while the bar itself is drawn.
    EXPECT_FALSE(raster.at(136, 167) == 0xffffffffu) << "the F's middle bar";
    EXPECT_TRUE(raster.at(146, 167) == 0xffffffffu) << "between F and L";
    if (const char* out = getenv("VELT_SHEET_PNG")) EXPECT_TRUE(raster.save(out));
}

} // namespace
