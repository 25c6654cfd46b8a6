// Pasting into inputs from the system clipboard, owned by a second X client
// of the test's own: the first answer is "wait", and the paste completes
// from the input's retry on a later turn. Numeric types take only whole
// numbers; masks and date templates shape what arrives.
#include <FL/Fl_Window.H>

#include "core/ProxyClipboard.h"
#include "core/Timeouts.h"
#include "core/X11TestPeer.h"
#include "input_fixture.h"
#include "support/FakeClock.h"

using namespace velt::test;
using namespace gui;
using core::Clipboard;
using core::globalClipboard;

namespace {

class PasteTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        display = std::make_unique<x11test::PrivateDisplay>();
        if (!display->ok()) GTEST_SKIP() << "no Xvfb";
        if (Clipboard::supportFormats.isEmpty()) Clipboard::initSupportFormats();
        peer = std::make_unique<x11test::Peer>();
        ASSERT_NE(peer->d, nullptr);
        peer->atom("UTF8_STRING");
        XSync(peer->d, 0);
        Clipboard::initXWindow();
        ASSERT_TRUE(Clipboard::isInitialized());
        globalClipboard.clear();
    }
    void TearDown() override
    {
        peer.reset();
        Clipboard::destroyXWindow();
        globalClipboard.clear();
        globalClipboard._state = core::ProxyClipboard::State::Idle;
        display.reset();
        InputTest::TearDown();
    }
    void offer(const char* text)
    {
        // A check of the clipboard serves for a second: the next offer is news.
        clock.advance(1500);
        peer->own({{peer->atom("UTF8_STRING"), text}});
        for (int i = 0; i < 50; ++i)
            core::runTimeouts();
    }
    // Pastes as Ctrl+V does and runs the turns of the main loop until the
    // input's retry has nothing left to wait for.
    void paste(Input& in)
    {
        key(in, 'v', FL_CTRL);
        x11test::waitFor([&] { return !Fl::has_timeout(Input::beginPasteTextTimeout, &in); },
                         [&] {
                             peer->serve();
                             frameTick += 1;
                             GuiMainLoopProcessTimers();
                         });
    }
    FakeClock clock;
    std::unique_ptr<x11test::PrivateDisplay> display;
    std::unique_ptr<x11test::Peer> peer;
};

TEST_F(PasteTest, ASlowClipboardCompletesOnALaterTurn)
{
    Input in("");
    CallbackCounter cc;
    cc.attach(in);
    in.value("до ", false);
    offer("вставка\n");
    key(in, 'v', FL_CTRL);
    EXPECT_TRUE(Fl::has_timeout(Input::beginPasteTextTimeout, &in)) << "the system clipboard has not answered yet";
    EXPECT_EQ(text(in), "до ");
    EXPECT_TRUE(in.pasted);
    EXPECT_EQ(in.pasteSelStart, (int)strlen("до "));
    paste(in);
    EXPECT_EQ(text(in), "до вставка") << "without the line feed";
    EXPECT_EQ(cc.count, 1) << "one change callback for the paste";
}

TEST_F(PasteTest, NumericTypesTakeWholeNumbersOnly)
{
    Input f("");
    f.type(FL_FLOAT_INPUT);
    f.value("1", false);
    offer("  12 345,5  ");
    paste(f);
    EXPECT_EQ(text(f), "12 345,5");
    offer("12a");
    paste(f);
    EXPECT_EQ(text(f), "12 345,5") << "refused";

    Input i("");
    i.type(FL_INT_INPUT);
    i.value("777", false);
    i.position(1);
    offer("0x1F");
    paste(i);
    EXPECT_EQ(text(i), "0x1F") << "replaces the whole value";
}

TEST_F(PasteTest, TemplatesAndMasksShapeThePaste)
{
    struct DateFormat : ValueFormat {
        uint8_t kind() const override { return DateTime; }
        int formatId() const override { return 401; }
        adt::LongString getMask() const override { return adt::LongString("__.__.____"); }
        bool fromString(const adt::LongString&, double&) const override { return false; }
        adt::LongString toString(double) const override { return adt::LongString(); }
    };
    Input d("");
    d.format = adt::SharedPtr<ValueFormat>(new DateFormat);
    offer("25.12.2024 года");
    paste(d);
    EXPECT_EQ(text(d), "25.12.2024") << "the template correction follows the paste";

    Input m("");
    m.mask("00.00");
    m.position(0);
    offer("1234");
    paste(m);
    EXPECT_EQ(text(m), "12.34");
    EXPECT_EQ(m.position(), 5) << "after the positions the pasted characters took";

    Input ro("");
    ro.readonly(true);
    ro.value("без изменений", false);
    offer("новое");
    paste(ro);
    EXPECT_EQ(text(ro), "без изменений");
}

} // namespace
