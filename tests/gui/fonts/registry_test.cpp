// The font registry: descriptors and the resolving lookup, the operating
// system's fonts and the name lists, point sizes and pixel heights.
#include <FL/Enumerations.H>

#include "registry_fixture.h"

using namespace velt::test;
using FontFileType::Desc;

namespace {

bool absent(const char* name, int style)
{
    for (const auto& k : FontFileType::absentFonts)
        if (k.name == name && k.style == style) return true;
    return false;
}

TEST_F(RegistryTest, BuiltinFontsServeEveryStyle)
{
    const char* files[] = {"PTS55E.ttf", "PTS75F.ttf", "PTS56F.ttf", "PTS76F.ttf"};
    for (int style = 0; style < 4; style++)
        EXPECT_EQ(FontFileType::fontInternFileType((uint8_t)style)->fileName, files[style]) << style;
    Desc* regular = FontFileType::defaultFondDesc;
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->id, 0);
    EXPECT_FALSE(regular->options.autoKerning);
    EXPECT_DOUBLE_EQ(regular->options.textYScale, 1.05);
    EXPECT_DOUBLE_EQ(regular->options.gamma, 1.2);
    EXPECT_DOUBLE_EQ(regular->options.weight, -0.1);
    EXPECT_EQ(regular->options.givenMask & 0x100, 0);
    EXPECT_TRUE(FontFileType::fontFileType("system", 1)->options.autoKerning);
    EXPECT_THROW(FontFileType::registerBuiltinFonts(), adt::Exception) << "registered once";
}

TEST_F(RegistryTest, MissingFamiliesAndStylesResolveAndAreRecorded)
{
    // Underline and strike-through never pick another file.
    EXPECT_EQ(FontFileType::findFontFileType("Lato", 5)->fileName, "lato-bold.ttf");
    EXPECT_EQ(FontFileType::findFontFileType("LATO", 0)->fileName, "lato-regular.ttf");
    EXPECT_TRUE(FontFileType::absentFonts.isEmpty());

    Desc* italic = FontFileType::findFontFileType("Nonexistent Family", 2);
    EXPECT_EQ(italic->fileName, "PTS56F.ttf");
    EXPECT_TRUE(absent("nonexistent family", 0));
    EXPECT_TRUE(absent("nonexistent family", 2));

    Desc* boldItalic = FontFileType::findFontFileType("Lato", 3);
    EXPECT_TRUE(boldItalic->synthetic);
    EXPECT_EQ(boldItalic->fileName, "lato-regular.ttf");
    EXPECT_EQ(boldItalic->id, 4) << "the id of the regular descriptor";
    EXPECT_DOUBLE_EQ(boldItalic->options.weight, 0.7);
    EXPECT_DOUBLE_EQ(boldItalic->options.skewing, 1.0);
    size_t before = FontFileType::absentFonts.count();
    EXPECT_EQ(FontFileType::findFontFileType("lato", 3), boldItalic);
    EXPECT_EQ(FontFileType::absentFonts.count(), before) << "recorded once";
    EXPECT_TRUE(absent("lato", 3));
}

TEST_F(RegistryTest, OperatingSystemFontsAfterTheServerConfiguration)
{
    fontFileCache.loadLocalConf();
    Desc* caption = FontFileType::fontFileType("PT Serif Caption", 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->local);
    EXPECT_TRUE(caption->listed);
    EXPECT_EQ(caption->displayName, "PT Serif Caption");
    EXPECT_NE(strstr(caption->fileName.c_str(), "PTZ55F.ttf"), nullptr) << "a full path";
    // Listed only as Regular and Italic: bold is imitated.
    Desc* bold = FontFileType::findFontFileType("pt serif caption", 1);
    EXPECT_TRUE(bold->synthetic);
    EXPECT_EQ(bold->fileName, caption->fileName);
    EXPECT_DOUBLE_EQ(bold->options.weight, 0.7);
    EXPECT_TRUE(absent("pt serif caption", 1));
    // The built-in Lato stays the Lato of the registry.
    EXPECT_EQ(FontFileType::fontFileType("lato", 0)->fileName, "lato-regular.ttf");
    // Standard names map to whatever the system substitutes.
    EXPECT_NE(FontFileType::fontFileType("ARIAL", 0), nullptr);
    EXPECT_NE(FontFileType::fontFileType("Times New Roman", 3), nullptr);

    ASSERT_GE(core::globalFontListCount(), 5);
    EXPECT_EQ(core::globalFontListAt(0), "Times New Roman");
    EXPECT_EQ(core::globalFontListAt(2), "Arial");
    std::vector<std::string> names;
    for (int i = 3; i < core::globalFontListCount(); i++)
        names.push_back(core::globalFontListAt(i).c_str());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "PT Sans"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Lato"), 1);
    EXPECT_THROW(core::globalFontListAt(core::globalFontListCount()), adt::Exception);

    ASSERT_EQ(core::globalMonoFontListCount(), 2);
    EXPECT_EQ(core::globalMonoFontListAt(0), "Courier New");
    EXPECT_EQ(core::globalMonoFontListAt(1), "PT Mono");
}

TEST_F(RegistryTest, NameListsAskedEarlyHoldTheStandardNames)
{
    EXPECT_EQ(core::globalFontListCount(), 3);
    fontFileCache.loadLocalConf();
    EXPECT_EQ(core::globalFontListCount(), 3) << "built once";
}

TEST_F(RegistryTest, PointSizesAndPixelHeights)
{
    gui::FontOptions o;
    EXPECT_EQ(gui::fontSizeToHeight(10, o), 13);
    EXPECT_EQ(gui::fontSizeToHeight(9, o), 12);
    EXPECT_EQ(gui::heightToFontSize(14, o), 10);
    EXPECT_EQ(gui::heightToFontSize(13, o), 9) << "not an exact inverse";
    o.textYScale = 1.05;
    EXPECT_EQ(gui::fontSizeToHeight(10, o), 13);
    o.textYScale = 1;
    o.dpi = 120;
    EXPECT_EQ(gui::fontSizeToHeight(12, o), 20);
    fl_pixel_width = 2;
    o.dpi = 96;
    EXPECT_EQ(gui::fontSizeToHeight(10, o), 26);
    EXPECT_EQ(gui::heightToFontSize(28, o), 10);
}

} // namespace
