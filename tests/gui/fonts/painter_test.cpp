// The software painter: blending, clearing, glyph drawing in both stored
// forms, coverage scanlines, and text measuring and drawing.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "font_fixture.h"
#include "gui_agg_draw.h"

using namespace velt::test;

namespace {

gui::AggFont* sized(double height, uint16_t style = 0, gui::FontOptions options = gui::FontOptions(),
                    uint16_t id = 900, const char* file = "PTS55E.ttf")
{
    std::string path = builtinFont(file);
    return gui::fontFaceCache.getFont(options, path.c_str(), nullptr, id, style, height, 0, false);
}

TEST(PainterSheet, DrawsTextInSeveralFontsAndForms)
{
    Pixels px(640, 420);
    gui::Painter p(px.data(), px.w, px.h, px.stride());
    const char* latin = "The quick brown fox jumps over the lazy dog 0123456789";
    const char* cyr = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    double y = 4;
    struct Case { const char* file; double h; uint16_t style; bool outline; double weight; double skew; };
    Case cases[] = {
        {"PTS55E.ttf", 13, 0, true, 0, 0},   {"PTS55E.ttf", 13, 0, false, 0, 0},
        {"PTS75F.ttf", 16, 1, true, 0, 0},   {"PTS56F.ttf", 16, 2, true, 0, 0},
        {"PTS55E.ttf", 16, 1, true, 0, 0},   {"PTS55E.ttf", 16, 3, true, 0.7, 1.0},
        {"PTS55E.ttf", 20, 4, true, 0, 0},   {"PTS55E.ttf", 20, 8, true, 0, 0},
        {"lato-regular.ttf", 18, 0, true, 0, 0}, {"lato-bold.ttf", 18, 1, false, 0, 0},
        {"PTS55E.ttf", 11, 0, false, 0, 0},  {"PTS55E.ttf", 28, 0, true, 0, 0},
    };
    uint16_t id = 800;
    for (const Case& c : cases) {
        gui::FontOptions o;
        o.outline = c.outline;
        o.weight = c.weight;
        o.skewing = c.skew;
        gui::AggFont* f = sized(c.h, c.style, o, id++, c.file);
        const char* text = (id % 2) ? latin : cyr;
        p.textOut(f, text, (int)strlen(text), 4, y, gui::DRAW_OFFSET_TRIM, 1.0, (uint8_t)0, (uint8_t)0, (uint8_t)0, (uint8_t)255, 0u);
        y += f->lineHeight + 4;
    }
    EXPECT_GT(px.inked(), 5000);
    saveSheet(px, "painter_text");
}

} // namespace
