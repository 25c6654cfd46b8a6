// The markup renderer: runs from tags and attributes, normalisation, rows
// with and without wrapping, drawing, and a sheet to look at.
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <gtest/gtest.h>
#include <math.h>

#include "../fonts/registry_fixture.h"
#include "gui_html_render.h"
#include "gui_widget_services.h"
#include "sheet_painter.h"
#include "support/RecordingPainter.h"

using namespace velt::test;

namespace {

class HtmlTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        Fl_Display_Device::display_device();
    }
    // Parses without layout, then lays out for a box.
    gui::SimpleHTMLRender& render(const char* text, int w = 400, int h = 200, unsigned align = 21)
    {
        r.clear();
        r.str = text;
        r.parse(true);
        int mw = w, mh = h;
        r.measure(mw, mh, align);
        return r;
    }
    std::vector<std::string> runTexts() const
    {
        std::vector<std::string> out;
        for (auto* i : r.items)
            out.push_back(std::string(i->text.c_str(), (size_t)i->text.Length()));
        return out;
    }
    int fontHeight(int style = 0)
    {
        gui::set_font(gui::get_font("system", FL_NORMAL_SIZE, (uint8_t)style));
        return fl_height();
    }
    gui::SimpleHTMLRender r;
};

TEST_F(HtmlTest, PlainTextAndBreaks)
{
    EXPECT_FALSE(gui::ensureHtml("a > b"));
    EXPECT_TRUE(gui::ensureHtml("x < y and z > w"));
    EXPECT_FALSE(gui::ensureHtml("a > b <"));

    render("Привет, мир");
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"Привет, мир"}));
    EXPECT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.measuredHeight, (int)ceil(fontHeight() * 1.1));
    EXPECT_EQ(r.measuredWidth, (int)fl_width("Привет, мир"));

    render("a\nb");
    EXPECT_TRUE(r.hasBreaks);
    EXPECT_EQ(r.rowCount, 2);
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"a ", "b"}));
    EXPECT_EQ(r.measuredHeight, (int)ceil(2 * fontHeight() * 1.1));

    render("a > b");
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"a > b"})) << "merged back";
    render("visible <b never closed");
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"visible "}));
    render("ctl\x01\x02 x\xff y    z");
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"ctl x y z"}));
}

TEST_F(HtmlTest, StylesFontsAndColours)
{
    render("<b>word</b> other");
    ASSERT_EQ(r.items.count(), 2u);
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"word", " other"}));
    EXPECT_EQ(r.items[0]->font.style, 1);
    EXPECT_EQ(r.items[1]->font.style, 0);

    render("<i><u>x</u></i><sub>y</sub>");
    EXPECT_EQ(r.items[0]->font.style, 2 | 4);
    EXPECT_EQ(r.items[1]->font.style, 0x10);

    render("<font color=\"#FF0000\">red</font><font color=red>black</font>");
    EXPECT_EQ(r.items[0]->colour, 0xFF000000u) << "read from the lower-cased text";
    EXPECT_EQ(r.items[1]->colour, 0u) << "an unquoted name runs on";
    render("<font color=#00ff00 size=3>x</font><font size=\"20\" face='Lato' bgcolor=\"clNavy\">y</font>");
    EXPECT_EQ(r.items[0]->colour, 0x00FF0000u);
    EXPECT_EQ(r.items[0]->font.size, 12);
    EXPECT_EQ(r.items[1]->font.size, 20);
    EXPECT_STREQ(r.items[1]->font.name, "lato");
    EXPECT_EQ(r.items[1]->bgColour, 0x00008000u);
    // The innermost tag that has an attribute gives it.
    render("<font size=5 color=\"#0000ff\"><font size=1>in</font>out</font>");
    EXPECT_EQ(r.items[0]->font.size, 8);
    EXPECT_EQ(r.items[0]->colour, 0x0000FF00u);
    EXPECT_EQ(r.items[1]->font.size, 16);

    EXPECT_EQ(gui::SimpleHTMLRender::hexVal("1f"), 31);
    EXPECT_EQ(gui::SimpleHTMLRender::hexVal("1"), 0);
    EXPECT_EQ(gui::SimpleHTMLRender::hex2Color("12345"), 0u);
    EXPECT_EQ(gui::SimpleHTMLRender::text2Color("CLPURPLE"), 0x9370D800u);
    EXPECT_EQ(gui::SimpleHTMLRender::text2Color("nothing"), 0u);
}

