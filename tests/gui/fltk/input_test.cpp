// Text inputs: layout of lines, words, undo, paste, keys, mouse and drawing.
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Window.H>
#include <string.h>

#include <string>

#include "gui_widget_services.h"
#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class InputTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Fl::e_text = textBuf;
        textBuf[0] = 0;
        Fl::e_length = 0;
        Fl::e_clicks = 0;
        Fl::e_is_click = 0;
    }
    void TearDown() override
    {
        gui::resetWidgetServices();
        Fl::scheme("none");
        Fl::e_state = 0;
        Fl::e_length = 0;
        textBuf[0] = 0;
    }
    std::string line(Fl_Input_& in, const char* from)
    {
        char buf[1024];
        in.expand(from, buf);
        return buf;
    }
    int key(Fl_Widget& w, int k, int state = 0)
    {
        Fl::e_keysym = k;
        Fl::e_state = state;
        Fl::e_length = 0;
        textBuf[0] = 0;
        int r = w.handle(FL_KEYBOARD);
        Fl::e_state = 0;
        return r;
    }
    int type(Fl_Widget& w, const char* text)
    {
        strcpy(textBuf, text);
        Fl::e_length = (int)strlen(text);
        int r = w.handle(FL_KEYBOARD);
        Fl::e_length = 0;
        textBuf[0] = 0;
        return r;
    }
    int click(Fl_Widget& w, int x, int y, int button = FL_LEFT_MOUSE, int clicks = 0)
    {
        Fl::e_x = x;
        Fl::e_y = y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_clicks = clicks;
        Fl::e_is_click = 1;
        Fl::pushed_ = &w;
        w.handle(FL_PUSH);
        int r = w.handle(FL_RELEASE);
        Fl::pushed_ = nullptr;
        return r;
    }
    static void paint(Fl_Widget& w)
    {
        w.clear_damage(FL_DAMAGE_ALL);
        w.draw();
    }
    char textBuf[64];
};

TEST_F(InputTest, ConstructorDefaults)
{
    Fl_Input in(0, 0, 100, 20);
    EXPECT_EQ(in.box(), _FL_VELT_BORDER_BOX);
    EXPECT_EQ(in.maximum_size(), 32767);
    EXPECT_EQ(in.tab_nav(), 1);
    EXPECT_EQ(in.color(), FL_BACKGROUND2_COLOR);
    EXPECT_EQ(in.align(), FL_ALIGN_LEFT);
    EXPECT_EQ(in.edgeColor(), FL_NO_COLOR);
    Fl_Int_Input i(0, 0, 10, 10);
    Fl_Output o(0, 0, 10, 10);
    EXPECT_EQ(i.type(), FL_INT_INPUT);
    EXPECT_EQ(o.type(), FL_NORMAL_OUTPUT);
    EXPECT_TRUE(o.readonly());
}

TEST_F(InputTest, SecretInputShowsBulletsAndKeepsNothing)
{
    Fl_Window win(0, 0, 300, 100);
    Fl_Secret_Input* in = new Fl_Secret_Input(10, 10, 200, 24);
    win.end();
    in->value("p\xd0\xb0ss");
    EXPECT_EQ(line(*in, in->value()), "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2");
    in->position(0, in->size());
    EXPECT_TRUE(in->copyingText().IsEmpty());
    in->position(1);
    Fl::focus(in);
    click(*in, 20, 20, FL_LEFT_MOUSE, 1);
    EXPECT_EQ(in->position() == 0 ? in->mark() : in->position(), in->size()) << "a double click selects everything";
    in->position(in->size());
    type(*in, "x");
    key(*in, FL_BackSpace);
    EXPECT_FALSE(in->canUndo()) << "no password text stays in the undo buffer";
    EXPECT_EQ(key(*in, 'z', FL_CTRL), 0);
    EXPECT_STREQ(in->value(), "p\xd0\xb0ss");
}

