// Keys, text input, chords and typing emulation through the event pump.
#include "sdl_fixture.h"

using namespace velt::test;

namespace {

class KeyboardTest : public SdlTest {};

TEST_F(KeyboardTest, KeyPressArrivesTwiceOnceWithText)
{
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    text("a");
    pump();
    auto downs = win.only(FL_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].keysym, 0x61);
    EXPECT_EQ(downs[0].text, "");
    EXPECT_EQ(downs[1].keysym, 0x61);
    EXPECT_EQ(downs[1].text, "a");
    EXPECT_EQ(Fl::e_length, 0) << "the text is emptied afterwards";
}

TEST_F(KeyboardTest, ModifiersComeFromTheLiveKeyboard)
{
    keys[SDL_SCANCODE_LCTRL] = 1;
    keys[SDL_SCANCODE_RSHIFT] = 1;
    key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
    pump();
    auto d = win.only(FL_KEYDOWN).at(0);
    EXPECT_EQ(d.keysym, 0xffbe);
    EXPECT_EQ(d.state & (FL_CTRL | FL_SHIFT | FL_ALT), FL_CTRL | FL_SHIFT);
}

TEST_F(KeyboardTest, KeypadDependsOnNumLock)
{
    key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7);
    key(SDL_KEYDOWN, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM);
    key(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER);
    pump();
    auto d = win.only(FL_KEYDOWN);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].keysym, 0xff50);
    EXPECT_EQ(d[0].original, 0xff87);
    EXPECT_EQ(d[1].keysym, '7');
    EXPECT_EQ(d[1].original, 0xff87);
    EXPECT_TRUE(d[1].state & FL_NUM_LOCK);
    EXPECT_EQ(d[2].keysym, 0xff0d);
    EXPECT_EQ(d[2].original, 0xff8d);
}

TEST_F(KeyboardTest, ShortcutsNameTheLatinLetterInAnyLayout)
{
    const SDL_Keycode che = 0x447; // the key of Cyrillic ch in a Russian layout
    key(SDL_KEYDOWN, che, SDL_SCANCODE_X);
    keys[SDL_SCANCODE_LCTRL] = 1;
    key(SDL_KEYDOWN, che, SDL_SCANCODE_X);
    pump();
    // The live state is read when the event is translated, so both see Ctrl;
    // translate them one at a time instead.
    win.got.clear();
    keys[SDL_SCANCODE_LCTRL] = 0;
    key(SDL_KEYDOWN, che, SDL_SCANCODE_X);
    pump();
    keys[SDL_SCANCODE_LCTRL] = 1;
    key(SDL_KEYDOWN, che, SDL_SCANCODE_X);
    pump();
    auto d = win.only(FL_KEYDOWN);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].keysym, 0x447);
    EXPECT_EQ(d[1].keysym, 'x');
}

TEST_F(KeyboardTest, ChordStartedWithZeroSwallowsTheNextLatinKey)
{
    gui::waitNextShortcut(0);
    key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    pump();
    EXPECT_TRUE(win.got.empty());
    EXPECT_TRUE(sdl2_wait_next_shortcut) << "an arrow keeps the chord waiting";
    key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);
    pump();
    EXPECT_TRUE(win.got.empty());
    EXPECT_FALSE(sdl2_wait_next_shortcut);
}

TEST_F(KeyboardTest, ChordDeliversTheSecondKeyAsItsOwnEvent)
{
    gui::waitNextShortcut(0x4006b);
    EXPECT_TRUE(gui::isWaitingNextShortcut(0x4006b));
    EXPECT_FALSE(gui::isWaitingNextShortcut(1));
    key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    pump();
    ASSERT_EQ(win.got.size(), 1u);
    EXPECT_EQ(win.got[0].event, FL_CHORD_SHORTCUT);
    EXPECT_EQ(win.got[0].keysym, 'x');
    EXPECT_FALSE(gui::isWaitingNextShortcut(0x4006b));
}

TEST_F(KeyboardTest, ChordEndsEvenWhenItsHandlerThrows)
{
    win.onEvent = [](int e) {
        if (e == FL_CHORD_SHORTCUT) throw std::runtime_error("handler");
    };
    gui::waitNextShortcut(7);
    key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    EXPECT_THROW(pump(), std::runtime_error);
    EXPECT_FALSE(sdl2_wait_next_shortcut);
}

TEST_F(KeyboardTest, KeyUpDropsAltFromSdlButNotFromTheLiveState)
{
    keys[SDL_SCANCODE_LALT] = 1;
    SDL_SetModState(KMOD_LALT);
    key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
    pump();
    EXPECT_EQ(SDL_GetModState() & KMOD_ALT, 0);
    auto d = win.only(FL_KEYUP).at(0);
    EXPECT_TRUE(d.state & FL_ALT);
}

TEST_F(KeyboardTest, LongTextIsCutAtACharacterBoundary)
{
    std::string cyrillic;
    for (int i = 0; i < 15; i++)
        cyrillic += "\xD0\xB6"; // 30 bytes
    cyrillic += "\xE2\x82\xAC"; // 33 bytes: the euro sign would be split
    win.make_current();
    emulate_text_input(cyrillic.c_str());
    auto d = win.only(FL_KEYDOWN);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].text, cyrillic.substr(0, 30));
}

TEST_F(KeyboardTest, TextAfterTheFocusMovedIsDropped)
{
    struct Edit : Fl_Widget {
        Edit() : Fl_Widget(0, 0, 10, 10) {}
        void draw() override {}
        int handle(int e) override { return e == FL_FOCUS; }
    } a, b;
    win.add(a);
    win.add(b);
    Fl::focus(&a);
    key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    pump();
    Fl::focus(&b);
    text("a");
    pump();
    EXPECT_EQ(win.only(FL_KEYDOWN).size(), 1u);
    win.remove(a);
    win.remove(b);
}

TEST_F(KeyboardTest, EmulationKeepsTheEventState)
{
    Fl_Window::current();
    win.make_current();
    Fl::e_state = FL_NUM_LOCK | FL_BUTTON1;
    emulate_key_click(FL_Enter, true, false, true);
    ASSERT_EQ(win.got.size(), 2u);
    EXPECT_EQ(win.got[0].event, FL_KEYDOWN);
    EXPECT_EQ(win.got[0].state, FL_NUM_LOCK | FL_BUTTON1 | FL_ALT | FL_CTRL);
    EXPECT_EQ(win.got[1].event, FL_KEYUP);
    EXPECT_EQ(Fl::e_state, FL_NUM_LOCK | FL_BUTTON1);
    win.got.clear();
    emulate_chars_click("ab", false, true, false);
    EXPECT_EQ(win.kinds({FL_KEYDOWN, FL_KEYUP}), (std::vector<int>{FL_KEYDOWN, FL_KEYUP, FL_KEYDOWN, FL_KEYUP}));
    EXPECT_EQ(win.got[2].keysym, 'b');
    win.got.clear();
    Fl::e_state = FL_SHIFT;
    emulate_text_input("\xD0\xBF\xD1\x80\xD0\xB8");
    EXPECT_EQ(win.got.at(0).text, "\xD0\xBF\xD1\x80\xD0\xB8");
    EXPECT_EQ(win.got.at(0).state & FL_SHIFT, 0);
    EXPECT_EQ(Fl::e_state, FL_SHIFT);
}

} // namespace
