// Event routing, focus and the watched widget pointers.
#include <FL/Fl_Tooltip.H>

#include "toolkit_fixture.h"

using namespace velt::test;

namespace {

class DispatchTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        while (Fl_Window* w = Fl::first_window())
            w->hide();
    }
};

TEST_F(DispatchTest, KeyForAFocusWidgetUnderAnInactiveParentBecomesAShortcut)
{
    Fl_Window win(0, 0, 200, 200);
    Fl_Group panel(0, 0, 100, 100);
    Probe* edit = new Probe(0, 0, 10, 10);
    panel.end();
    Probe* other = new Probe(150, 150, 10, 10);
    win.end();
    win.show();
    Fl::focus(edit);
    panel.deactivate();
    Fl::focus_ = edit; // deactivate threw the focus out; put it back
    edit->events.clear();
    other->accept = {FL_SHORTCUT};
    EXPECT_EQ(Fl::handle(FL_KEYBOARD, &win), 1);
    EXPECT_EQ(edit->count(FL_KEYBOARD), 0);
    EXPECT_EQ(other->count(FL_SHORTCUT), 1);
}

TEST_F(DispatchTest, KeyboardOnlyWidgetKeepsKeysFromItsParents)
{
    struct Taker : Fl_Group {
        using Fl_Group::Fl_Group;
        int handle(int e) override
        {
            if (e == FL_KEYBOARD) keys++;
            return Fl_Group::handle(e);
        }
        int keys = 0;
    };
    Fl_Window win(0, 0, 200, 200);
    Taker* g = new Taker(0, 0, 100, 100);
    Probe* edit = new Probe(0, 0, 10, 10);
    g->end();
    win.end();
    win.show();
    Fl::focus(edit);
    edit->keyboard_only(true);
    Fl::e_keysym = 'q';
    Fl::handle(FL_KEYBOARD, &win);
    EXPECT_EQ(edit->count(FL_KEYBOARD), 1);
    EXPECT_EQ(g->keys, 0);
}

TEST_F(DispatchTest, ShortcutStartsAtTheNearestActiveAncestor)
{
    struct Counting : Fl_Group {
        using Fl_Group::Fl_Group;
        int handle(int e) override
        {
            if (e == FL_SHORTCUT) shortcuts++;
            return 0;
        }
        int shortcuts = 0;
    };
    Fl_Window win(0, 0, 200, 200);
    Counting* outer = new Counting(0, 0, 200, 200);
    Fl_Group* panel = new Fl_Group(0, 0, 100, 100);
    Probe* button = new Probe(0, 0, 10, 10);
    panel->end();
    outer->end();
    win.end();
    win.show();
    panel->deactivate();
    Fl::belowmouse_ = button;
    Fl::e_keysym = 'x';
    EXPECT_EQ(Fl::handle(FL_SHORTCUT, &win), 0);
    EXPECT_EQ(button->count(FL_SHORTCUT), 0) << "an inactive panel's child is never asked";
    EXPECT_EQ(outer->shortcuts, 2) << "as the start widget, then again through the window";
}

TEST_F(DispatchTest, EscapeRunsTheWindowCallback)
{
    Fl_Window win(0, 0, 100, 100);
    win.end();
    win.show();
    static int called;
    called = 0;
    win.callback([](Fl_Widget*, void*) { called++; });
    Fl::e_keysym = FL_Escape;
    EXPECT_EQ(Fl::handle(FL_SHORTCUT, &win), 1);
    EXPECT_EQ(called, 1);
}

TEST_F(DispatchTest, UnhandledLetterIsRetriedWithSwappedCase)
{
    static std::vector<std::string> seen;
    seen.clear();
    Fl_Event_Handler recordShortcuts = [](int e) {
        if (e == FL_SHORTCUT) seen.push_back(Fl::event_text());
        return 0;
    };
    Fl::add_handler(recordShortcuts);
    Fl_Window win(0, 0, 100, 100);
    win.end();
    win.show();
    static char text[] = "K";
    char* const previousText = Fl::e_text;
    Fl::e_text = text;
    Fl::e_length = 1;
    Fl::e_keysym = 'k';
    EXPECT_EQ(Fl::handle(FL_KEYBOARD, &win), 0);
    Fl::remove_handler(recordShortcuts);
    Fl::e_text = previousText;
    Fl::e_length = 0;
    EXPECT_EQ(seen, (std::vector<std::string>{"K", "k"}));
}

