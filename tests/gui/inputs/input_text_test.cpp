// The single-line input's text model, keys, mouse and focus: values,
// replacing with the shared undo record, words and characters, the size
// limit, copying, typing rules of numeric types, clicks and focus moves.
#include "adt/adt_membuf.h"
#include "core/ProxyClipboard.h"
#include "input_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

std::string clipboardText()
{
    adt::MemoryBuffer b;
    core::globalClipboard.read(core::Clipboard::Text, b);
    return std::string((const char*)b.Data(), b.SizeU());
}

TEST_F(InputTest, UndoTakesBackTypingAndRedoesIt)
{
    Input in("");
    typeText(in, "ab");
    EXPECT_EQ(text(in), "ab");
    EXPECT_TRUE(in.canUndo());
    EXPECT_EQ(in.undo(), 1);
    EXPECT_EQ(text(in), "");
    EXPECT_EQ(in.undo(), 1) << "a second undo redoes";
    EXPECT_EQ(text(in), "ab");

    Input other("");
    typeText(other, "ab");
    key(other, FL_BackSpace);
    EXPECT_EQ(text(other), "a");
    other.undo();
    EXPECT_EQ(text(other), "") << "the record still holds the typed letter that is left";

    // An edit in another input takes the record.
    typeText(in, "c");
    typeText(other, "x");
    EXPECT_EQ(in.undo(), 0);
    EXPECT_FALSE(in.canUndo());

    // Setting a value drops it.
    other.value("новое", false);
    EXPECT_EQ(other.undo(), 0);
}

TEST_F(InputTest, SecretInputsKeepNoUndoBytes)
{
    Input plain("");
    plain.value("видно", false);
    plain.position(0, 4);
    key(plain, FL_Delete);
    ASSERT_TRUE(plain.canUndo());
    ASSERT_NE(Input::undobuffer, nullptr);
    ASSERT_EQ(std::string(Input::undobuffer, 4), "ви");
    Input secret("");
    secret.type(FL_SECRET_INPUT);
    typeText(secret, "пароль");
    secret.position(0, 4);
    key(secret, 'x', FL_CTRL);
    EXPECT_FALSE(secret.canUndo());
    EXPECT_EQ(secret.undo(), 0);
    ASSERT_NE(Input::undobuffer, nullptr);
    const std::string held(Input::undobuffer, (size_t)Input::undobufferlength);
    EXPECT_EQ(held.find("па"), std::string::npos) << "nothing of the secret stays in the shared record";
    EXPECT_EQ(held.find("ви"), std::string::npos) << "a dropped record is wiped";
    EXPECT_EQ(Input::yankcut, 0);
}

TEST_F(InputTest, ValuesPlaceTheCursor)
{
    Input in("");
    EXPECT_EQ(in.value("abc", false), 1);
    EXPECT_EQ(in.position(), 3);
    EXPECT_EQ(in.value("abc", false), 0) << "no change";
    Input ro("");
    ro.readonly(true);
    ro.value("abc", false);
    EXPECT_EQ(ro.position(), 0);
    EXPECT_EQ(ro.mark, 0);

    // A static value refers to the caller's text until an edit copies it.
    static const char outside[] = "снаружи";
    in.static_value(outside);
    EXPECT_EQ(in.value(), outside);
    typeText(in, "!");
    EXPECT_NE(in.value(), outside);
    EXPECT_EQ(text(in), "снаружи!");
    EXPECT_STREQ(outside, "снаружи");
}

TEST_F(InputTest, WordsAndCharacters)
{
    Input in("");
    in.value("foo, bar", false);
    EXPECT_EQ(in.word_end(0), 5);
    EXPECT_EQ(in.word_start(8), 5);
    in.value("привет, мир", false);
    EXPECT_EQ(in.word_end(0), (int)strlen("привет, "));
    EXPECT_EQ(in.word_start((int)strlen("привет, ми")), (int)strlen("привет, "));
    in.value("a&b", false);
    EXPECT_EQ(in.word_end(0), 2);
    EXPECT_EQ(in.word_start(3), 2);

    // No operation cuts a character in half.
    in.value("жё", false);
    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "ж");
    in.value("жё", false);
    in.position(0, 0);
    in.position(1, 1);
    EXPECT_EQ(in.position(), 2) << "moved right past the continuation byte";
    in.position(3);
    in.position(1);
    EXPECT_EQ(in.position(), 0) << "moved left to the character's start";
}

