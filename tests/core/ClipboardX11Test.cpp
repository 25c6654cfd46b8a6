// The clipboard driver against a real X server and a second client of the test's own.
#include "core/ProxyClipboard.h"
#include "core/Timeouts.h"

#include "CoreTestUtil.h"
#include "X11TestPeer.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using core::AsyncBool;
using core::Clipboard;
using core::globalClipboard;

namespace {

class ClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = std::make_unique<x11test::PrivateDisplay>();
        if (!display->ok())
            GTEST_SKIP() << "no Xvfb";
        if (Clipboard::supportFormats.isEmpty())
            Clipboard::initSupportFormats();
        // A desktop knows UTF8_STRING before the client starts.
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
    }

    // Polls a load as the callers do until its answer is final.
    AsyncBool load(const adt::Array<Clipboard::Format>& wanted, Clipboard::Format& loaded)
    {
        AsyncBool answer = AsyncBool::Wait;
        x11test::waitFor(
            [&] {
                answer = globalClipboard.loadFromClipboard(wanted, loaded, false);
                return answer != AsyncBool::Wait;
            },
            [&] { peer->serve(); });
        return answer;
    }

    // Lets the driver see that another client took the clipboard.
    void peerOwns(std::map<Atom, std::string> offers)
    {
        peer->own(std::move(offers));
        for (int i = 0; i < 50; ++i)
            core::runTimeouts();
    }

    std::vector<std::string> askedNames()
    {
        std::vector<std::string> names;
        for (Atom a : peer->asked)
            names.push_back(peer->name(a));
        return names;
    }

    std::unique_ptr<x11test::PrivateDisplay> display;
    std::unique_ptr<x11test::Peer> peer;
};

// The clock is replaced before the driver arms its first timer.
class ClipboardX11Clock : public ClipboardX11 {
protected:
    velt::test::FakeClock clock;
};

const char kMapTarget[] = "application/web;type=\"custom/formatmap\"";
const char kCustom0[] = "application/web;type=\"custom/format0\"";

} // namespace

TEST_F(ClipboardX11, OwnerOffersTheCopiedText)
{
    globalClipboard.copy("привет", strlen("привет"));
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != 0; }));
    EXPECT_EQ(peer->convert(peer->targets), "UTF8_STRING\n");
    EXPECT_EQ(peer->convert(peer->atom("UTF8_STRING")), "привет");
    for (const char* refused : {"text/html", "MULTIPLE", "TIMESTAMP", kMapTarget})
        EXPECT_FALSE(peer->convert(peer->atom(refused)).has_value()) << refused;
}

TEST_F(ClipboardX11, OwnerOffersOwnFormatsUnderTheirWebNamesToo)
{
    globalClipboard.write("t", 1);
    globalClipboard.write(Clipboard::Html, "<b>", 3);
    globalClipboard.write(Clipboard::Records, "rows", 4);
    globalClipboard.storeToClipboard();
    EXPECT_EQ(globalClipboard._state, core::ProxyClipboard::State::Idle);
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != 0; }));

    EXPECT_EQ(peer->convert(peer->targets),
              std::string("UTF8_STRING\ntext/html\nvelt/records\n") + kMapTarget + "\n" + kCustom0 + "\n");
    EXPECT_EQ(peer->convert(peer->atom(kCustom0)), "rows");
    EXPECT_EQ(peer->convert(peer->atom("velt/records")), "rows");
    EXPECT_EQ(peer->convert(peer->atom(kMapTarget)),
              "{\"application/x.velt.records\":\"application/web;type=\\\"custom/format0\\\"\"}");

    // Formats the store does not transfer are not offered.
    globalClipboard.clear();
    globalClipboard.write(Clipboard::Rtf, "{\\rtf}", 6);
    globalClipboard.storeToClipboard();
    EXPECT_EQ(peer->convert(peer->targets), "");
}

TEST_F(ClipboardX11, PasteFromAOneTargetOwnerAsksEveryTargetInTurn)
{
    peerOwns({{peer->atom("UTF8_STRING"), "из другой программы"}});
    adt::Array<Clipboard::Format> wanted{Clipboard::Text, Clipboard::Files};
    Clipboard::Format loaded = Clipboard::None;
    EXPECT_EQ(globalClipboard.loadFromClipboard(wanted, loaded, false), AsyncBool::Wait);
    EXPECT_EQ(globalClipboard.loadFromClipboard(wanted, loaded, false), AsyncBool::Wait);
    EXPECT_EQ(globalClipboard._state, core::ProxyClipboard::State::LoadFormats);
    ASSERT_EQ(load(wanted, loaded), AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::Text);
    adt::LongString text;
    globalClipboard.readText(text);
    EXPECT_STREQ(text.c_str(), "из другой программы");

    std::vector<std::string> expected = {kMapTarget,
                                         "UTF8_STRING",
                                         "text/html",
                                         "image/png",
                                         "application/x-openoffice-drawing;windows_formatname=\"Drawing Format\"",
                                         "text/uri-list",
                                         "application/rtf",
                                         "velt/records",
                                         "velt/column",
                                         "velt/metanode",
                                         "velt/directory",
                                         "velt/directorycolumn",
                                         "velt/docdata",
                                         "velt/groups",
                                         "velt/scheme",
                                         "velt/designer"};
    EXPECT_EQ(askedNames(), expected);

    // Nothing wanted: the answer is final and empty.
    adt::Array<Clipboard::Format> none;
    loaded = Clipboard::Text;
    EXPECT_EQ(load(none, loaded), AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::None);
}

