// Text in a box and widget labels.
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include <string>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class LabelDrawTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const PaintCall& c : painter.only("text"))
            out.push_back(c.text);
        return out;
    }
    static void paint(Fl_Widget& w) { w.draw(); }
};

TEST_F(LabelDrawTest, SymbolsOnlyWhenTheWidgetAsksForThem)
{
    Fl_Box b(FL_NO_BOX, 0, 0, 200, 30, "@-> Next");
    paint(b);
    EXPECT_EQ(texts(), (std::vector<std::string>{"@-> Next"}));
    EXPECT_TRUE(painter.only("primitive").empty());
    painter.clear();
    b.special_symbols(1);
    paint(b);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Next"}));
    EXPECT_FALSE(painter.calls.empty());
    EXPECT_GT(painter.calls.size(), 1u) << "the arrow is drawn beside the word";
}

TEST_F(LabelDrawTest, ExpansionOfControlCharacters)
{
    fl_draw("a\r\nb", 0, 0, 100, 100, FL_ALIGN_LEFT);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b"}));
    painter.clear();
    fl_draw("a\tb", 0, 0, 100, 100, FL_ALIGN_LEFT);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a       b"}));
    painter.clear();
    fl_draw("x\x01y", 0, 0, 100, 100, FL_ALIGN_LEFT);
    EXPECT_EQ(texts(), (std::vector<std::string>{"x^Ay"}));
    painter.clear();
    fl_draw("one\n@two", 0, 0, 100, 100, FL_ALIGN_LEFT);
    EXPECT_EQ(texts(), (std::vector<std::string>{"one", "@two"})) << "plain drawing has no symbols";
}

TEST_F(LabelDrawTest, ShortcutUnderline)
{
    Fl_Box b(FL_NO_BOX, 0, 0, 200, 30, "&File");
    b.set_flags(0x40); // shortcut label
    paint(b);
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "File");
    EXPECT_EQ(t[1].text, "_");
    EXPECT_EQ(t[1].args[0], t[0].args[0]) << "under the F";
    painter.clear();
    b.label("A&&B");
    paint(b);
    EXPECT_EQ(texts(), (std::vector<std::string>{"A&B"}));
    EXPECT_EQ(fl_draw_shortcut, 0);
}

TEST_F(LabelDrawTest, AlignmentAndBaselines)
{
    int H = fl_height(), D = fl_descent();
    fl_draw("ab", 10, 20, 100, 60, FL_ALIGN_TOP | FL_ALIGN_RIGHT);
    fl_draw("ab", 10, 20, 100, 60, FL_ALIGN_BOTTOM);
    fl_draw("ab", 10, 20, 100, 60, FL_ALIGN_CENTER);
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_EQ(t.size(), 3u);
    int width = (int)(fl_width("ab") + 0.5);
    EXPECT_EQ(t[0].args, (std::vector<double>{double(110 - width), double(20 + H - D)}));
    EXPECT_EQ(t[1].args[1], 20 + 60 - D);
    EXPECT_EQ(t[2].args, (std::vector<double>{double(10 + (100 - width) / 2), double(20 + H + (60 - H) / 2 - D)}));
}

TEST_F(LabelDrawTest, WrappingKeepsLongWordsWhole)
{
    int w = (int)ceil(fl_width("aaa bbb"));
    fl_draw("aaa bbb cccccccccc", 0, 0, w, 200, FL_ALIGN_WRAP | FL_ALIGN_LEFT);
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb", "cccccccccc"}));
}

TEST_F(LabelDrawTest, Measure)
{
    int w = 0, h = 0;
    fl_measure(nullptr, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = 0;
    fl_measure("ab\ncd", w, h);
    EXPECT_EQ(h, 2 * fl_height());
    EXPECT_EQ(w, (int)ceil(fl_width("ab")));
    Fl_Label l{nullptr, nullptr, nullptr, 0, FL_NORMAL_SIZE, 0, 0, 0};
    int lw = 5, lh = 5;
    l.measure(lw, lh);
    EXPECT_EQ(lw, 0);
    EXPECT_EQ(lh, 0);
    w = 0;
    fl_measure_with_special_symbols("@-> go", w, h);
    EXPECT_EQ(w, (int)ceil(fl_width("go")) + fl_height()) << "the symbol takes a square";
}

TEST_F(LabelDrawTest, LongLinesGrowTheBuffer)
{
    std::string big(5000, 'x');
    int w = 0, h = 0;
    fl_measure(big.c_str(), w, h);
    EXPECT_EQ(w, (int)ceil(fl_width(big.c_str())));
    fl_draw(big.c_str(), 0, 0, 100, 20, FL_ALIGN_LEFT);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], big);
}

TEST_F(LabelDrawTest, InactiveLabelIsDimmed)
{
    Fl_Box b(FL_NO_BOX, 0, 0, 100, 20, "x");
    b.labelcolor(FL_BLACK);
    b.deactivate();
    paint(b);
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_GT(t[0].r, 0);
}

} // namespace
