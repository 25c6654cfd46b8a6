// The icon image list: the built-in table, size choice and scaling, cache
// keys, the disk folder, the server exchange and raw content.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <set>

#include "../fonts/font_fixture.h"
#include "../fonts/registry_fixture.h"
#include "ico_builder.h"
#include "icons/builtin_icons.h"
#include "support/RecordingPainter.h"
#include "support/TempHome.h"

using namespace velt::test;

namespace {

const char* kBlue = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"#0000ff\"/></svg>";
const char* kGreen = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"#00ff00\"/></svg>";

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        globalImageList.reset();
        gui::iconCollection().clear();
        gui::standardImageCache.clear();
        set_icon_disk_folder(nullptr);
        saved = gui::serverHooks();
        gui::serverHooks() = gui::ServerHooks{FakeServer::isLoggedIn, FakeServer::send};
        FakeServer::requests().clear();
        FakeServer::loggedIn() = true;
    }
    void TearDown() override
    {
        fl_pixel_width = 1;
        globalImageList.reset();
        gui::iconCollection().clear();
        gui::standardImageCache.clear();
        set_icon_disk_folder(nullptr);
        gui::serverHooks() = saved;
    }
    SDL_Surface* surface(int id, int d, bool inactive = false, const SvgParameters* p = nullptr)
    {
        gui::StandardImageCacheItem* item = globalImageList.getDataImageFromCache(id, d, inactive, p);
        return item && item->_image.picture() ? item->_image.picture()->sdl() : nullptr;
    }
    // Red, green, blue and alpha of a pixel whatever the surface's layout.
    static std::vector<int> rgba(SDL_Surface* s, int x, int y)
    {
        uint32_t v = ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x];
        uint8_t r, g, b, a;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    gui::ServerHooks saved{};
};

TEST_F(ImageListTest, BuiltinTable)
{
    ASSERT_EQ(icons_count, 187);
    EXPECT_EQ(icons[0].id, 3501);
    EXPECT_EQ(icons[186].id, 3625);
    std::set<int> ids;
    for (int i = 0; i < icons_count; i++) {
        ids.insert(icons[i].id);
        const IconDef& d = icons[i];
        bool svg = isSvgIconFormat(d);
        ICONDIRENTRY e;
        EXPECT_TRUE(svg || entryFromIconDefUnchecked(d, 16, e) || entryFromIconDefUnchecked(d, 24, e)) << d.id;
        if (d.ico) EXPECT_TRUE(isIcoIconFormat(d)) << d.id;
    }
    EXPECT_EQ(ids.size(), 187u);
    EXPECT_EQ(globalImage::getIconsCount(), 187);
    EXPECT_EQ(globalImage::getIconId(1), 3511);
    const IconDef* only24and32 = findIconDefById(3499);
    ASSERT_NE(only24and32, nullptr);
    EXPECT_FALSE(isSvgIconFormat(*only24and32));
    EXPECT_FALSE(checkIconSizeAndFormat(*only24and32, 16));
    EXPECT_TRUE(checkIconSizeAndFormat(*only24and32, 32));
    EXPECT_EQ(findIconDefById(1), nullptr);
    EXPECT_EQ(dialog_icons_count, 5);
}

TEST_F(ImageListTest, SizeChoiceAndScaling)
{
    for (int d : {16, 24, 32, 48, 128}) {
        SDL_Surface* s = surface(3541, d);
        ASSERT_NE(s, nullptr) << d;
        EXPECT_EQ(s->w, d) << "SVG renders at every size";
    }
    gui::StandardImageCacheItem* stand = globalImageList.getDataImageFromCache(3511, 32, false, nullptr);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->_image.picture()->sdl()->w, 24) << "the 24 bitmap, unscaled";
    EXPECT_EQ(stand->_offset, 4) << "centred in the 32 box";
    fl_pixel_width = 2;
    gui::StandardImageCacheItem* scaled = globalImageList.getDataImageFromCache(3511, 64, false, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->_image.picture()->sdl()->w, 64);
    EXPECT_EQ(scaled->_offset, 0);
    fl_pixel_width = 1;

    EXPECT_EQ(surface(3499, 16), nullptr) << "below its smallest bitmap";
    EXPECT_TRUE(globalImageList.loadQueue.FindKey(3499));
    EXPECT_TRUE(globalImageList.knownMissing.FindKey(3499));

    RecordingPainter rec;
    {
        paint::PainterScope scope(&rec);
        gui::draw_image(3511, gui::IMAGE_32, 10, 20, false, nullptr);
        gui::draw_image(3499, gui::IMAGE_16, 10, 20, false, nullptr);
    }
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].str(), "image 14 24 0");
}