TEST_F(HtmlTest, Images)
{
    render("a<img src=\"1001\">b");
    ASSERT_EQ(r.items.count(), 3u);
    EXPECT_TRUE(r.items[1]->isImage());
    EXPECT_EQ(r.items[1]->imageId, 1001);
    EXPECT_EQ(r.items[1]->w(), 16);
    render("<img src='img1001'>");
    EXPECT_EQ(r.items[0]->imageId, 1) << "four characters skipped";
    render("x<img src=5");
    EXPECT_EQ(r.items.back()->imageId, 5) << "a tag without its end";

    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    render("a<img src=\"1001\">b");
    r.draw(10, 20, 400, 200, 21, false);
    auto images = rec.only("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[0], 10 + r.items[0]->w());
}

TEST_F(HtmlTest, RowsWithAndWithoutWrapping)
{
    int word = (int)fl_width("Кузнечик");
    render("Кузнечик сидел в траве", word + 5, 200, 21 | 0x80);
    EXPECT_GE(r.rowCount, 3);
    EXPECT_EQ(runTexts()[0], "Кузнечик");
    EXPECT_EQ(r.items[1]->row, 1);

    // A word wider than the box is cut at its edge; what follows starts below.
    render("Длиннющеесловобезпробелов <b>x</b>", 40, 200, 21 | 0x80);
    EXPECT_GT(r.items[0]->textLength, 0);
    EXPECT_LT(r.items[0]->textLength, r.items[0]->text.Length());
    EXPECT_EQ(r.items[1]->row, 1);

    // Without wrapping the runs after the first that overflows show nothing.
    render("Длиннющеесловобезпробелов <b>x</b>", 40, 200, 21);
    EXPECT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.items[1]->textLength, 0);

    // Laying out again for another box keeps the spaces where lines broke.
    const char* text = "Длинный текст, который переносится по словам в узкой рамке, <b>жирный</b> хвост";
    render(text, 120, 200, 21 | 0x80);
    int rows = r.rowCount;
    int mw = 2000, mh = 200;
    r.measure(mw, mh, 21 | 0x80);
    EXPECT_LT(r.rowCount, rows);
    EXPECT_EQ(runTexts(), (std::vector<std::string>{"Длинный текст, который переносится по словам в узкой рамке, ",
                                                    "жирный", " хвост"}));

    // Whatever the box and the markup, layout ends.
    for (int w : {0, 1, 3, 10})
        for (const char* t : {"a b c", "<b>x</b><i>y</i> z", "<img src=1><img src=2>", "\n\n\n", "W W W W"}) {
            render(t, w, 100, 21 | 0x80);
            EXPECT_LT(r.rowCount, 64) << t;
        }
}

TEST_F(HtmlTest, Drawing)
{
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    render("<font bgcolor=\"#00ff00\">x</font>");
    r.draw(-1, 0, 100, 100, 21, false);
    EXPECT_TRUE(rec.calls.empty());
    r.draw(0, 0, 100, 100, 21, false);
    auto fills = rec.only("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].g, 255);
    ASSERT_EQ(rec.only("text").size(), 1u);

    rec.clear();
    render("a\nb\nc");
    r.draw(0, 0, 100, 2 * r.rowHeight + 1, 21, false);
    EXPECT_EQ(rec.only("text").size(), 2u) << "a row that does not fit is not drawn";

    rec.clear();
    render("<font color=\"#0000ff\">x</font>y");
    r.setFont(0, FL_NORMAL_SIZE, 0xFF000000);
    r.draw(0, 0, 100, 100, 21, true);
    auto t = rec.only("text");
    ASSERT_EQ(t.size(), 2u);
    uint8_t cr, cg, cb;
    Fl::get_color(fl_inactive(0x0000FF00), cr, cg, cb);
    EXPECT_EQ(std::vector<int>({t[0].r, t[0].g, t[0].b}), std::vector<int>({cr, cg, cb})) << "its own, greyed";
    Fl::get_color(fl_inactive(0xFF000000), cr, cg, cb);
    EXPECT_EQ(std::vector<int>({t[1].r, t[1].g, t[1].b}), std::vector<int>({cr, cg, cb})) << "the renderer's, greyed";
}

TEST_F(HtmlTest, WidgetsGetMarkupOnceFontsStart)
{
    int w = 300, h = 0;
    gui::widgetServices().measureHtml("<b>Жирный</b> текст", 0, FL_NORMAL_SIZE, FL_BLACK, w, h, 21);
    EXPECT_GT(w, 40);
    EXPECT_EQ(h, (int)ceil(fontHeight() * 1.1));
    RecordingPainter rec;
    paint::PainterScope scope(&rec);
    gui::widgetServices().drawHtml("<b>Жирный</b> текст", 0, FL_NORMAL_SIZE, FL_BLACK, 0, 0, 300, 40, 21);
    EXPECT_EQ(rec.only("text").size(), 2u);
    gui::widgetServices().drawImage(1001, gui::IMAGE_16, 0, 0, false, nullptr);
    EXPECT_EQ(rec.only("image").size(), 1u);
}

TEST_F(HtmlTest, Sheet)
{
    SheetPainter sheet(420, 260);
    paint::PainterScope scope(&sheet);
    const char* samples[] = {
        "Обычный, <b>жирный</b>, <i>курсив</i>, <u>подчёркнутый</u> и <b><i>всё сразу</i></b>",
        "<font color=\"#c01c28\">Красный</font>, <font color=\"#1a5fb4\" size=5>синий крупнее</font>, "
        "<font face=\"lato\" bgcolor=\"#f6d32d\">Lato на жёлтом</font>",
        "Иконки <img src=\"1001\"> и <img src=\"2102\"> в строке, затем перенос\nвторая строка",
        "Длинный текст, который переносится по словам в узкой рамке, пока не кончится место",
    };
    int y = 6;
    for (int i = 0; i < 4; i++) {
        r.clear();
        r.str = samples[i];
        r.parse(true);
        int w = i == 3 ? 200 : 410, h = 200;
        r.measure(w, h, 21 | (i == 3 ? 0x80 : 0));
        r.draw(5, y, i == 3 ? 200 : 410, r.measuredHeight, 21 | (i == 3 ? 0x80 : 0), false);
        y += r.measuredHeight + 8;
    }
    r.clear();
    r.str = "Неактивная <b>подсказка</b>";
    r.parse(true);
    r.draw(5, y, 410, 30, 21, true);
    EXPECT_GT(sheet.px.inked(), 1000);
    saveSheet(sheet.px, "html");
}

} // namespace