TEST_F(InputTest, SizeLimitCountsCharacters)
{
    Input in("");
    in.maximumSize = 3;
    in.value("ab", false);
    typeText(in, "cd");
    EXPECT_EQ(text(in), "abc");
    in.value("", false);
    typeText(in, "ёжик");
    EXPECT_EQ(text(in), "ёжи") << "whole characters, not bytes";
}

TEST_F(InputTest, CopyAndCut)
{
    Input in("");
    in.value("копия", false);
    in.position(0, 4);
    EXPECT_EQ(key(in, 'c', FL_CTRL), 1);
    EXPECT_EQ(clipboardText(), "ко");
    in.position(0, 0);
    EXPECT_EQ(key(in, 'c', FL_CTRL), 0) << "nothing selected: not consumed";
    in.position(0, 4);
    key(in, 'x', FL_CTRL);
    EXPECT_EQ(text(in), "пия");
    EXPECT_TRUE(in.copy_cuts());

    Input secret("");
    secret.type(FL_SECRET_INPUT);
    secret.value("тайна", false);
    secret.position(0, 4);
    EXPECT_EQ(secret.copy(1), 1);
    EXPECT_EQ(clipboardText(), "") << "a secret input copies an empty text";
    EXPECT_TRUE(secret.copyingText().IsEmpty());
    EXPECT_EQ(secret.copy_cuts(), 0);
}

TEST_F(InputTest, NumericTypesFilterTyping)
{
    Input f("");
    f.type(FL_FLOAT_INPUT);
    typeText(f, "12ю3");
    EXPECT_EQ(text(f), "12.3") << "ю is the point key on a Russian layout";
    typeText(f, ".");
    EXPECT_EQ(text(f), "12.3") << "a second point is refused";

    Input i("");
    i.type(FL_INT_INPUT);
    typeText(i, "0x1F");
    EXPECT_EQ(text(i), "0x1F");
    typeText(i, "G");
    EXPECT_EQ(text(i), "0x1F");
    i.value("12", false);
    typeText(i, "+");
    EXPECT_EQ(text(i), "12") << "a sign only at the start";
    i.position(0, 0);
    typeText(i, "-");
    EXPECT_EQ(text(i), "-12");

    Input only("");
    only.allowedChars = "0123456789";
    typeText(only, "1а2");
    EXPECT_EQ(text(only), "12");
}

TEST_F(InputTest, KeysMoveAndDelete)
{
    Input in("");
    in.value("один два", false);
    key(in, FL_Home);
    EXPECT_EQ(in.position(), 0);
    key(in, FL_Right, FL_CTRL);
    EXPECT_EQ(in.position(), (int)strlen("один "));
    key(in, FL_End, FL_SHIFT);
    EXPECT_EQ(in.mark, (int)strlen("один "));
    EXPECT_EQ(in.position(), in.size);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "один ");
    key(in, FL_BackSpace, FL_CTRL);
    EXPECT_EQ(text(in), "");
    in.value("abc", false);
    EXPECT_EQ(key(in, 'a', FL_CTRL), 1);
    EXPECT_EQ(in.mark, 0);
    EXPECT_EQ(in.position(), 3);
    EXPECT_EQ(key(in, FL_Insert), 1) << "no overwrite mode: consumed, nothing happens";
    EXPECT_EQ(key(in, FL_Tab), 0) << "left to focus navigation";

    // Read-only inputs take the deleting keys without change.
    Input ro("");
    ro.value("abc", false);
    ro.readonly(true);
    ro.position(3);
    EXPECT_EQ(key(ro, FL_BackSpace), 1);
    typeText(ro, "x");
    EXPECT_EQ(text(ro), "abc");
}

TEST_F(InputTest, EnterRunsTheEnterCallback)
{
    Input in("");
    CallbackCounter cc;
    cc.attach(in);
    in.when(FL_WHEN_ENTER_KEY);
    typeText(in, "ab");
    EXPECT_EQ(cc.count, 0);
    EXPECT_EQ(key(in, FL_Enter), 1);
    EXPECT_EQ(cc.count, 1);
    EXPECT_EQ(in.mark, 0);
    in.when(FL_WHEN_CHANGED);
    EXPECT_EQ(key(in, FL_Enter), 0);
    typeText(in, "c");
    EXPECT_EQ(cc.count, 2) << "each change runs the change callback";
}

class PopupGroup : public InputGroup {
public:
    void doPopup(int x, int y) override { popups.push_back({x, y}); }
    std::vector<std::pair<int, int>> popups;
};