TEST_F(InputTest, WordsIncludeCyrillicLettersHyphensAndDigits)
{
    Fl_Window win(0, 0, 300, 100);
    Fl_Input* in = new Fl_Input(10, 10, 200, 24);
    win.end();
    in->value("\xd0\xbf\xd1\x80\xd0\xb8-\xd0\x81\xd1\x91" "2 a/b c&d");
    in->position(0);
    key(*in, FL_Right, FL_CTRL);
    EXPECT_EQ(in->position(), 12) << "one word up to the space";
    key(*in, FL_Right, FL_CTRL);
    EXPECT_EQ(in->position(), 14) << "a slash ends a word";
    key(*in, FL_Right, FL_CTRL);
    key(*in, FL_Right, FL_CTRL);
    EXPECT_EQ(in->position(), 18) << "so does an ampersand";
}

TEST_F(InputTest, SingleLineLayoutOfControlCharacters)
{
    Fl_Input in(0, 0, 200, 24);
    in.value("a\nb\tc\rd");
    EXPECT_EQ(line(in, in.value()), "ab^Icd");
    Fl_Multiline_Input ml(0, 0, 200, 60);
    ml.value("a\tb\r\nc");
    EXPECT_EQ(line(ml, ml.value()), "a       b");
}

TEST_F(InputTest, PasteIntoNumericInputs)
{
    Fl_Float_Input f(0, 0, 100, 20);
    f.value("7");
    const char* spaced = "  1 234.5  ";
    f.pasteText(spaced, strlen(spaced));
    EXPECT_STREQ(f.value(), "  1 234.5") << "the whole value is replaced by the trimmed text";
    f.pasteText("12a", 3);
    EXPECT_STREQ(f.value(), "  1 234.5");
    f.pasteText("-1.5e+3", 7);
    EXPECT_STREQ(f.value(), "-1.5e+3");
    Fl_Int_Input i(0, 0, 100, 20);
    i.pasteText("0x1F", 4);
    EXPECT_STREQ(i.value(), "0x1F");
    i.pasteText("1.5", 3);
    EXPECT_STREQ(i.value(), "0x1F");
}

TEST_F(InputTest, PasteWithoutLineBreaks)
{
    Fl_Input in(0, 0, 100, 20);
    in.pasteNoLineBreaks_ = true;
    in.pasteText("one\r\ntwo", 8);
    EXPECT_STREQ(in.value(), "onetwo");
    Fl_Output out(0, 0, 100, 20);
    out.handle(FL_PASTE);
    EXPECT_EQ(out.size(), 0);
}

TEST_F(InputTest, PendingPasteIsCancelledWithItsInput)
{
    frameTick = 1000;
    GuiMainLoopProcessTimers();
    Fl_Input* in = new Fl_Input(0, 0, 100, 20);
    Fl::repeat_timeout(0, Fl_Input_::beginPasteTextTimeout, in);
    delete in;
    for (uint32_t t : {1001u, 1002u, 1003u}) {
        frameTick = t;
        GuiMainLoopProcessTimers();
    }
    SUCCEED() << "the timer did not reach the deleted input";
}

TEST_F(InputTest, MultilineScrollBars)
{
    Fl_Multiline_Input in(0, 0, 200, 60);
    std::string tall;
    for (int i = 0; i < 20; i++)
        tall += "line " + std::to_string(i) + "\n";
    in.value(tall.c_str());
    EXPECT_EQ(in.lineCount_, 21);
    EXPECT_EQ(in.vScrollbarWidth_, 0) << "bar size 0: no bars";
    in.scrollbarSize_ = 15;
    in.calcMTextProps(false);
    EXPECT_EQ(in.vScrollbarWidth_, 15);
    EXPECT_EQ(in.hScrollbarHeight_, 0);
    EXPECT_GT(in.vOverflow_, 0);
    in.position(in.size());
    EXPECT_GE(in.topLine_, in.lineCount_ - 1 - in.visibleLines_) << "scrolled to keep the cursor line visible";
    EXPECT_LE(in.topLine_, in.lineCount_ - in.visibleLines_);

    Fl_Multiline_Input wrapped(0, 0, 200, 60);
    wrapped.type(FL_MULTILINE_INPUT_WRAP);
    wrapped.scrollbarSize_ = 40;
    std::string words;
    for (int i = 0; i < 30; i++)
        words += "word ";
    wrapped.value(words.c_str());
    int narrow = wrapped.lineCount_;
    wrapped.scrollbarSize_ = 0;
    wrapped.calcMTextProps(false);
    EXPECT_GT(narrow, wrapped.lineCount_) << "rewrapped at the width left beside the bar";
}

