// The in-process clipboard without a display: the driver stays off and answers False.
#include "core/Hooks.h"
#include "core/ProxyClipboard.h"
#include "core/WebCustomFormatMap.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using core::AsyncBool;
using core::Clipboard;
using coretest::str;

namespace {

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Clipboard::supportFormats.isEmpty())
            Clipboard::initSupportFormats();
        proxy.clear();
    }
    void TearDown() override { core::hooks::resetAll(); }

    std::string item(Clipboard::Format f)
    {
        adt::MemoryBuffer b;
        proxy.read(f, b);
        return str(b);
    }

    core::ProxyClipboard proxy;
};

uint32_t le32(const std::string& s, size_t at)
{
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

uint16_t le16(const std::string& s, size_t at)
{
    uint16_t v;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

} // namespace

TEST_F(ProxyTest, CopyKeepsTheItemsWithoutADriver)
{
    ASSERT_FALSE(Clipboard::isInitialized());
    proxy.copy("abc", 3);
    EXPECT_EQ(proxy._state, core::ProxyClipboard::State::Idle);
    EXPECT_EQ(item(Clipboard::Text), "abc");
    adt::LongString text;
    proxy.readText(text);
    EXPECT_STREQ(text.c_str(), "abc");
    adt::ExternalBuffer raw = proxy.read();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.Data()), raw.AllocSize()), "abc");
    EXPECT_EQ(proxy.read(Clipboard::Html).Data(), nullptr);

    proxy.write(Clipboard::Records, "rec", 3);
    proxy.clear(Clipboard::Text);
    EXPECT_FALSE(proxy.hasItem(Clipboard::Text));
    EXPECT_TRUE(proxy.hasItem(Clipboard::Records));

    // A busy proxy drops a copy.
    proxy._state = core::ProxyClipboard::State::LoadFormats;
    proxy.copy("lost", 4);
    EXPECT_FALSE(proxy.hasItem(Clipboard::Text));
    proxy._state = core::ProxyClipboard::State::Idle;
}

TEST_F(ProxyTest, AStoreNumbersWebFormatsFromTheLastOne)
{
    proxy.write(Clipboard::Records, "r", 1);
    proxy.write(Clipboard::Html, "h", 1); // no web name: no entry
    proxy.write(Clipboard::Scheme, "s", 1);
    proxy.storeToClipboard();
    EXPECT_EQ(proxy._state, core::ProxyClipboard::State::Idle);
    ASSERT_EQ(proxy.map.entries.count(), 2u);
    EXPECT_EQ(proxy.map.entries[0].format, Clipboard::Scheme);
    EXPECT_EQ(proxy.map.entries[1].format, Clipboard::Records);
    EXPECT_EQ(std::string(proxy.map.mapText().c_str()).rfind("{\"application/x.velt.scheme\":", 0), 0u);
}

TEST_F(ProxyTest, LoadingWithoutADriver)
{
    Clipboard::Format loaded = Clipboard::Html;
    adt::Array<Clipboard::Format> many{Clipboard::Text, Clipboard::Html};
    EXPECT_EQ(proxy.loadFromClipboard(many, loaded, false), AsyncBool::False);
    EXPECT_EQ(proxy._state, core::ProxyClipboard::State::Idle);
    EXPECT_EQ(proxy.loadFromClipboard(Clipboard::Text, loaded, false), AsyncBool::True);
    EXPECT_EQ(loaded, Clipboard::None);

    proxy._state = core::ProxyClipboard::State::StoreToClipboard;
    coretest::LogCapture log;
    EXPECT_EQ(proxy.loadFromClipboard(Clipboard::Text, loaded, false), AsyncBool::False);
    EXPECT_TRUE(log.contains("ProxyClipboard::loadFromClipboard AsyncBool::False", adt::Dbg));
    proxy._state = core::ProxyClipboard::State::Idle;

    adt::Array<Clipboard::Format> textFirst{Clipboard::Text, Clipboard::Files};
    adt::Array<Clipboard::Format> filesFirst{Clipboard::Files, Clipboard::Text};
    proxy.loadFromClipboard(filesFirst, loaded, false);
    EXPECT_EQ(log.count(adt::Dbg), 1u);
    proxy.loadFromClipboard(textFirst, loaded, false);
    EXPECT_EQ(log.count(adt::Dbg), 2u);
}

TEST_F(ProxyTest, FileListsDropCarriageReturnsAndEmptyLines)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a\r\nb", {"a", "b"}}, {"\n\n", {}}, {"/x y/z\n", {"/x y/z"}}};
    for (auto& [data, want] : cases) {
        proxy.write(Clipboard::Files, data.data(), data.size());
        adt::Array<adt::LongString> files;
        files.pushBack(adt::LongString("kept"));
        proxy.readFiles(files);
        ASSERT_EQ(files.count(), want.size() + 1) << data;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(std::string(files[i + 1].c_str()), want[i]);
    }
    adt::Array<core::CbFileContent> withContent;
    proxy.readFilesWithContent(withContent);
    EXPECT_TRUE(withContent.isEmpty());
}

