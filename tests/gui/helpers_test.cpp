// Modal stack, caption truncation, widget timers, key tests, safe pointers and temporary bounds.
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include "adt/adt_exception.h"
#include "fltk/toolkit_fixture.h"
#include "gui_helpers.h"
#include "gui_system.h"
#include "gui_widget.h"
#include "gui_window.h"

using namespace velt::test;

namespace {

class HelpersTest : public ToolkitTest {
protected:
    void TearDown() override { gui::modal_window(nullptr); }
};

TEST_F(HelpersTest, ModalStackUnlinksFromTheMiddle)
{
    gui::Window first("", 0), second("", 0), third("", 0);
    first.modality.setModal(&first);
    second.modality.setModal(&second);
    third.modality.setModal(&third);
    EXPECT_EQ(gui::modal_window(), &third);
    adt::Array<gui::Window*> chain;
    third.getModals(chain);
    ASSERT_EQ(chain.count(), 3u);
    EXPECT_EQ(chain[2], &first);

    EXPECT_TRUE(second.modality.clearModal());
    EXPECT_EQ(gui::modal_window(), &third);
    EXPECT_EQ(third.modality.prevModal(), &first);
    EXPECT_EQ(first.modality.nextModal(), &third);
    EXPECT_TRUE(third.modality.clearModal());
    EXPECT_EQ(gui::modal_window(), &first);
    EXPECT_EQ(first.modality.nextModal(), nullptr);
    EXPECT_TRUE(first.modality.clearModal());
    EXPECT_EQ(gui::modal_window(), nullptr);
    EXPECT_FALSE(first.modality.clearModal()) << "a link never set changes nothing";
}

TEST_F(HelpersTest, BrokenModalLinksFailTheirAssertions)
{
    gui::Window a("", 0), b("", 0);
    a.modality.setModal(&a);
    a.modality._nextModal = &b; // topmost yet claims a window above it
    EXPECT_THROW(a.modality.clearModal(), adt::Exception);
    a.modality._nextModal = nullptr;
    gui::modal_window(&b); // not topmost, yet nothing above it
    EXPECT_THROW(a.modality.clearModal(), adt::Exception);
    gui::modal_window(&a);
    EXPECT_TRUE(a.modality.clearModal());
}

TEST_F(HelpersTest, TruncateString)
{
    struct Case {
        const char* in;
        int n;
        const char* out;
    } cases[] = {{"\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0", 2, "\xd1\x81\xd1\x82\xd1\x80..."},
                 {"\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0", 5, "\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0"},
                 {"abc", -1, "..."},
                 {"", -1, ""}};
    for (const Case& c : cases) {
        adt::LongString s(c.in);
        gui::truncateString(s, c.n);
        EXPECT_STREQ(s.c_str(), c.out) << c.in << " " << c.n;
    }
}

TEST_F(HelpersTest, TruncateStringByWidth)
{
    fl_font(0, FL_NORMAL_SIZE);
    adt::LongString src("abcdefgh"), dst;
    gui::truncateStringByWidth(src, dst, (int)fl_width("abc"));
    EXPECT_STREQ(dst.c_str(), "abc") << "three fit: no dots";
    gui::truncateStringByWidth(src, dst, (int)fl_width("abcdef"));
    EXPECT_STREQ(dst.c_str(), "abcd...");
    gui::truncateStringByWidth(src, dst, 1000);
    EXPECT_STREQ(dst.c_str(), "abcdefgh");
    gui::truncateStringByWidth(src, dst, -1);
    EXPECT_STREQ(dst.c_str(), "");
}

class TimerProbe : public Fl_Box {
public:
    TimerProbe() : Fl_Box(0, 0, 10, 10) {}
    int handle(int e) override
    {
        if (e == FL_WIDGET_TIMER) fired++;
        return 0;
    }
    int fired = 0;
};

TEST_F(HelpersTest, WidgetTimersArriveAsAnEvent)
{
    frameTick = 1000;
    GuiMainLoopProcessTimers();
    TimerProbe a, b;
    gui::add_timeout(&a, 0.1);
    gui::add_timeout(&b, 0.1);
    gui::remove_timeout(&b);
    gui::remove_timeout(nullptr);
    for (uint32_t tick : {1001u, 1200u}) {
        frameTick = tick;
        GuiMainLoopProcessTimers();
    }
    EXPECT_EQ(a.fired, 1);
    EXPECT_EQ(b.fired, 0);
}

TEST_F(HelpersTest, WidgetTimerDiesWithItsWidget)
{
    frameTick = 1000;
    GuiMainLoopProcessTimers();
    auto* probe = new TimerProbe;
    gui::add_timeout(probe, 0.1);
    delete probe;
    for (uint32_t tick : {1001u, 1200u}) {
        frameTick = tick;
        GuiMainLoopProcessTimers(); // would deliver the event to the dead widget
    }
}

TEST_F(HelpersTest, ModifierTests)
{
    Fl::e_state = FL_CTRL | FL_NUM_LOCK;
    EXPECT_TRUE(gui::is_modifier_key(false, false, true)) << "other modifiers are ignored";
    EXPECT_FALSE(gui::is_modifier_key(false, true, true));
    EXPECT_TRUE(gui::is_numlock_key());
    EXPECT_TRUE(gui::mod_key_state(FL_CTRL, FL_ALT | FL_SHIFT));
    EXPECT_FALSE(gui::mod_key_state(FL_CTRL, FL_NUM_LOCK));
    EXPECT_TRUE(gui::mod_key_state(FL_CTRL, FL_CTRL)) << "a required bit is never forbidden";
    for (int k : {0xFFE1, 0xFFE5, 0xFFE7, 0xFFEA}) {
        Fl::e_keysym = k;
        EXPECT_TRUE(gui::is_state_key_event()) << k;
    }
    Fl::e_keysym = 0xFFE6;
    EXPECT_FALSE(gui::is_state_key_event());
    Fl::e_state = 0;
}

TEST_F(HelpersTest, SafeWidgetPointerClearsOnDelete)
{
    gui::SafeWidgetPtr p;
    Fl_Box* b = new Fl_Box(0, 0, 10, 10);
    p = b;
    EXPECT_EQ(p.value(), b);
    delete b;
    EXPECT_EQ(p.value(), nullptr);
}

TEST_F(HelpersTest, TempBoundsKeepTheParentOutOfIt)
{
    Fl_Group g(0, 0, 100, 100);
    Fl_Box* b = new Fl_Box(10, 10, 20, 20);
    g.end();
    g.layout();
    b->layout();
    {
        Fl_TempBounds t(*b);
        t.resize(0, 0, 50, 50);
        EXPECT_EQ(b->w(), 50);
        EXPECT_EQ(g.layout_flags() & 0x80, 0) << "the parent was not told";
        EXPECT_EQ(b->parent(), &g);
    }
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(b->w(), 20);
}

class Ranked : public gui::Alignable {
public:
    ~Ranked() override { delete r; }
    void widgetAlign(unsigned) override {}
    void widgetAnchors(unsigned) override {}
    const gui::Ranking* ranking() const override { return r; }
    gui::Ranking* ranking(gui::Ranking* n) override
    {
        delete r;
        r = n;
        return r;
    }
    gui::Ranking* r = nullptr;
};

TEST_F(HelpersTest, DefaultRanking)
{
    Ranked w;
    gui::Ranking* r = w.rank();
    EXPECT_EQ(w.r, r);
    EXPECT_EQ(r->column, -1);
    EXPECT_EQ(r->row, -1);
    EXPECT_EQ(r->colSpan, 0);
    EXPECT_EQ(r->hAlign, 6);
    EXPECT_EQ(r->vAlign, 6);
}

// The window operations of the cursor, seen through the tooltip distance that
// the driver sets on every cursor change (28 for the I-beam, 30 otherwise).
class TopWindow : public Fl_Window {
public:
    TopWindow() : Fl_Window(0, 0, 200, 200) {}
    void cursor(Fl_Cursor c) override
    {
        asked.push_back(c);
        Fl_Window::cursor(c);
    }
    using Fl_Window::cursor;
    std::vector<int> asked;
};

TEST_F(HelpersTest, CursorGoesToTheOutermostWindow)
{
    TopWindow top;
    Fl_Window* sub = new Fl_Window(10, 10, 50, 50);
    sub->end();
    top.end();
    Fl_X::cursor_hint_shift = 0;
    top.cursor(FL_CURSOR_INSERT);
    EXPECT_EQ(Fl_X::cursor_hint_shift, 0) << "not shown: nothing changes";
    top.default_cursor(FL_CURSOR_INSERT);
    EXPECT_EQ(top.default_cursor_value(), FL_CURSOR_INSERT) << "the default is still recorded";
    top.show();
    sub->cursor(FL_CURSOR_DEFAULT);
    EXPECT_EQ(top.asked.back(), FL_CURSOR_DEFAULT) << "the top-level window's override saw it";
    EXPECT_EQ(Fl_X::cursor_hint_shift, 28) << "the default cursor is the I-beam";
    top.cursor(nullptr, 0, 0);
    EXPECT_EQ(top.asked.back(), FL_CURSOR_DEFAULT) << "a refused image falls back to the default";
    top.hide();
}

TEST_F(HelpersTest, DisplayDeviceIsMadeOnce)
{
    Fl_Display_Device* d = Fl_Display_Device::display_device();
    EXPECT_EQ(Fl_Display_Device::display_device(), d);
    EXPECT_EQ(Fl_Surface_Device::default_surface(), d);
    EXPECT_STREQ(d->class_name(), "Fl_Display_Device");
    EXPECT_STREQ(d->driver()->class_name(), "Fl_SDL_Graphics_Driver");
    int del = 7;
    Fl::e_length = 0;
    EXPECT_EQ(Fl::compose(del), 0);
    EXPECT_EQ(del, 0);
    Fl::e_length = 2;
    del = 7;
    EXPECT_EQ(Fl::compose(del), 2);
    EXPECT_EQ(del, 0);
    Fl::e_length = 0;
    Fl::compose_state = 3;
    Fl::compose_reset();
    EXPECT_EQ(Fl::compose_state, 0);
}

TEST_F(HelpersTest, LineStyleKeepsOnlyTheWidth)
{
    fl_line_style(0, -3, nullptr);
    EXPECT_EQ(fl_line_width_, 3);
    fl_line_style(FL_DASH, 0, nullptr);
    EXPECT_EQ(fl_line_width_, 1);
}

} // namespace
