// Font file resolution (built-in, server and raster files), font numbers and
// the font cache with its rebuild, and the used-font store.
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <SDL2/SDL.h>

#include "gui_system.h"
#include "registry_fixture.h"

using namespace velt::test;
using FontFileType::Desc;

namespace {

// Raster faces that only record what they were asked.
struct FakeRaster {
    static int& lastLength()
    {
        static int n = -1;
        return n;
    }
    static gui::RasterFont* face() { return reinterpret_cast<gui::RasterFont*>(&lastLength()); }
    static gui::RasterFont* get(const char*, adt::MemoryBuffer*, unsigned, unsigned, unsigned, const double*)
    {
        return face();
    }
    static double ascender(gui::RasterFont*) { return 9; }
    static double descender(gui::RasterFont*) { return -2; }
    static double lineHeight(gui::RasterFont*) { return 10; }
    static void width(gui::RasterFont*, const adt::LongString& text, double& w, double& x, bool)
    {
        lastLength() = text.Length();
        x += 7 * text.Length();
        w = x;
    }
};

class FontCacheTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        savedRaster = gui::rasterFontHooks();
    }
    void TearDown() override
    {
        gui::rasterFontHooks() = savedRaster;
        RegistryTest::TearDown();
    }
    void answerFile(const std::string& name, const std::string& bytes)
    {
        auto sent = FakeServer::named(name);
        ASSERT_EQ(sent.size(), 1u) << name;
        Answer a;
        a.text(3, bytes);
        sent[0].receiver->requestComplete(a.bytes());
    }
    gui::RasterFontHooks savedRaster{};
};

TEST_F(FontCacheTest, NumbersNameRequests)
{
    EXPECT_EQ(gui::get_font("SYSTEM", FL_NORMAL_SIZE, (uint8_t)0), 0) << "font 0 is made at start";
    int bold = gui::get_font("system", 10, (uint8_t)1);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(gui::get_font(bold, 10, (uint8_t)1), bold);
    EXPECT_EQ(fontCache.count(), 2);
    EXPECT_EQ(fontCache.getFont(-1), fontCache.getFont(0));
    EXPECT_EQ(fontCache.getFont(99), fontCache.getFont(0));
    int big = gui::get_font(0, 300, (uint8_t)0);
    EXPECT_EQ(gui::get_font_style(bold), 1);
    gui::FontDesc d;
    EXPECT_EQ(gui::get_font(big, d), big);
    EXPECT_EQ(d.size, 44) << "sizes are bytes";
    EXPECT_STREQ(d.name, "system");
    EXPECT_DOUBLE_EQ(gui::get_font_charSize(0), 13);
}

TEST_F(FontCacheTest, ServerFontStandsInUntilItsFileArrives)
{
    answerConfiguration("[srv.ttf]\nname=Server Font\n");
    bool pending = false;
    int n = gui::get_font("Server Font", 10, (uint8_t)0, pending);
    EXPECT_TRUE(pending);
    Font* f = fontCache.getFont(n);
    EXPECT_STREQ(f->aggFont()->face->family_name, "PT Sans") << "the built-in font stands in";
    int standIn = f->textWidth("Съешь", 10, gui::DRAW_OFFSET_TRIM, 1.0);
    EXPECT_EQ(FakeServer::named("srv.ttf").size(), 1u);
    EXPECT_EQ(gui::get_font("server font", 10, (uint8_t)0), n);
    EXPECT_EQ(FakeServer::named("srv.ttf").size(), 1u) << "one request however often it is used";

    // The poll goes on while the file is on its way and takes it up without
    // the font being used.
    auto poll = [] {
        frameTick += 250;
        GuiMainLoopProcessTimers(); // arms what was added since the last run
        frameTick += 250;
        GuiMainLoopProcessTimers();
    };
    poll();
    EXPECT_TRUE(f->inProcess);
    EXPECT_TRUE(Fl::has_timeout(Font::checkInProcessTimeout, f)) << "a poll that finds the font pending re-arms";
    answerFile("srv.ttf", readFile("/usr/share/fonts/truetype/lato/Lato-Regular.ttf"));
    poll();
    EXPECT_FALSE(f->inProcess);
    EXPECT_FALSE(Fl::has_timeout(Font::checkInProcessTimeout, f));
    n = gui::get_font("Server Font", 10, (uint8_t)0, pending);
    EXPECT_FALSE(pending);
    EXPECT_STREQ(f->aggFont()->face->family_name, "Lato");
    EXPECT_NE(f->textWidth("Съешь", 10, gui::DRAW_OFFSET_TRIM, 1.0), standIn);

    // A file the server cannot give resolves to the built-in font for good.
    answerConfiguration("[gone.ttf]\nname=Gone\n");
    int g = gui::get_font("Gone", 10, (uint8_t)0, pending);
    EXPECT_TRUE(pending);
    FakeServer::named("gone.ttf")[0].receiver->requestError("", "");
    gui::get_font("Gone", 10, (uint8_t)0, pending);
    EXPECT_FALSE(pending);
    EXPECT_STREQ(fontCache.getFont(g)->aggFont()->face->family_name, "PT Sans");
    bool waiting = true;
    adt::LongString error;
    EXPECT_TRUE(FontFileType::getResultLoader("gone.ttf", waiting, error));
    EXPECT_FALSE(waiting);
    EXPECT_EQ(error, "The request is completed with an error");
}