TEST_F(DispatchTest, PushTellsTheHolderOfAnOldPushFirst)
{
    struct Popup : Probe {
        using Probe::Probe;
        void handle_outside(int e) override { outside.push_back(e); }
        std::vector<int> outside;
    };
    Fl_Window win(0, 0, 100, 100);
    Popup* popup = new Popup(0, 0, 10, 10);
    win.end();
    win.show();
    Fl::pushed(popup);
    Fl::e_x = Fl::e_y = 50;
    Fl::handle(FL_PUSH, &win);
    EXPECT_EQ(popup->outside, (std::vector<int>{FL_PUSH}));
    EXPECT_EQ(Fl::pushed(), &win);
}

TEST_F(DispatchTest, DeliveryRestoresEventState)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Window* inner = new Fl_Window(20, 30, 50, 50);
    Probe* p = new Probe(0, 0, 50, 50);
    inner->end();
    win.end();
    win.show();
    struct Seen {
        int x, y;
    };
    Fl::e_x = 25;
    Fl::e_y = 35;
    Fl::e_number = 77;
    Fl::focus(p);
    p->accept = {FL_KEYUP};
    Fl::handle(FL_KEYUP, &win);
    EXPECT_EQ(Fl::e_x, 25);
    EXPECT_EQ(Fl::e_y, 35);
    EXPECT_EQ(p->count(FL_KEYUP), 1);
}

TEST_F(DispatchTest, TrackerSeesDeletionAndReleaseKeepsOthers)
{
    Probe* a = new Probe(0, 0, 1, 1);
    Fl_Widget* w1 = a;
    Fl_Widget* w2 = a;
    Fl::watch_widget_pointer(w1);
    Fl::watch_widget_pointer(w1);
    Fl::watch_widget_pointer(w2);
    Fl::release_widget_pointer(w1);
    delete a;
    EXPECT_EQ(w1, a) << "released pointers are left alone";
    EXPECT_EQ(w2, nullptr);
    Fl::release_widget_pointer(w2);
}

TEST_F(DispatchTest, FocusSendsUnfocusUpTheChain)
{
    Fl_Window win(0, 0, 100, 100);
    Fl_Group* g = new Fl_Group(0, 0, 50, 50);
    Probe* a = new Probe(0, 0, 10, 10);
    g->end();
    Probe* b = new Probe(60, 60, 10, 10);
    win.end();
    Fl::focus(a);
    Fl::focus(b);
    EXPECT_EQ(a->count(FL_UNFOCUS), 1);
    EXPECT_EQ(g->savedFocus(), a) << "the group remembers the child that had the focus";
    b->clear_visible_focus();
    Fl::focus(a);
    EXPECT_EQ(Fl::focus(), a);
    Fl::focus(b);
    EXPECT_EQ(Fl::focus(), a) << "a widget without visible focus is refused";
}

TEST_F(DispatchTest, OptionsAndVersion)
{
    EXPECT_FALSE(Fl::option(Fl::OPTION_ARROW_FOCUS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_VISIBLE_FOCUS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_FNFC_USES_GTK));
    EXPECT_FALSE(Fl::option((Fl::Fl_Option)7));
    Fl::option((Fl::Fl_Option)7, true);
    EXPECT_FALSE(Fl::option((Fl::Fl_Option)7));
    EXPECT_EQ(Fl::api_version(), 10304);
    EXPECT_EQ(Fl::abi_version(), 10300);
}

TEST_F(DispatchTest, DeferredDeletionRunsOnWait)
{
    Fl_Window* win = new Fl_Window(0, 0, 100, 100);
    win->end();
    win->show();
    Fl_Widget_Tracker t(win);
    Fl::delete_widget(win);
    Fl::delete_widget(win);
    EXPECT_FALSE(win->shown());
    EXPECT_TRUE(t.exists());
    EXPECT_EQ(Fl::wait(), 0);
    EXPECT_TRUE(t.deleted());
    EXPECT_EQ(Fl_Window::current(), nullptr) << "no dangling event target";
}

} // namespace
