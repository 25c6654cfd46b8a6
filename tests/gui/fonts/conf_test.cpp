// The font configuration files: sections, keys and their ranges, raster
// entries, and the server's configuration.
#include <FL/Enumerations.H>

#include "registry_fixture.h"

using namespace velt::test;
using FontFileType::Desc;

namespace {

void applyLocal(const char* text) { fontFileCache.applyConf(nullptr, text, false); }

TEST_F(RegistryTest, SectionsOverrideOrDeclareFonts)
{
    applyLocal("name=ignored\n"
               "[my.ttf]\nname=System\nstyle=bold\nweight=0.3\ndpi=60\ngamma=3\n"
               "[other.ttf]\nname=Other Family\nstyle=Italic\ndpi=120\ngamma=2.5\nglyphHorzScale=0.2\nhinting=2\n"
               "[third.ttf]\nhinting=0\nhinting=7\nname=Third\nskewing=\n"
               "[noname.ttf]\ndpi=100\n");
    Desc* bold = FontFileType::fontFileType("system", 1);
    EXPECT_EQ(bold->fileName, "PTS75F.ttf") << "an existing descriptor keeps its file";
    EXPECT_DOUBLE_EQ(bold->options.weight, 0.3);
    EXPECT_EQ(bold->options.dpi, 96) << "a dpi below 72 is ignored";
    EXPECT_DOUBLE_EQ(bold->options.gamma, 1.0) << "a gamma above 2.5 is ignored";

    Desc* other = FontFileType::fontFileType("other family", 2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->fileName, "other.ttf");
    EXPECT_FALSE(other->local);
    EXPECT_EQ(other->options.dpi, 120);
    EXPECT_DOUBLE_EQ(other->options.gamma, 2.5);
    EXPECT_DOUBLE_EQ(other->options.glyphHorzScale, 1.0);
    EXPECT_EQ(other->options.hinting, 2);
    EXPECT_TRUE(FontFileType::findLoader("other.ttf")) << "declared files are read from the fonts folder";

    Desc* third = FontFileType::fontFileType("third", 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->options.hinting, 1) << "an invalid value also drops the valid one before it";
    EXPECT_EQ(FontFileType::fontFileType("ignored", 0), nullptr);
}

TEST_F(RegistryTest, DefaultSectionAndNormalSize)
{
    applyLocal("[default]\nsize=-12\ngamma=1.5\n[systemfont]\nname=Configured\nstyle=bold\n");
    EXPECT_EQ(FL_NORMAL_SIZE, 12);
    EXPECT_DOUBLE_EQ(gui::globalFontOptions.gamma, 1.5);
    EXPECT_DOUBLE_EQ(FontFileType::defaultFondDesc->options.gamma, 1.5);
    EXPECT_EQ(FontFileType::fontFileType("configured", 1)->fileName, "PTS75F.ttf");

    // The server's default section reaches the fonts the server declares,
    // not the built-in ones.
    answerConfiguration("[default]\ngamma=2\n[srv.ttf]\nname=Server Font\n");
    EXPECT_DOUBLE_EQ(FontFileType::defaultFondDesc->options.gamma, 1.5);
    Desc* server = FontFileType::fontFileType("server font", 0);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->local);
    EXPECT_DOUBLE_EQ(server->options.gamma, 2.0);
    EXPECT_TRUE(fontFileCache.confAnswered);
    EXPECT_TRUE(fontFileCache.localFontsLoaded);
}

TEST_F(RegistryTest, RasterSections)
{
    applyLocal("[small.fon]\nname=Arial\nsize=8\nindex=1\nascender=9\ndescender=-2\nleading=12\n"
               "[small.fon]\nname=arial\nsize=8\nstyle=bold\n[x.fon]\nsize=10\ndpi=120\n");
    ASSERT_EQ(FontFileType::rasterFiles.count(), 3u);
    const auto& r = FontFileType::rasterFiles[0];
    EXPECT_EQ(r.name, "Arial") << "kept as written";
    EXPECT_EQ(r.fileName, "small.fon");
    EXPECT_DOUBLE_EQ(r.pixelHeight, 11);
    EXPECT_EQ(r.index, 1);
    EXPECT_DOUBLE_EQ(r.ascender, 9);
    EXPECT_DOUBLE_EQ(r.descender, -2);
    EXPECT_DOUBLE_EQ(r.leading, 12);
    EXPECT_EQ(FontFileType::rasterFiles[1].style, 1);
    EXPECT_DOUBLE_EQ(FontFileType::rasterFiles[2].pixelHeight, 17) << "the section's own dpi";
    fl_pixel_width = 2;
    EXPECT_DOUBLE_EQ(FontFileType::rasterFiles[0].pixelHeight, 11) << "computed when read";
}

TEST_F(RegistryTest, ExtremeValuesStayInRange)
{
    applyLocal("[default]\nsize=-9223372036854775808\n[systemfont]\nname=Huge\ndpi=99999999999999\n");
    EXPECT_EQ(FL_NORMAL_SIZE, 2147483647) << "read as the end of the int range";
    Desc* huge = FontFileType::fontFileType("huge", 0);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->options.dpi, 2147483647);
    Font* f = fontCache.getFont(gui::get_font("Huge", 200, (uint8_t)0));
    EXPECT_GT(f->height, 1e9);
    EXPECT_GE(f->lineHeight, f->ascent);
}

TEST_F(RegistryTest, UnclosedSectionHeaderEndsTheReading)
{
    applyLocal("[a.ttf]\nname=First\n[broken\nname=Second\n[b.ttf]\nname=Third\n");
    EXPECT_NE(FontFileType::fontFileType("first", 0), nullptr);
    EXPECT_EQ(FontFileType::fontFileType("third", 0), nullptr);
}

TEST_F(RegistryTest, ConfigurationRequestAndItsAnswers)
{
    fontFileCache.loadConf();
    auto sent = FakeServer::named("fonts.ini");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 557);
    // An error answer counts as answered but enumerates nothing.
    sent[0].receiver->requestError("boom", "");
    EXPECT_TRUE(fontFileCache.confAnswered);
    EXPECT_FALSE(fontFileCache.localFontsLoaded);
    fontFileCache.loadConf();
    EXPECT_EQ(FakeServer::named("fonts.ini").size(), 1u) << "not asked again once answered";
}

TEST_F(RegistryTest, MissingProgramConfigurationStopsStartUp)
{
    gui::resetFontSystem();
    EXPECT_THROW(gui::startFontSystem("/nonexistent/folder"), adt::Exception);
}

} // namespace