TEST_F(InputTest, LongSingleLineStartsAtTheLeft)
{
    Fl_Window win(0, 0, 300, 100);
    Fl_Input* in = new Fl_Input(10, 10, 60, 24);
    win.end();
    in->value(std::string(200, 'x').c_str());
    Fl::focus(in);
    in->position(in->size());
    paint(*in);
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].args[0], 10 + in->marginLeft() + 1);
}

TEST_F(InputTest, UndoAndTheUndoKeys)
{
    Fl_Input in(0, 0, 100, 20);
    in.value("abc");
    in.position(3);
    type(in, "d");
    EXPECT_TRUE(in.canUndo());
    key(in, 'z', FL_CTRL | FL_SHIFT);
    EXPECT_STREQ(in.value(), "abc");
    key(in, 'z', FL_CTRL);
    EXPECT_STREQ(in.value(), "abcd") << "undo of the undo";
    in.value("x");
    EXPECT_FALSE(in.canUndo()) << "a new value releases the buffer";
}

TEST_F(InputTest, MaximumSizeCountsCharacters)
{
    Fl_Input in(0, 0, 100, 20);
    in.maximum_size(3);
    in.value("");
    in.replace(0, 0, "\xd0\xb0\xd0\xb1\xd0\xb2\xd0\xb3");
    EXPECT_EQ(in.size(), 6);
}

TEST_F(InputTest, NumericTyping)
{
    Fl_Int_Input in(0, 0, 100, 20);
    for (const char* t : {"-", "0", "x", "f", "g", "."})
        type(in, t);
    EXPECT_STREQ(in.value(), "-0");
    in.value("0");
    in.position(1);
    type(in, "x");
    type(in, "F");
    EXPECT_STREQ(in.value(), "0xF");
    Fl_Float_Input f(0, 0, 100, 20);
    for (const char* t : {"1", ".", "5", "e", "-", "3"})
        type(f, t);
    EXPECT_STREQ(f.value(), "1.5e-3");
    Fl_Output ro(0, 0, 100, 20);
    EXPECT_EQ(type(ro, "a"), 1) << "refused quietly";
    EXPECT_EQ(ro.size(), 0);
}

TEST_F(InputTest, CursorStepsOverCrLf)
{
    Fl_Multiline_Input in(0, 0, 200, 60);
    in.value("ab\r\ncd");
    in.position(4);
    key(in, FL_Left);
    EXPECT_EQ(in.position(), 2);
    key(in, FL_Right);
    EXPECT_EQ(in.position(), 4);
    in.position(0);
    key(in, FL_End);
    EXPECT_EQ(in.position(), 3) << "without wrapping the line ends at the LF";
    in.type(FL_MULTILINE_INPUT_WRAP);
    in.position(0);
    key(in, FL_End);
    EXPECT_EQ(in.position(), 2) << "a wrapping input ends its line before the CR";
}

TEST_F(InputTest, TabInAMultilineInputWithoutTabNavigation)
{
    Fl_Multiline_Input in(0, 0, 200, 60);
    in.tab_nav(0);
    in.value("abc");
    in.position(1);
    EXPECT_EQ(key(in, FL_Tab), 0);
    EXPECT_STREQ(in.value(), "abc");
    in.position(0, 3);
    EXPECT_EQ(key(in, FL_Tab), 1);
    EXPECT_EQ(in.position(), 3);
    EXPECT_EQ(in.mark(), 3);
}