TEST_F(FontCacheTest, RasterEntriesServeExactHeightsOnceAnswered)
{
    gui::rasterFontHooks().getFont = FakeRaster::get;
    gui::rasterFontHooks().ascender = FakeRaster::ascender;
    gui::rasterFontHooks().descender = FakeRaster::descender;
    gui::rasterFontHooks().lineHeight = FakeRaster::lineHeight;
    gui::rasterFontHooks().calcTextWidth = FakeRaster::width;
    fontFileCache.applyConf(nullptr, "[small.fon]\nname=system\nsize=8\n", false);
    bool pending = false;
    FontFile* early = fontFileCache.getFile(*FontFileType::defaultFondDesc, 11, false, 0, pending);
    EXPECT_EQ(early->rasterFace, nullptr) << "not before the server's configuration";
    EXPECT_TRUE(FakeServer::named("small.fon").empty());

    answerConfiguration("");
    int n = gui::get_font("system", 8, (uint8_t)0, pending);
    Font* f = fontCache.getFont(n);
    EXPECT_TRUE(pending);
    EXPECT_NE(f->aggFont(), nullptr) << "a vector face meanwhile";
    answerFile("small.fon", "raster bytes");
    gui::get_font("system", 8, (uint8_t)0, pending);
    EXPECT_FALSE(pending);
    EXPECT_EQ(f->rasterFont(), FakeRaster::face());
    // Metrics come from the vector face while there is one.
    gui::AggFont* vector = f->_file->vectorFace;
    f->_file->vectorFace = nullptr;
    f->updateMetrics();
    EXPECT_EQ(f->ascent, 9);
    EXPECT_EQ(f->descent, 2);
    EXPECT_EQ(f->lineHeight, 11) << "raised to ascent and descent";
    f->_file->vectorFace = vector;
    double w = 0, pen = 0;
    f->textWidthInLine("abcdef", 3, w, pen, true);
    EXPECT_EQ(FakeRaster::lastLength(), 3);

    gui::FontDesc d;
    d.name = "system";
    FontHandle other{d, 11.5};
    EXPECT_EQ(fontCache.getFont(other)->rasterFont(), nullptr) << "heights compare exactly";
}

