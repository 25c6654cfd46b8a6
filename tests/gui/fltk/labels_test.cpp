// Symbols in labels, round and rounded boxes, shortcut labels and tests.
#include <FL/fl_draw.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class SymbolTest : public ToolkitTest {};

// The transformation in force when a symbol's drawing runs.
struct Seen {
    double cx, cy, sx, sy, b;
};
Seen seen;
void spy(Fl_Color)
{
    seen.cx = fl_transform_x(0, 0);
    seen.cy = fl_transform_y(0, 0);
    seen.sx = fl_transform_dx(1, 0);
    seen.sy = fl_transform_dy(0, 1);
    seen.b = fl_transform_dy(1, 0);
}

TEST_F(SymbolTest, BoxIsMadeOddAndCentred)
{
    ASSERT_EQ(fl_add_symbol("spy", spy, 1), 1);
    EXPECT_EQ(fl_draw_symbol("@spy", 10, 20, 20, 20, FL_BLACK), 1);
    EXPECT_DOUBLE_EQ(seen.cx, 10 + 9.5);
    EXPECT_DOUBLE_EQ(seen.cy, 20 + 9.5);
    EXPECT_DOUBLE_EQ(seen.sx, 9.5);
    EXPECT_DOUBLE_EQ(seen.sy, 9.5);
    EXPECT_EQ(fl_draw_symbol("@#spy", 0, 0, 40, 20, FL_BLACK), 1);
    EXPECT_DOUBLE_EQ(seen.sx, 9.5) << "# keeps the proportions";
    EXPECT_DOUBLE_EQ(seen.sy, 9.5);
    EXPECT_EQ(fl_draw_symbol("@-2spy", 0, 0, 20, 20, FL_BLACK), 1);
    EXPECT_DOUBLE_EQ(seen.sx, 7.5) << "shrunk by 2 on each side: 16 made odd is 15";
    EXPECT_EQ(fl_draw_symbol("@0x045spy", 0, 0, 20, 20, FL_BLACK), 1);
    EXPECT_NEAR(seen.b, -9.5 * sin(M_PI / 4), 1e-9) << "the rotation group turns by 45 degrees";
    EXPECT_EQ(fl_draw_symbol("@8spy", 0, 0, 20, 20, FL_BLACK), 1);
    EXPECT_NEAR(seen.b, -9.5, 1e-9) << "8 turns by 90 degrees";
    EXPECT_EQ(fl_draw_symbol("@+11spy", 0, 0, 20, 20, FL_BLACK), 1);
    EXPECT_DOUBLE_EQ(seen.cx, -1 + 10.5) << "grown by 1: 22 made odd is 21";
}