TEST_F(ClipboardX11, PastedFileUrisKeepTheirPathsAndOnlyLocalOnes)
{
    peerOwns({{peer->atom("text/uri-list"), "file:///tmp/a%20b+c\r\n"
                                            "http://example.org/x\r\n"
                                            "file://otherhost/etc/passwd\r\n"
                                            "file://localhost/home/z%0Ay\r\n"
                                            "# a comment\r\n"
                                            "file://localhost/home/q"}});
    Clipboard::Format loaded = Clipboard::None;
    ASSERT_EQ(load({Clipboard::Files}, loaded), AsyncBool::True);
    ASSERT_EQ(loaded, Clipboard::Files);
    adt::Array<adt::LongString> files;
    globalClipboard.readFiles(files);
    ASSERT_EQ(files.count(), 2u);
    EXPECT_STREQ(files[0].c_str(), "/tmp/a b+c");
    EXPECT_STREQ(files[1].c_str(), "/home/q");
}

TEST_F(ClipboardX11, IncrementalTransferIsAssembled)
{
    std::string big;
    for (int i = 0; i < 2500; ++i)
        big += static_cast<char>('a' + i % 26);
    peer->incrChunk = 1000;
    peerOwns({{peer->atom("UTF8_STRING"), big}, {peer->atom("velt/docdata"), "doc"}});
    Clipboard::Format loaded = Clipboard::None;
    ASSERT_EQ(load({Clipboard::Text, Clipboard::DocData}, loaded), AsyncBool::True);
    adt::LongString text;
    globalClipboard.readText(text);
    EXPECT_EQ(std::string(text.c_str(), static_cast<size_t>(text.Length())), big);
    // The check went on after the transfer.
    adt::MemoryBuffer doc;
    ASSERT_EQ(globalClipboard.loadFromClipboard(Clipboard::DocData, loaded, doc, false), AsyncBool::True);
    EXPECT_EQ(coretest::str(doc), "doc");
}

TEST_F(ClipboardX11, BrowserFormatsArriveThroughTheMap)
{
    peerOwns({{peer->atom(kMapTarget), "{\"application/x.velt.scheme\":\"application/web;type=\\\"custom/format0\\\"\"}"},
              {peer->atom(kCustom0), "shapes"}});
    Clipboard::Format loaded = Clipboard::None;
    adt::MemoryBuffer out;
    AsyncBool answer = AsyncBool::Wait;
    x11test::waitFor(
        [&] {
            answer = globalClipboard.loadFromClipboard({Clipboard::Scheme, Clipboard::Text}, loaded, out, false);
            return answer != AsyncBool::Wait;
        },
        [&] { peer->serve(); });
    ASSERT_EQ(answer, AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::Scheme);
    EXPECT_EQ(coretest::str(out), "shapes");
    EXPECT_EQ(askedNames().back(), kCustom0);
}

TEST_F(ClipboardX11, ARestartedDriverForgetsTheLastOwnersMap)
{
    peerOwns({{peer->atom(kMapTarget), "{\"application/x.velt.scheme\":\"application/web;type=\\\"custom/format0\\\"\"}"},
              {peer->atom(kCustom0), "shapes"}});
    Clipboard::Format loaded = Clipboard::None;
    ASSERT_EQ(load({Clipboard::Scheme}, loaded), AsyncBool::True);
    ASSERT_EQ(loaded, Clipboard::Scheme);

    // The map's atoms belong to the closed connection.
    Clipboard::destroyXWindow();
    Clipboard::initXWindow();
    peerOwns({{peer->atom("UTF8_STRING"), "plain"}});
    ASSERT_EQ(load({Clipboard::Text, Clipboard::Scheme}, loaded), AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::Text);
    for (const std::string& name : askedNames())
        EXPECT_NE(name, kCustom0);
}