TEST_F(FontCacheTest, RequestsByPixelHeightHitTheCacheAndSurviveARebuild)
{
    gui::FontDesc d;
    d.name = "lato";
    d.style = 1;
    Font* f = fontCache.getFont(FontHandle{d, 17});
    int number = f->number;
    int files = fontFileCache.files.Count();
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(fontCache.getFont(FontHandle{d, 17}), f);
        f->_file = nullptr;
        f->check();
    }
    EXPECT_EQ(fontFileCache.files.Count(), files) << "no new file per resolution";

    int ten = gui::get_font("lato", 10, (uint8_t)0);
    fl_pixel_width = 2;
    clearFontAndTextureCache(true);
    EXPECT_DOUBLE_EQ(fontCache.getFont(ten)->height, 26);
    EXPECT_EQ(fontCache.getFont(ten)->number, ten);
    Font* again = fontCache.getFont(number);
    EXPECT_DOUBLE_EQ(again->height, 17) << "asked for by height, kept at its height";
    EXPECT_EQ(again->desc.style, 1);
    EXPECT_EQ(again->number, number);
}

TEST_F(FontCacheTest, TextSurfacesAndClearingWithoutRebuild)
{
    fl_viewport_w = 800; // text surfaces are limited by the display
    Font* f = fontCache.getFont(gui::get_font("system", 14, (uint8_t)0));
    const char* text = "Текст";
    SDL_Surface* s = f->createSurface(text, 0xFF0000FFu, gui::DRAW_OFFSET_TRIM, 1.0, false, 4, 0);
    ASSERT_NE(s, nullptr);
    int w, h;
    gui::PaintInfo::calcTextSize(f->aggFont(), text, (int)strlen(text), gui::DRAW_OFFSET_TRIM, w, h, 1.0);
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h + 1);
    EXPECT_EQ(s->format->Amask, 0xFF000000u);
    int red = 0, other = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            uint32_t v = ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x];
            if (!(v >> 24)) continue;
            (((v >> 16) & 0xFF) == 255 && (v & 0xFFFF) == 0 ? red : other)++;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0) << "straight alpha: the colour itself on transparent pixels";
    SDL_FreeSurface(s);

    int n = f->number;
    clearFontAndTextureCache(false);
    EXPECT_EQ(f->_file, nullptr);
    EXPECT_EQ(fontCache.getFont(n), f) << "the same font, resolved again on use";
    EXPECT_NE(f->_file, nullptr);
    EXPECT_NE(f->aggFont(), nullptr);
}

TEST_F(FontCacheTest, UsedFontsAndTheAbsentFontLog)
{
    EXPECT_TRUE(isUsedFontsDone());
    adt::MemoryTaggedWriter w;
    storeUsedFontsToWriter(w);
    adt::MemoryBuffer out;
    w.AssignTo(out);
    adt::TaggedBufferReader r(out);
    std::vector<std::pair<int, std::string>> elements;
    while (adt::Tag t = r.NextTag()) {
        adt::MemoryBuffer b;
        r.Get(b);
        elements.emplace_back(t, std::string((const char*)b.Data(), b.Size()));
    }
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].second, "PTS55E.ttf");
    EXPECT_EQ(elements[1].second, readFile(builtinFont("PTS55E.ttf")));
    EXPECT_EQ(elements[2].second, "system-Regular");

    fontFileCache.applyConf(nullptr, "[missing.ttf]\nname=Missing\n", false);
    bool pending = true;
    adt::LongString error;
    EXPECT_TRUE(FontFileType::getResultLoader("missing.ttf", pending, error));
    EXPECT_FALSE(pending);
    EXPECT_EQ(error, "Unknown error.");
    EXPECT_FALSE(FontFileType::getResultLoader("never.ttf", pending, error));

    static std::vector<std::string> lines;
    lines.clear();
    gui::WaitLogHooks saved = gui::waitLogHooks();
    gui::waitLogHooks().available = [] { return true; };
    gui::waitLogHooks().appendLine = [](const char* l) {
        lines.push_back(l);
        return true;
    };
    clearAbsentFontList();
    FontFileType::absentFonts.pushBack({"foo", 0});
    FontFileType::absentFonts.pushBack({"bar", 3});
    showAbsentFontsLog();
    gui::waitLogHooks() = saved;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Шрифт: foo");
    EXPECT_EQ(lines[2], "Шрифт: bar (жирный курсив)");
    EXPECT_FALSE(useAbsentFontsLog);
}

} // namespace