TEST_F(InputTest, EnterKeyBindings)
{
    Fl_Multiline_Input ml(0, 0, 200, 60);
    ml.value("ab");
    ml.position(1);
    EXPECT_EQ(key(ml, FL_Enter), 1);
    EXPECT_STREQ(ml.value(), "a\nb");
    Fl_Input in(0, 0, 200, 20);
    EXPECT_EQ(key(in, FL_KP_Enter), 0);
    in.when(FL_WHEN_ENTER_KEY_ALWAYS);
    int calls = 0;
    in.callback([](Fl_Widget*, void* n) { ++*static_cast<int*>(n); }, &calls);
    in.value("xy");
    EXPECT_EQ(key(in, FL_Enter), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(in.position(), 2);
    EXPECT_EQ(in.mark(), 0);
}

class PopupInput : public Fl_Input {
public:
    PopupInput() : Fl_Input(10, 10, 200, 24) {}
    void doPopup(int x, int y) override { popups.push_back({x, y}); }
    std::vector<std::pair<int, int>> popups;
};

struct KeyboardCall {
    Fl_Widget* target;
    int x, y;
};
std::vector<KeyboardCall> keyboards;
bool keyboardOn() { return true; }
void keyboardForm(Fl_Widget* w, int x, int y) { keyboards.push_back({w, x, y}); }

TEST_F(InputTest, MouseReleaseBindings)
{
    Fl_Window win(0, 0, 300, 100);
    PopupInput* in = new PopupInput();
    Fl_Output* out = new Fl_Output(10, 50, 200, 24);
    win.end();
    in->value("text");
    click(*in, 30, 20, FL_MIDDLE_MOUSE);
    EXPECT_STREQ(in->value(), "text") << "a middle click pastes nothing";
    click(*in, 40, 20, FL_RIGHT_MOUSE);
    ASSERT_EQ(in->popups.size(), 1u);
    EXPECT_EQ(in->popups[0], std::make_pair(40, 20));

    keyboards.clear();
    gui::widgetServices().useVirtualKeyboard = keyboardOn;
    gui::widgetServices().virtualKeyboardForm = keyboardForm;
    click(*in, 50, 20);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards[0].x, 30);
    EXPECT_EQ(keyboards[0].y, 30);
    click(*out, 50, 60);
    EXPECT_EQ(keyboards.size(), 1u) << "never for a read-only input";
}

TEST_F(InputTest, FocusFrameOnlyUnderTheSystemTheme)
{
    Fl_Window win(0, 0, 300, 100);
    Fl_Input* in = new Fl_Input(10, 10, 200, 24);
    win.end();
    Fl::focus(in);
    Fl::scheme("velt_theme"); // installs the theme's border boxes for good
    Fl::scheme("plastic");
    paint(*in);
    size_t plain = painter.only("rect").size();
    painter.clear();
    Fl::scheme("velt_theme");
    paint(*in);
    EXPECT_EQ(painter.only("rect").size(), plain + 1);
}

TEST_F(InputTest, DisabledColourWinsWhileInactive)
{
    Fl_Input in(0, 0, 200, 24);
    in.edgeColor(0x11111100);
    in.disabledColor(0x20406000);
    in.deactivate();
    paint(in);
    std::vector<PaintCall> fills = painter.only("fillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].r, 0x20);
    EXPECT_EQ(fills[0].g, 0x40);
}

TEST_F(InputTest, SelectionIsRedrawnWhiteInItsBand)
{
    Fl_Window win(0, 0, 300, 100);
    Fl_Input* in = new Fl_Input(10, 10, 200, 24);
    win.end();
    in->value("hello");
    in->position(1, 3);
    Fl::focus(in);
    paint(*in);
    std::vector<PaintCall> t = painter.only("text");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "hello");
    EXPECT_EQ(t[1].text, "hel") << "up to the selection end";
    EXPECT_EQ(t[1].r, 255);
}

} // namespace