TEST_F(InputTest, ClicksPlaceSelectAndAskForTheMenu)
{
    Input in("");
    in.resize(0, 0, 300, 24);
    in.value("один привет мир", false);
    Fl::focus(&in);
    int X, Y, W, H;
    in.textArea(X, Y, W, H);
    // A double click inside the Cyrillic word selects exactly it.
    fl_font(in.textFont, in.textSize);
    const int at = X + 1 + (int)fl_width("один при");
    mouse(in, FL_PUSH, at, Y + 5, 1, 1);
    EXPECT_EQ(in.mark, (int)strlen("один "));
    EXPECT_EQ(in.position(), (int)strlen("один привет"));
    mouse(in, FL_PUSH, at, Y + 5, 1, 2);
    EXPECT_EQ(std::min(in.mark, in.position()), 0) << "a triple click selects the whole text";
    EXPECT_EQ(std::max(in.mark, in.position()), in.size);

    // A right click asks the group for its menu and leaves the cursor.
    PopupGroup g;
    g.resize(0, 0, 300, 24);
    g.value("текст", true);
    Input& inner = g.input();
    inner.position(2, 2);
    Fl::focus(&inner);
    mouse(inner, FL_PUSH, 5, 5, 3);
    mouse(inner, FL_RELEASE, 5, 5, 3);
    EXPECT_EQ(g.popups, (std::vector<std::pair<int, int>>{{5, 5}}));
    EXPECT_EQ(inner.position(), 2);
}

TEST_F(InputTest, DragAndDropClickInsideTheSelectionDeselects)
{
    Fl::option(Fl::OPTION_DND_TEXT, true);
    Input in("");
    in.resize(0, 0, 300, 24);
    in.value("перетащить", false);
    Fl::focus(&in);
    in.position(0, in.size);
    int X, Y, W, H;
    in.textArea(X, Y, W, H);
    fl_font(in.textFont, in.textSize);
    const int at = X + 1 + (int)fl_width("пере");
    EXPECT_EQ(mouse(in, FL_PUSH, at, Y + 5), 1);
    EXPECT_EQ(in.position(), 0) << "a drag may follow: the selection stays";
    EXPECT_EQ(in.mark, in.size);
    mouse(in, FL_RELEASE, at, Y + 5);
    EXPECT_EQ(in.position(), (int)strlen("пере"));
    EXPECT_EQ(in.mark, in.position());
}

TEST_F(InputTest, FocusByKeysAndClicks)
{
    Input in("");
    in.value("текст", false);
    in.position(2, 2);
    Fl::e_keysym = FL_Tab;
    in.handle(FL_FOCUS);
    EXPECT_EQ(in.mark, 0);
    EXPECT_EQ(in.position(), in.size) << "Tab selects all";
    Fl::e_keysym = FL_Right;
    in.handle(FL_FOCUS);
    EXPECT_EQ(in.position(), 0);
    Fl::e_keysym = FL_Left;
    in.handle(FL_FOCUS);
    EXPECT_EQ(in.position(), in.size);

    // A click with select-all-on-focus selects all and does not place the cursor.
    Input other("");
    other.resize(0, 0, 200, 24);
    other.value("выделить", false);
    other.selectAllOnFocus = true;
    other.position(3, 3);
    Fl::focus(&in);
    mouse(other, FL_PUSH, 20, 10);
    EXPECT_EQ(Fl::focus(), &other);
    EXPECT_EQ(other.mark, 0);
    EXPECT_EQ(other.position(), other.size);

    // The long press is armed by a press and ended by the release.
    Fl::focus(&other);
    mouse(other, FL_PUSH, 20, 10);
    EXPECT_TRUE(Fl::has_timeout(Input::handlePushTimeout, &other));
    mouse(other, FL_RELEASE, 20, 10);
    EXPECT_FALSE(Fl::has_timeout(Input::handlePushTimeout, &other));
}

TEST_F(InputTest, UnfocusNeverRunsTheCallbackButHidingDoesOnRelease)
{
    Input in("");
    CallbackCounter cc;
    cc.attach(in);
    in.when(FL_WHEN_RELEASE);
    typeText(in, "a");
    EXPECT_EQ(cc.count, 0);
    int unfocused = 0;
    in.unfocusCallback = [](Input*, void* n) { ++*static_cast<int*>(n); };
    in.unfocusUserData = &unfocused;
    in.handle(FL_UNFOCUS);
    EXPECT_EQ(cc.count, 0);
    EXPECT_EQ(unfocused, 1);
    in.handle(FL_HIDE);
    EXPECT_EQ(cc.count, 1) << "changed and the condition has the release bit";
}

} // namespace
