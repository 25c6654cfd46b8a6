// Drawing routines, text in a box and line batches, recorded through the
// painter with the toolkit's stand-in fonts (every character half the pixel
// height wide).
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>
#include <math.h>

#include "adt/adt_exception.h"
#include "gui_draw.h"
#include "gui_text.h"
#include "../fonts/registry_fixture.h"
#include "sheet_painter.h"
#include "support/RecordingPainter.h"

using namespace velt::test;

namespace {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fl_Display_Device::display_device();
        gui::resetFontHooks();
        fl_font(0, 10); // stand-in: height 13, characters 6.5 wide, line 15, descent 3
    }
    void TearDown() override { gui::resetFontHooks(); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto& c : rec.only("text"))
            out.push_back(c.str());
        return out;
    }
    RecordingPainter rec;
    paint::PainterScope scope{&rec};
};

TEST_F(DrawTest, Glyphs)
{
    gui::draw_check_glyph(10, 20);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"line 16 28 18 30", "line 16 29 18 31", "line 18 30 22 26",
                                                     "line 18 31 22 27"}));
    rec.clear();
    gui::draw_modified_record_mark(0, 0, 20, 10);
    EXPECT_EQ(rec.lines()[2], "line 15 1 15 7") << "k = 7 for h = 10";
    rec.clear();
    gui::draw_modified_record_mark(0, 0, 20, 20);
    EXPECT_EQ(rec.lines()[2], "line 15 3 15 15") << "k = 13 for h = 20";
    rec.clear();
    gui::draw_appended_record_mark(0, 0, 3, 10);
    EXPECT_EQ(rec.lines()[3], "line 1 2 1 8") << "a narrow box centres the mark";

    rec.clear();
    gui::draw_hint_mark(0, 0, 1, 3, FL_RED);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"line 1 0 1 0", "line 1 1 1 1", "point 1 2"}));
    rec.clear();
    gui::draw_hint_mark(0, 0, 0, 3, FL_RED);
    gui::draw_hint_mark(0, 0, 5, 0, FL_RED);
    EXPECT_TRUE(rec.calls.empty());

    gui::wavyUnderline(10, 20, 7, FL_RED);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"fillRect 10 20 3 1", "fillRect 13 19 3 1", "fillRect 16 20 1 1"}));
    rec.clear();
    gui::wavyUnderline(10, 20, 2, FL_RED);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"fillRect 10 20 2 1"}));
}

TEST_F(DrawTest, ChevronsCrossAndTabs)
{
    gui::draw_vert_tick(0, 0, 16, 16, 4);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].args[0], 4) << "triangles";
    EXPECT_EQ(rec.calls[0].args[1], 27) << "two per step and the tip";
    EXPECT_EQ(rec.calls[1].args[0], 0) << "then the same as points";
    // First left-arm triangle: cx = 8, top = 7.
    EXPECT_EQ(std::vector<double>(rec.calls[0].args.begin() + 4, rec.calls[0].args.begin() + 10),
              (std::vector<double>{4, 7, 5, 7, 4, 8}));
    rec.clear();
    gui::draw_horz_tick(0, 0, 16, 16, 4);
    EXPECT_EQ(std::vector<double>(rec.calls[0].args.end() - 6, rec.calls[0].args.end()),
              (std::vector<double>{12, 8, 10, 7, 10, 9})) << "the tip";
    rec.clear();
    gui::draw_diagonal_cross(0, 0, 10, 10, 2);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].args[1], 3 * 2 * 2 * 3) << "2s-1 squares on each diagonal";

    rec.clear();
    gui::draw_tab_frame(1, 2, 10, 5, false);
    gui::draw_tab_frame(1, 2, 10, 5, true);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"polylineStrip 4 1 6 1 2 10 2 10 6",
                                                     "polylineStrip 4 1 2 1 6 10 6 10 2"}));
    rec.clear();
    gui::draw_chrome_tab_frame(FL_BLACK, FL_WHITE, 10, 0, 40, 20);
    auto l = rec.lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "fillTriangle 1 18 10 0 10 18");
    EXPECT_EQ(l[3], "polylineStrip 4 1 17 10 0 41 0 50 17");
    EXPECT_EQ(fl_color(), FL_BLACK) << "left at the frame colour";
    rec.clear();
    gui::draw_hover_bg(0, 0, 5, 5);
    EXPECT_EQ(rec.calls[0].b, 255);
    EXPECT_EQ(rec.calls[0].g, 243);
}

TEST_F(DrawTest, TextInABox)
{
    gui::draw_text("", 0, 0, 100, 20, FL_ALIGN_CLIP, false);
    gui::draw_text(nullptr, 0, 0, 100, 20, FL_ALIGN_CLIP, false);
    EXPECT_TRUE(rec.calls.empty()) << "no text, no clip";

    gui::draw_text("abcd", 0, 0, 100, 20, 0, false); // 26 wide, centred
    EXPECT_EQ(texts(), (std::vector<std::string>{"text 'abcd' 37 14"}));
    rec.clear();
    gui::draw_text("a\nb\nc", 0, 0, 100, 60, FL_ALIGN_BOTTOM | FL_ALIGN_LEFT, false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"text 'a' 0 27", "text 'b' 0 42", "text 'c' 0 57"}));
    rec.clear();
    gui::draw_text("ab", 0, 0, 100, 20, FL_ALIGN_TOP | FL_ALIGN_RIGHT | FL_ALIGN_CLIP, false);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"clip 0 0 100 20", "text 'ab' 87 12", "unclip"}));
}