TEST_F(SymbolTest, UnknownNamesAndPlainTextDrawNothing)
{
    EXPECT_EQ(fl_draw_symbol("@nosuchsymbol", 0, 0, 20, 20, FL_BLACK), 0);
    EXPECT_EQ(fl_draw_symbol("plain", 0, 0, 20, 20, FL_BLACK), 0);
    EXPECT_EQ(fl_draw_symbol("@0", 0, 0, 20, 20, FL_BLACK), 0) << "a cut rotation group is not read past the end";
    EXPECT_EQ(fl_draw_symbol("@\xd0\xb0\xd0\xb1", 0, 0, 20, 20, FL_BLACK), 0);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(SymbolTest, ReturnArrowGeometry)
{
    EXPECT_EQ(fl_draw_symbol("@returnarrow", 0, 0, 30, 20, FL_BLACK), 1);
    // Box 29 x 19: size 19, d 5, t 2, x0 = (29 - 10 - 4 - 1) / 2 = 7, y0 = 9.
    EXPECT_EQ(painter.calls[0].str(), "line 7 9 12 14");
}

TEST_F(SymbolTest, ReplacingANameChangesItsDrawing)
{
    // A name of the test's own: the table keeps every entry for the process.
    static int first, second;
    first = second = 0;
    ASSERT_EQ(fl_add_symbol("replaced", [](Fl_Color) { first++; }, 1), 1);
    ASSERT_EQ(fl_add_symbol("replaced", [](Fl_Color) { second++; }, 1), 1);
    fl_draw_symbol("@replaced", 0, 0, 20, 20, FL_BLACK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SymbolTest, ArrowBarPointsUpWhenTurnedBy90)
{
    fl_draw_symbol("@8->|", 0, 0, 21, 21, FL_BLACK);
    // The bar's outline is the last loop; turned, it lies near the top.
    auto loops = painter.only("primitive");
    ASSERT_FALSE(loops.empty());
    const PaintCall& bar = loops.back();
    for (size_t i = 4; i + 1 < bar.args.size(); i += 2)
        EXPECT_LT(bar.args[i + 1], 5) << "bar near the top of the box";
}

class BoxTest : public ToolkitTest {};

TEST_F(BoxTest, RoundBoxTypesRegisterInPairs)
{
    EXPECT_EQ(fl_define_FL_ROUND_UP_BOX(), 22);
    EXPECT_NE(Fl::get_boxtype(_FL_ROUND_DOWN_BOX), nullptr);
    EXPECT_EQ(fl_define_FL_ROUNDED_BOX(), 18);
    EXPECT_EQ(fl_define_FL_RFLAT_BOX(), 21);
    EXPECT_EQ(fl_define_FL_RSHADOW_BOX(), 19);
}

TEST_F(BoxTest, RoundBoxOfASquareFillsOneCircle)
{
    fl_define_FL_ROUND_UP_BOX();
    fl_draw_box(_FL_ROUND_UP_BOX, 0, 0, 20, 20, FL_GRAY);
    auto pies = painter.only("pie");
    ASSERT_EQ(pies.size(), 2u);
    EXPECT_EQ(pies[0].str(), "pie 2 2 16 16 0 180");
    EXPECT_EQ(pies[1].str(), "pie 2 2 16 16 180 180");
    EXPECT_TRUE(painter.only("fillRect").empty()) << "no straight parts";
    painter.clear();
    fl_draw_box(_FL_ROUND_UP_BOX, 0, 0, 1, 30, FL_GRAY);
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(BoxTest, RoundedBoxRadiusTable)
{
    fl_define_FL_RFLAT_BOX();
    struct Case {
        int w, h, first_x;
    } cases[] = {
        {100, 25, 10}, // rs 10
        {13, 13, 4},   // rs 5 becomes 4
        {18, 100, 8},  // rs 7 becomes 8
        {200, 200, 15} // rs capped at 15
    };
    for (const Case& c : cases) {
        painter.clear();
        fl_draw_box(_FL_RFLAT_BOX, 0, 0, c.w, c.h, FL_GRAY);
        const PaintCall& loop = painter.calls.back();
        EXPECT_EQ(loop.args[4], c.first_x) << c.w << "x" << c.h;
    }
    painter.clear();
    fl_draw_box(_FL_RFLAT_BOX, 0, 0, 2, 2, FL_GRAY);
    EXPECT_EQ(painter.calls.back().str(), "primitive 2 5 0 0 0 0 0 1 1 1 1 0 0 0") << "corners collapse to 4 points";
}

TEST_F(BoxTest, ShadowLiesBelowRight)
{
    fl_define_FL_RSHADOW_BOX();
    fl_draw_box(_FL_RSHADOW_BOX, 0, 0, 40, 40, FL_GRAY);
    const PaintCall& shadow = painter.calls[0];
    double minx = 1e9;
    for (size_t i = 4; i < shadow.args.size(); i += 2)
        minx = std::min(minx, shadow.args[i]);
    EXPECT_EQ(minx, 3);
}

TEST(ShortcutLabelTest, Labels)
{
    EXPECT_STREQ(fl_shortcut_label(FL_CTRL | FL_SHIFT | 's'), "Ctrl+Shift+S");
    EXPECT_STREQ(fl_shortcut_label(FL_ALT | (FL_F + 12)), "Alt+F12");
    EXPECT_STREQ(fl_shortcut_label(FL_F), "F0");
    EXPECT_STREQ(fl_shortcut_label(FL_CTRL | FL_Page_Up), "Ctrl+PageUp");
    EXPECT_STREQ(fl_shortcut_label(0xffb5), "KP_5");
    EXPECT_STREQ(fl_shortcut_label(0), "");
    EXPECT_STREQ(fl_shortcut_label(FL_CTRL | 0x0444), "Ctrl+\xd0\xa4") << "Cyrillic keys are upper-cased";
    const char* eom = nullptr;
    const char* del = fl_shortcut_label(FL_Delete, &eom);
    EXPECT_STREQ(del, "Delete");
    EXPECT_EQ(eom, del);
    fl_shortcut_label(FL_CTRL | 'a', &eom);
    EXPECT_STREQ(eom, "A");
    const char* old = fl_local_ctrl;
    fl_local_ctrl = "Strg\\";
    EXPECT_STREQ(fl_shortcut_label(FL_CTRL | 'x'), "StrgX");
    fl_local_ctrl = old;
}

TEST(ShortcutLabelTest, OldNotation)
{
    EXPECT_EQ(fl_old_shortcut("#^x"), unsigned(FL_ALT | FL_CTRL | 'x'));
    EXPECT_EQ(fl_old_shortcut("+0xff0d"), unsigned(FL_SHIFT | 0xff0d));
    EXPECT_EQ(fl_old_shortcut("!"), 0x21u);
    EXPECT_EQ(fl_old_shortcut(""), 0u);
    EXPECT_EQ(fl_old_shortcut(nullptr), 0u);
}

class ShortcutTest : public ToolkitTest {};

TEST_F(ShortcutTest, TestShortcut)
{
    char ctrlA[] = "\x01";
    Fl::e_text = ctrlA;
    Fl::e_length = 1;
    Fl::e_keysym = 'a';
    Fl::e_state = FL_CTRL | FL_SHIFT;
    EXPECT_EQ(Fl::test_shortcut(FL_CTRL | 'A'), 1);
    Fl::e_state = FL_CTRL;
    EXPECT_EQ(Fl::test_shortcut(FL_CTRL | 'A'), 0) << "an upper-case key needs Shift";
    EXPECT_EQ(Fl::test_shortcut(FL_CTRL | 'a'), 1);
    Fl::e_state = FL_CTRL | FL_ALT;
    EXPECT_EQ(Fl::test_shortcut(FL_CTRL | 'a'), 0) << "Alt must match exactly";
    EXPECT_EQ(Fl::test_shortcut(0), 0);
}

TEST_F(ShortcutTest, LabelShortcuts)
{
    EXPECT_EQ(Fl_Widget::label_shortcut("Save && &Quit"), unsigned('Q'));
    EXPECT_EQ(Fl_Widget::label_shortcut("A&"), 0u);
    EXPECT_EQ(Fl_Widget::label_shortcut("&\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb"), 0x0424u);
    char q[] = "Q";
    Fl::e_text = q;
    Fl::e_length = 1;
    Fl::e_state = 0;
    EXPECT_EQ(Fl_Widget::test_shortcut("Save && &Quit", false), 1);
    EXPECT_EQ(Fl_Widget::test_shortcut("Save && &Quit", true), 0) << "Alt required but not held";
    Fl::e_state = FL_ALT;
    EXPECT_EQ(Fl_Widget::test_shortcut("Save && &Quit", true), 1);
}

class SymbolTableTest : public ToolkitTest {};

// Filling the table is for good, so it happens in a fresh process of its own, where
// only the built-in symbols are in the table before it.
TEST_F(SymbolTableTest, BuiltInTableLeavesRoomForSixtyEight)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static char names[80][8];
            int added = 0;
            for (int i = 0; i < 80; i++) {
                snprintf(names[i], sizeof names[i], "x%d", i);
                added += fl_add_symbol(names[i], spy, 1);
            }
            fprintf(stderr, "added %d\n", added);
            exit(added == 68 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "added 68");
}

} // namespace
