// What inputs draw: scrolling to the caret, alignment, bullets of secret
// inputs, control characters, substitute texts, the pick-list error box,
// the bound of the display buffer, and the geometry of input groups.
#include "input_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

class DrawTest : public InputTest {
protected:
    std::vector<PaintCall> texts(Fl_Widget& w)
    {
        painter.clear();
        w.clear_damage(FL_DAMAGE_ALL);
        w.draw();
        return painter.only("text");
    }
    std::vector<PaintCall> carets()
    {
        std::vector<PaintCall> out;
        for (const PaintCall& c : painter.only("fillRect"))
            if (c.args[2] == 2) out.push_back(c);
        return out;
    }
};

TEST_F(DrawTest, ScrollFollowsTheCaretOnlyWithFocus)
{
    Input in("");
    in.resize(10, 10, 80, 24);
    in.value(std::string(60, 'w').c_str(), false);
    texts(in);
    EXPECT_EQ(in.scrollX, 0) << "an unfocused input shows the beginning";
    Fl::focus(&in);
    in.position(in.size);
    texts(in);
    EXPECT_GT(in.scrollX, 0);
    const std::vector<PaintCall> c = carets();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_GE(c[0].args[0], in.x() + in.w() - 12) << "the caret sits at the right edge";
    EXPECT_LE(c[0].args[0] + 2, in.x() + in.w());
}

TEST_F(DrawTest, CentredAndRightAlignedTexts)
{
    Input in("");
    in.resize(0, 0, 200, 24);
    in.value("abc", false);
    in.textAlign = Input::AlignCenter;
    std::vector<PaintCall> t = texts(in);
    ASSERT_FALSE(t.empty());
    EXPECT_GT(t[0].args[0], 60) << "a short text stands in the middle";
    in.textAlign = Input::AlignRight;
    t = texts(in);
    EXPECT_GT(t[0].args[0], 150);
    in.value(std::string(200, 'm').c_str(), false);
    t = texts(in);
    EXPECT_LT(t[0].args[0], 10) << "a text wider than the field falls back to scrolling";
}

TEST_F(DrawTest, SecretBulletsControlCharactersAndSubstitutes)
{
    Input secret("");
    secret.resize(0, 0, 200, 24);
    secret.type(FL_SECRET_INPUT);
    secret.value("abcd", false);
    std::vector<PaintCall> t = texts(secret);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "••••");
    secret.value("", false);
    secret.showHintText = true;
    secret.copy_tooltip("Пароль");
    t = texts(secret);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "Пароль") << "the hint shows in clear";

    Input in("");
    in.resize(0, 0, 200, 24);
    in.value("a\nb\001c", false);
    t = texts(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "ab^Ac");

    Input all("");
    all.resize(0, 0, 200, 24);
    all.backText = "Все";
    t = texts(all);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "Все");
    Fl::focus(&all);
    EXPECT_TRUE(texts(all).empty()) << "with the focus the empty value shows";
    EXPECT_STREQ(all.value(), "") << "drawing never changes the value";
}

TEST_F(DrawTest, TheDisplayBufferNeverOverflows)
{
    Input in("");
    in.resize(0, 0, 200, 24);
    std::string t;
    for (int i = 0; i < 1500; i++)
        t += i % 3 ? "\001" : "ж";
    in.value(t.c_str(), false);
    char buf[1024];
    memset(buf, 0x55, sizeof buf);
    const char* end = in.expand(in.value(), buf);
    EXPECT_LT(end, in.value() + in.size) << "a long line is shown cut";
    EXPECT_LE(strlen(buf), 1020u);
    in.type(FL_SECRET_INPUT);
    end = in.expand(in.value(), buf);
    EXPECT_LE(strlen(buf), 1020u);
    EXPECT_EQ(strlen(buf) % 3, 0u) << "only whole bullets are written";
    texts(in);
}

TEST_F(DrawTest, ErrorStateDrawsTheNotFoundText)
{
    InputGroup g;
    g.resize(0, 0, 200, 24);
    g.value("Петров", true);
    g.input().listNotFoundText = "Пх";
    std::vector<PaintCall> t = texts(g.input());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "Пх");
    bool pink = false;
    for (const PaintCall& c : painter.calls)
        pink = pink || (c.r == 0xff && c.g == 0xc0 && c.b == 0xcb);
    EXPECT_TRUE(pink) << "the error fill";
}

TEST_F(DrawTest, GroupStripsAndInsets)
{
    // Spin buttons on a 24-pixel group without corner radius.
    InputGroup g;
    g.resize(0, 0, 200, 24);
    auto flat = adt::SharedPtr<EditStyle>(new EditStyle(EditStyle::defaultStyleRef()));
    flat->borderRadius = 0;
    g.style(std::move(flat));
    g.uiType(3, 0);
    const EditStyle& s = g.editStyle();
    EXPECT_EQ(g.btn1()->w(), 24);
    EXPECT_EQ(g.btn1()->h(), 12);
    EXPECT_EQ(g.btn2()->w(), 24);
    EXPECT_EQ(g.btn2()->h(), 11);
    EXPECT_EQ(g.dropStrip.x() + g.dropStrip.w(), 200) << "at the right edge";
    EXPECT_EQ(g.input().w(), 200 - 25 - s.marginLeft - s.marginRight);

    // A "..." button and an extra image.
    g.uiType(1, 7);
    EXPECT_TRUE(g.extraStripShown());
    EXPECT_FALSE(g.btn2()->visible());
    EXPECT_EQ(g.extraStrip.x() - (g.dropStrip.x() + g.dropStrip.w()), 2);
    EXPECT_EQ(g.extBtn()->imageId, 7);
    EXPECT_EQ(g.input().w(), 200 - (2 * 24 + 2) - s.marginLeft - s.marginRight);

    // Read-only and inactive groups hide their strips.
    g.readOnly(true);
    EXPECT_FALSE(g.dropStripShown());
    EXPECT_FALSE(g.extraStripShown());
    g.readOnly(false);
    g.deactivate();
    g.handle(FL_DEACTIVATE);
    EXPECT_FALSE(g.dropStripShown());
    g.activate();
    g.handle(FL_ACTIVATE);
    EXPECT_TRUE(g.dropStripShown());

    // An icon of size class 1 moves the text 26 pixels.
    g.uiType(0, 0);
    const int plain = g.input().x();
    g.iconImage = 5;
    g.iconSize = (ImageSize)1;
    g.updateIconWidth();
    g.updateSizes();
    EXPECT_EQ(g.input().x(), plain + 26);
}

TEST_F(DrawTest, AdjustHeightFollowsTheFont)
{
    InputGroup g;
    g.labelsize(10);
    const EditStyle& s = g.editStyle();
    const int t = s.marginTop < 1 ? 2 : s.marginTop, m = s.marginBottom < 1 ? 2 : s.marginBottom;
    g.adjustHeight();
    const int f = g.getFontHeight(), b = Fl::box_dh(g.box());
    EXPECT_EQ(g.h(), f + b <= 15 ? 16 + t + m : f + b + t + m);
    g.labelsize(30);
    g.adjustHeight();
    EXPECT_EQ(g.h(), g.getFontHeight() + b + t + m);
}

} // namespace