TEST_F(ProxyTest, ImagesAsBitmapAndPng)
{
    adt::MemoryBuffer pixels;
    coretest::assign(pixels, std::string(16, '\x7f'));
    proxy.writeImage(pixels, 2, 2, 4);
    std::string dib = item(Clipboard::Dib);
    ASSERT_EQ(dib.size(), 56u);
    EXPECT_EQ(le32(dib, 0), 40u);
    EXPECT_EQ(le32(dib, 4), 2u);
    EXPECT_EQ(le32(dib, 8), 2u);
    EXPECT_EQ(le16(dib, 12), 1u);
    EXPECT_EQ(le16(dib, 14), 32u);
    EXPECT_EQ(le32(dib, 16), 0u);
    EXPECT_EQ(le32(dib, 20), 16u);
    EXPECT_FALSE(proxy.hasItem(Clipboard::Png)); // the default converter declines

    adt::MemoryBuffer bmp;
    proxy.loadImage(bmp);
    std::string file = str(bmp);
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(le32(file, 2), 70u);
    EXPECT_EQ(le32(file, 10), 54u);

    static std::string converted;
    core::hooks::bmpToPng = [](const adt::MemoryBuffer& in, adt::MemoryBuffer& out) {
        converted = str(in);
        out.Append("PNG!", 4);
        return true;
    };
    proxy.storeImage(pixels, 2, 2, 4);
    EXPECT_EQ(item(Clipboard::Png), "PNG!");
    EXPECT_EQ(converted, file); // the BMP handed over is the one loadImage rebuilds

    proxy.clear();
    proxy.storeImage(pixels, 0, 2, 4);
    EXPECT_EQ(proxy.itemCount(), 0u);
}

TEST_F(ProxyTest, BitmapItemsAreCheckedBeforeTheyAreRead)
{
    auto header = [](uint32_t size, int32_t w, int32_t h, uint16_t bits, uint32_t image, uint32_t colors) {
        std::string hdr(40, '\0');
        auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&hdr[at], &v, 4); };
        put32(0, size);
        put32(4, static_cast<uint32_t>(w));
        put32(8, static_cast<uint32_t>(h));
        uint16_t planes = 1;
        std::memcpy(&hdr[12], &planes, 2);
        std::memcpy(&hdr[14], &bits, 2);
        put32(20, image);
        put32(32, colors);
        return hdr;
    };
    struct {
        const char* what;
        std::string item;
        size_t appended;
    } cases[] = {
        {"header only", header(40, 1, 1, 32, 0, 0), 0},
        {"computed size", header(40, 2, 2, 32, 0, 0) + std::string(16, 'p'), 70},
        {"top-down rows", header(40, 2, -2, 32, 0, 0) + std::string(16, 'p'), 70},
        {"bits not whole bytes", header(40, 2, 2, 4, 0, 0) + std::string(2, 'p'), 0},
        {"computed size off by one", header(40, 2, 2, 32, 0, 0) + std::string(15, 'p'), 0},
        {"image larger than the item", header(40, 2, 2, 32, 1000, 0) + std::string(16, 'p'), 0},
        {"colour table past the end", header(40, 1, 1, 8, 4, 0x40000000) + std::string(4, 'p'), 0},
        {"header size past the end", header(0xFFFFFFF0, 1, 1, 32, 4, 0) + std::string(4, 'p'), 0},
        {"header size too small", header(12, 1, 1, 32, 4, 0) + std::string(4, 'p'), 0},
        {"huge dimensions", header(40, 0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0) + std::string(16, 'p'), 0},
        {"palette image", header(40, 2, 1, 8, 4, 2) + std::string(8, 'c') + std::string(4, 'p'), 14 + 40 + 8 + 4},
    };
    for (auto& c : cases) {
        adt::MemoryBuffer out;
        out.Append("x", 1);
        proxy.write(Clipboard::Dib, c.item.data(), c.item.size());
        proxy.loadImage(out);
        EXPECT_EQ(out.Size(), 1 + c.appended) << c.what;
    }
}