TEST_F(ClipboardX11Clock, ACollectedCheckServesForOneSecond)
{
    peerOwns({{peer->atom("UTF8_STRING"), "x"}});
    Clipboard::Format loaded = Clipboard::None;
    ASSERT_EQ(load({Clipboard::Text}, loaded), AsyncBool::True);
    size_t asked = peer->asked.size();

    clock.advance(500);
    EXPECT_EQ(globalClipboard.loadFromClipboard(Clipboard::Text, loaded, false), AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::Text);
    x11test::waitFor([] { return false; }, [&] { peer->serve(); }, 200); // nothing is asked meanwhile
    EXPECT_EQ(peer->asked.size(), asked);

    clock.advance(1001);
    EXPECT_EQ(globalClipboard.loadFromClipboard(Clipboard::Text, loaded, false), AsyncBool::Wait);
    ASSERT_EQ(load({Clipboard::Text}, loaded), AsyncBool::True);
    EXPECT_GT(peer->asked.size(), asked);
}

TEST_F(ClipboardX11Clock, AnOwnerThatNeverAnswersIsGivenUp)
{
    coretest::LogCapture log;
    peer->silent = true;
    peerOwns({{peer->atom("UTF8_STRING"), "x"}});
    Clipboard::Format loaded = Clipboard::Text;
    AsyncBool answer = AsyncBool::Wait;
    for (int i = 0; i < 2000 && answer == AsyncBool::Wait; ++i) {
        answer = globalClipboard.loadFromClipboard({Clipboard::Text, Clipboard::Html}, loaded, false);
        core::runTimeouts();
        peer->serve();
        clock.advance(300);
    }
    EXPECT_EQ(answer, AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::None);
    EXPECT_TRUE(log.contains(" The check available formats is too long. counter: ", adt::Err));
}

TEST_F(ClipboardX11, LosingTheClipboardForgetsWhatWasOffered)
{
    globalClipboard.copy("mine", 4);
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != 0; }));
    peerOwns({{peer->atom("UTF8_STRING"), "theirs"}});
    Clipboard::Format loaded = Clipboard::None;
    ASSERT_EQ(load({Clipboard::Text}, loaded), AsyncBool::True);
    adt::LongString text;
    globalClipboard.readText(text);
    EXPECT_STREQ(text.c_str(), "theirs");
}

TEST_F(ClipboardX11, AClearFromBeforeTheLastCopyIsStale)
{
    globalClipboard.copy("first", 5);
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != 0; }));
    // Another client takes the clipboard and this one takes it back before its pump has
    // seen the clear: the clear must not forget the second copy.
    peer->own({});
    globalClipboard.copy("second", 6);
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != peer->w; }));
    EXPECT_EQ(peer->convert(peer->targets), "UTF8_STRING\n");
    EXPECT_EQ(peer->convert(peer->atom("UTF8_STRING")), "second");
}

TEST_F(ClipboardX11, ACopyDuringACheckKeepsItsOwnData)
{
    peerOwns({{peer->atom("UTF8_STRING"), "theirs"}});
    unsigned formats = 0;
    ASSERT_EQ(Clipboard::getAvailableFormats(formats), AsyncBool::Wait);
    // The former owner has answered the request for the text, which is still on its way.
    ASSERT_TRUE(x11test::waitFor([&] { return !peer->asked.empty() && peer->name(peer->asked.back()) == "UTF8_STRING"; },
                                 [&] { peer->serve(); }));
    globalClipboard.copy("mine", 4);
    ASSERT_TRUE(x11test::waitFor([&] { return peer->owner() != peer->w; }));
    EXPECT_EQ(peer->convert(peer->atom("UTF8_STRING")), "mine");
    EXPECT_EQ(Clipboard::getAvailableFormats(formats), AsyncBool::True);
    EXPECT_EQ(formats, unsigned(Clipboard::Text));
}

TEST(ClipboardX11Plain, TextTravelsAsStringWhenTheServerLacksUtf8)
{
    x11test::PrivateDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no Xvfb";
    if (Clipboard::supportFormats.isEmpty())
        Clipboard::initSupportFormats();
    Clipboard::initXWindow();
    x11test::Peer peer;
    globalClipboard.copy("abc", 3);
    ASSERT_TRUE(x11test::waitFor([&] { return peer.owner() != 0; }));
    EXPECT_EQ(peer.convert(peer.targets), "STRING\n");
    EXPECT_EQ(peer.convert(XA_STRING), "abc");
    Clipboard::destroyXWindow();
    globalClipboard.clear();
}

TEST(ClipboardWithoutDisplay, TheDriverStaysOff)
{
    const char* old = getenv("DISPLAY");
    std::string saved = old ? old : "";
    unsetenv("DISPLAY");
    Clipboard::initXWindow();
    EXPECT_FALSE(Clipboard::isInitialized());
    unsigned formats = 0;
    EXPECT_EQ(Clipboard::getAvailableFormats(formats), AsyncBool::False);
    EXPECT_EQ(Clipboard::registerWebCustomFormat(0, "x"), 0u);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
}