// The ellipsis rules with the real fonts.
class EllipsisTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        Fl_Display_Device::display_device();
        fl_font(0, 10);
    }
    RecordingPainter rec;
    paint::PainterScope scope{&rec};
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto& c : rec.only("text"))
            out.push_back(c.text);
        return out;
    }
};

TEST_F(EllipsisTest, NarrowBoxes)
{
    const char* e = "\xE2\x80\xA6";
    int dots = (int)fl_width(e), first = (int)fl_width("W\xE2\x80\xA6");
    ASSERT_LT(dots + 1, first);
    gui::draw_text("W", 0, 0, first - 1, 20, FL_ALIGN_LEFT, true);
    EXPECT_EQ(texts(), (std::vector<std::string>{e})) << "even when the text fits";
    rec.clear();
    gui::draw_text("Wxyz", 0, 0, dots - 1, 20, FL_ALIGN_LEFT, true);
    EXPECT_TRUE(texts().empty()) << "narrower than the ellipsis";
    rec.clear();
    gui::draw_text("Съешь же ещё этих мягких булок", 0, 0, 80, 20, FL_ALIGN_RIGHT, true);
    auto t = rec.only("text");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text.substr(t[0].text.size() - 3), e);
    EXPECT_LE(fl_width(t[0].text.c_str()), 80);
    EXPECT_EQ(t[0].args[0], 80 - (int)floor(fl_width(t[0].text.c_str()) + 0.5));
    rec.clear();
    gui::draw_text("Съешь же ещё этих мягких булок", 0, 0, 80, 20, 0, true);
    EXPECT_EQ(rec.only("text")[0].args[0], 0) << "a shortened centred line starts at the left";
}

TEST_F(DrawTest, LineBatches)
{
    gui::Lines lines;
    int red = lines.addLayer(FL_RED);
    EXPECT_EQ(lines.getLayer(FL_RED), red);
    int blue = lines.getLayer(FL_BLUE);
    EXPECT_EQ(blue, 1);
    lines.addLine(5, 0, 0, 1, 1);
    lines.addTriangle(-1, 0, 0, 1, 1, 2, 2);
    lines.addLine(red, 0, 0, 5, 0, 5, 5);
    lines.addFilledRect(blue, 0, 0, 100, 2);
    lines.draw();
    auto l = rec.lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 15), "primitive 4 12 ") << "the last layer first";
    EXPECT_EQ(l[1].substr(0, 14), "primitive 0 12");
    EXPECT_EQ(l[2], "primitive 1 4 0 0 0 0 5 0 5 0 5 5");
    EXPECT_EQ(rec.calls[2].r, 255);
    rec.clear();
    lines.draw();
    EXPECT_TRUE(rec.calls.empty()) << "online batches empty themselves";

    gui::Lines offline;
    offline.online = false;
    int layer = offline.addLayer(FL_BLACK);
    offline.addRect(layer, 0, 0, 10, 5);
    EXPECT_THROW(offline.draw(), adt::Exception);
    offline.draw(3, 4);
    offline.draw(3, 4);
    ASSERT_EQ(rec.calls.size(), 2u) << "offline batches keep their geometry";
    EXPECT_EQ(rec.calls[1].str(), "primitive 1 8 3 4 0 0 0 4 0 4 9 4 9 4 9 0 9 0 0 0");
    rec.clear();
    offline.enabled(layer, false);
    offline.draw(0, 0);
    EXPECT_TRUE(rec.calls.empty());
    offline.clear();
    EXPECT_EQ(offline.count(), 0);
}

TEST_F(EllipsisTest, Sheet)
{
    SheetPainter sheet(260, 150);
    paint::PainterScope scope(&sheet);
    fl_color(FL_BLACK);
    gui::draw_check_glyph(4, 4);
    gui::draw_vert_tick(24, 4, 16, 16, 4);
    gui::draw_horz_tick(44, 4, 16, 16, 4);
    fl_color(FL_RED);
    gui::draw_diagonal_cross(64, 4, 16, 16, 4);
    gui::draw_appended_record_mark(84, 4, 16, 16);
    gui::draw_modified_record_mark(104, 4, 16, 16);
    gui::draw_hint_mark(124, 4, 8, 3, FL_RED);
    gui::wavyUnderline(140, 16, 40, FL_RED);
    fl_color(FL_DARK3);
    gui::draw_tab_frame(4, 30, 60, 20, false);
    gui::draw_chrome_tab_frame(FL_DARK3, 0xDDE6F000, 90, 30, 70, 20);
    gui::Lines lines;
    int l = lines.getLayer(0x3584E400);
    lines.addRect(l, 180, 30, 60, 20);
    lines.addFilledRect(lines.getLayer(0xF6D32D00), 184, 34, 30, 12);
    lines.draw();
    fl_font(0, 10);
    fl_color(FL_BLACK);
    gui::draw_text("Текст по центру\nвторая строка", 4, 60, 250, 40, 0, false);
    gui::draw_text("Очень длинная строка, которой не хватает места", 4, 105, 150, 20, FL_ALIGN_LEFT, true);
    gui::draw_text("Справа", 4, 125, 250, 20, FL_ALIGN_RIGHT, false);
    EXPECT_GT(sheet.px.inked(), 500);
    saveSheet(sheet.px, "draw");
}

} // namespace