TEST_F(ProxyTest, KeyboardPasteSetsTextAndImageAside)
{
    proxy.write("abc", 3);
    proxy.write(Clipboard::Png, "png", 3);
    proxy.write(Clipboard::Records, "rec", 3);
    proxy.clearWasmAdapted(false);
    EXPECT_FALSE(proxy.hasItem(Clipboard::Text));
    EXPECT_TRUE(proxy.hasAdaptedItem(Clipboard::Png));
    EXPECT_FALSE(proxy.changedWasmAdapted("abc", 3));
    EXPECT_TRUE(proxy.changedWasmAdapted("abd", 3));

    proxy.writeWasmAdapted("abd", 3);
    EXPECT_EQ(item(Clipboard::Text), "abd");
    EXPECT_FALSE(proxy.hasItem(Clipboard::Records));

    core::ProxyClipboard fresh;
    EXPECT_FALSE(fresh.changedWasmAdapted("x", 1));
}

TEST(LocalClipboard, KeepsEntriesInProcess)
{
    core::LocalClipboard* local = core::LocalClipboard::instance();
    EXPECT_EQ(local, core::LocalClipboard::instance());
    local->clear();
    adt::MemoryBuffer bytes;
    bytes.Assign("rows", 4);
    EXPECT_EQ(local->setMemoryBuffer(Clipboard::Records, bytes, 0, 0), AsyncBool::True);
    EXPECT_EQ(local->setString(Clipboard::Text, adt::LongString("текст"), 0, 0), AsyncBool::True);
    adt::MemoryTaggedWriter w;
    w.Put(1, int32_t(5));
    local->setWriter(Clipboard::Scheme, w, 0, 0);
    unsigned formats = 0;
    local->getAvailableFormats(formats);
    EXPECT_EQ(formats, unsigned(Clipboard::Records | Clipboard::Text | Clipboard::Scheme));
    adt::LongString text;
    EXPECT_TRUE(local->tryGetString(Clipboard::Text, text));
    EXPECT_STREQ(text.c_str(), "текст");
    adt::MemoryBuffer out;
    EXPECT_TRUE(local->tryGetContent(Clipboard::Records, out));
    EXPECT_EQ(str(out), "rows");
    EXPECT_FALSE(local->tryGetContent(Clipboard::Html, out));
    local->clear();
    EXPECT_FALSE(local->tryGetString(Clipboard::Text, text));

    core::getClipboardIntermediateImagesBuffer().emplaceBack();
    core::clipboardLocalPasteClear();
    EXPECT_TRUE(core::getClipboardIntermediateImagesBuffer().isEmpty());
}

TEST(WebCustomFormatMap, ReadsTheSubsetOfJsonItWrites)
{
    if (Clipboard::supportFormats.isEmpty())
        Clipboard::initSupportFormats();
    core::WebCustomFormatMap map;
    EXPECT_EQ(map.addCustomWebFormatFor(Clipboard::Html), 0u);
    EXPECT_TRUE(map.entries.isEmpty());
    map.addCustomWebFormatFor(Clipboard::Scheme);
    map.addCustomWebFormatFor(Clipboard::Records);
    map.addCustomWebFormatFor(Clipboard::Records);
    ASSERT_EQ(map.entries.count(), 2u);
    std::string text = map.mapText().c_str();
    EXPECT_EQ(text, "{\"application/x.velt.scheme\":\"application/web;type=\\\"custom/format0\\\"\","
                    "\"application/x.velt.records\":\"application/web;type=\\\"custom/format1\\\"\"}");

    core::WebCustomFormatMap back;
    ASSERT_TRUE(back.loadMapFrom(text.c_str()));
    ASSERT_EQ(back.entries.count(), 2u);
    EXPECT_EQ(back.entries[0].format, Clipboard::Scheme);
    EXPECT_EQ(back.entries[1].format, Clipboard::Records);
    EXPECT_EQ(back.getAvailableFormats(), unsigned(Clipboard::Scheme | Clipboard::Records));
    unsigned long id = 1;
    EXPECT_FALSE(back.getCustomFormatOsId(Clipboard::Html, id));
    EXPECT_EQ(id, 0u);

    struct {
        const char* text;
        bool ok;
        size_t entries;
    } cases[] = {
        {"{}", true, 0},
        {" {}", false, 0},
        {"{\"a\"}", false, 0},
        {"{\"a\":}", false, 0},
        {"{\"a\":\"x\",}", true, 1},
        {"{\"a\":\"x\" \"b\":\"y\"}", true, 2},
        {"{\"a\",\"x\"}", false, 0},
        {"{\"a\":\"x\"}tail", false, 0},
        {"{\"a\":{\"x\"}}", false, 0},
        {"{\"unknown/type\":\"application/web;type=\\\"custom/format3\\\"\"}", true, 1},
    };
    for (auto& c : cases) {
        core::WebCustomFormatMap m;
        m.entries.emplaceBack().format = Clipboard::Designer;
        bool ok = m.loadMapFrom(c.text);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.entries.count(), c.ok ? c.entries : 1u) << c.text;
        if (ok && c.entries == 1)
            EXPECT_EQ(m.getActualFormat(m.entries[0].osId), Clipboard::None) << c.text;
    }
}