TEST_F(ImageListTest, ExactBitmapsBeatSvgAndKeysKeepVariantsApart)
{
    auto ico = buildIco({solid(16, 0, 0, 255)});
    gui::iconCollection().addOwnedIcon(50000, ico.data(), ico.size(), kBlue, strlen(kBlue));
    EXPECT_EQ(rgba(surface(50000, 16), 8, 8), (std::vector<int>{255, 0, 0, 255})) << "the 16 bitmap, not the SVG";
    EXPECT_EQ(rgba(surface(50000, 24), 8, 8), (std::vector<int>{0, 0, 255, 255})) << "no 24 bitmap: the SVG";

    int before = gui::standardImageCache._items.Count();
    SDL_Surface* grey = surface(50000, 16, true);
    SvgParameters p;
    p.color = 0x12345600;
    p.setMask = SvgParameters::SET_COLOR;
    surface(50000, 16, false, &p);
    EXPECT_EQ(gui::standardImageCache._items.Count(), before + 2);
    auto g = rgba(grey, 3, 3);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
    EXPECT_GE(g[0], 127);
    EXPECT_EQ(g[3], 255);
}

TEST_F(ImageListTest, DiskFolder)
{
    TempHome home;
    std::string icons = home.file("icons");
    mkdir(icons.c_str(), 0755);
    auto write = [&](const char* name, const std::string& content) {
        FILE* f = fopen((icons + "/" + name).c_str(), "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    };
    write("img3501.svg", kGreen);
    write("img60001.ico", "neither icon nor picture");
    set_icon_disk_folder(home.path().c_str());
    EXPECT_EQ(rgba(surface(3501, 16), 8, 8), (std::vector<int>{0, 255, 0, 255})) << "the disk file wins";
    EXPECT_EQ(surface(60001, 16), nullptr);
    EXPECT_FALSE(gui::iconCollection().isExist(60001));
    EXPECT_TRUE(globalImageList.loadQueue.FindKey(60001)) << "still asked of the server";
    set_icon_disk_folder("/nonexistent");
    EXPECT_EQ(surface(3511, 16)->w, 16);
}

TEST_F(ImageListTest, ServerExchange)
{
    EXPECT_EQ(surface(70001, 16), nullptr);
    EXPECT_EQ(surface(70002, 16), nullptr);
    FakeServer::loggedIn() = false;
    globalImageList.getIconsFromServer();
    EXPECT_TRUE(FakeServer::requests().empty());
    EXPECT_FALSE(globalImageList.loading);

    FakeServer::loggedIn() = true;
    globalImageList.getIconsFromServer();
    ASSERT_EQ(FakeServer::requests().size(), 1u);
    EXPECT_EQ(FakeServer::requests()[0].code, 563);
    std::set<int> asked(FakeServer::requests()[0].ids.begin(), FakeServer::requests()[0].ids.end());
    EXPECT_EQ(asked, (std::set<int>{70001, 70002}));
    globalImageList.getIconsFromServer();
    EXPECT_EQ(FakeServer::requests().size(), 1u) << "one request at a time";

    uint64_t change = gui::imageListChangeNo();
    Answer a;
    a.id(70001).text(3, kBlue);
    FakeServer::requests()[0].receiver->requestComplete(a.bytes());
    EXPECT_EQ(gui::imageListChangeNo(), change + 1);
    EXPECT_FALSE(globalImageList.loading);
    EXPECT_TRUE(globalImageList.loadQueue.IsEmpty()) << "unanswered ids leave the queue";
    EXPECT_NE(surface(70001, 16), nullptr);
    EXPECT_EQ(surface(70002, 16), nullptr);
    globalImageList.getIconsFromServer();
    EXPECT_EQ(FakeServer::requests().size(), 1u) << "never asked again";

    auto ico = buildIco({solid(16, 1, 2, 3)});
    EXPECT_EQ(surface(70003, 16), nullptr);
    globalImageList.getIconsFromServer();
    ASSERT_EQ(FakeServer::requests().size(), 2u);
    Answer b;
    b.id(70003).raw(2, ico.data(), ico.size()).id(70004).raw(2, "junk", 4).raw(1, "ab", 2);
    FakeServer::requests()[1].receiver->requestComplete(b.bytes());
    EXPECT_EQ(gui::imageListChangeNo(), change + 2);
    EXPECT_NE(surface(70003, 16), nullptr);
    EXPECT_EQ(surface(70004, 16), nullptr) << "bytes that are no icon draw nothing";

    EXPECT_EQ(surface(70005, 16), nullptr);
    globalImageList.getIconsFromServer();
    FakeServer::requests().back().receiver->requestError("refused", "detail");
    EXPECT_EQ(gui::imageListChangeNo(), change + 3);
    EXPECT_TRUE(globalImageList.loadQueue.IsEmpty());
    EXPECT_FALSE(globalImageList.loading);

    // A broken answer is logged and leaves the list usable.
    EXPECT_EQ(surface(70006, 16), nullptr);
    globalImageList.getIconsFromServer();
    adt::MemoryBuffer broken;
    broken.Assign("\xff\x02\xff\xff\xff\x7f", 6);
    FakeServer::requests().back().receiver->requestComplete(broken);
    EXPECT_FALSE(globalImageList.loading);
}

TEST_F(ImageListTest, RawContent)
{
    adt::MemoryBuffer out;
    gui::get_image_content(3541, gui::IMAGE_16, out);
    EXPECT_EQ(std::string((const char*)out.Data(), 4), "<svg");
    gui::get_image_content(3511, gui::IMAGE_24, out);
    EXPECT_EQ(out.Size(), findIconDefById(3511)->icoSize);
    gui::get_image_content(3511, gui::IMAGE_32, out);
    EXPECT_EQ(out.Size(), findIconDefById(3511)->icoSize) << "the largest size below";
    out.Assign("keep", 4);
    gui::get_image_content(99999, gui::IMAGE_16, out);
    EXPECT_EQ(out.Size(), 4u);
}

TEST_F(ImageListTest, Sheet)
{
    // Every built-in icon at 16, 24 and 32, greyed at 24, and the message-box icons.
    const int cols = 16, cell = 36 * 4;
    int rows = (icons_count + cols - 1) / cols + 1;
    Pixels px(cols * cell, rows * 36);
    auto blit = [&](SDL_Surface* s, int x0, int y0) {
        if (!s) return;
        for (int y = 0; y < s->h && y0 + y < px.h; y++)
            for (int x = 0; x < s->w && x0 + x < px.w; x++) {
                auto c = rgba(s, x, y);
                unsigned char* p = &px.bytes[((size_t)(y0 + y) * px.w + x0 + x) * 4];
                p[0] = (unsigned char)c[2];
                p[1] = (unsigned char)c[1];
                p[2] = (unsigned char)c[0];
                p[3] = (unsigned char)c[3];
            }
    };
    int drawn = 0;
    for (int i = 0; i < icons_count; i++) {
        int x0 = (i % cols) * cell, y0 = (i / cols) * 36;
        int x = x0;
        for (int d : {16, 24, 32}) {
            SDL_Surface* s = surface(icons[i].id, d);
            drawn += s != nullptr;
            blit(s, x, y0);
            x += d + 2;
        }
        blit(surface(icons[i].id, 24, true), x, y0);
    }
    EXPECT_GE(drawn, 187 * 3 - 25);
    for (int t = 0; t < 5; t++) {
        adt::MemoryBuffer pixels;
        ICONDIRENTRY e;
        ASSERT_TRUE(entryFromIconDefUnchecked(dialog_icons[t], 24, e));
        ASSERT_TRUE(getIconRawPixels(dialog_icons[t], e, pixels, false));
        for (int y = 0; y < 24; y++)
            memcpy(&px.bytes[((size_t)((rows - 1) * 36 + y) * px.w + t * 30) * 4], pixels.Data() + y * 96, 96);
    }
    saveSheet(px, "icons");
}

} // namespace
