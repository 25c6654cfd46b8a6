// Raster fonts from a ".fon" file built by the test: loading and caching,
// measuring in the Windows-1251 code page, bold, underline, strike-out and
// shortening with an ellipsis.
#include <gtest/gtest.h>

#include <cstring>

#include "fon_builder.h"
#include "gui_raster_font.h"
#include "paint_fixture.h"

using namespace velt::test;

namespace {

class RasterFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fl_pixel_width = 1;
        std::vector<unsigned char> fon = buildFon();
        bytes.Assign(fon.data(), fon.size());
        options.ascender = 7;
        options.descender = -1;
        options.leading = 9;
    }
    void TearDown() override { fl_pixel_width = 1; }
    gui::RasterFont* font(unsigned style, const char* name = "tiny.fon", unsigned size = 8)
    {
        return gui::rFontFaceCache->getFont(name, &bytes, size, style, 0, options);
    }
    static int width(gui::RasterFont* f, const char* text)
    {
        int w = 0, h = 0;
        gui::RasterPaintInfo::calcTextSize(f, adt::LongString(text), w, h);
        return w;
    }
    adt::MemoryBuffer bytes;
    gui::RasterFontOptions options;
};

TEST_F(RasterFontTest, FilesAndFontsAreOpenedOnce)
{
    gui::RasterFont* regular = font(0);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(font(0), regular);
    gui::RasterFont* bold = font(1);
    EXPECT_NE(bold, regular);
    EXPECT_EQ(bold->face(), regular->face()) << "one face per file and size";
    EXPECT_TRUE(bold->isBold());
    EXPECT_EQ(regular->_strikeHeight, 8);
    EXPECT_EQ(bold->_strikeWidth, regular->_strikeWidth + 1);
    EXPECT_EQ(regular->_options.leading, 9);
    EXPECT_NE(font(0, "tiny.fon", 9)->face(), regular->face()) << "another pixel size, another file object";
    EXPECT_NE(font(0, "TINY.fon")->face(), regular->face()) << "names compare with case";

    bytes.Clear();
    EXPECT_EQ(font(0), regular) << "a loaded file needs its bytes no more";

    fl_pixel_width = 2;
    EXPECT_EQ(font(0), nullptr);
    fl_pixel_width = 1;
    gui::clearRasterFontCache();
    EXPECT_EQ(font(0), regular) << "dropping the caches keeps raster fonts";
}

TEST_F(RasterFontTest, UnreadableFileThrowsWithItsName)
{
    adt::MemoryBuffer junk;
    junk.Assign("MZ not a font", 13);
    try {
        gui::rFontFaceCache->getFont("broken.fon", &junk, 8, 0, 0, options);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Error loading raster font file:broken.fon");
    }
    EXPECT_THROW(gui::rFontFaceCache->getFont("none.fon", nullptr, 8, 0, 0, options), std::exception);
}

TEST_F(RasterFontTest, MeasuresByAdvanceBoldAddsAPixel)
{
    gui::RasterFont* f = font(0);
    gui::RasterFont* b = font(1);
    int w = 0, h = 0;
    gui::RasterPaintInfo::calcTextSize(f, adt::LongString("AB"), w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(width(b, "AB"), 12);
    EXPECT_EQ(width(f, " "), 3);
    EXPECT_EQ(width(b, " "), 4) << "a bold space too";
    EXPECT_EQ(width(f, "Жук"), 15) << "Cyrillic through Windows-1251";
    double total = 0, x = 7;
    gui::RasterPaintInfo::calcTextWitdh(f, adt::LongString("AB"), total, x, false);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(total, 17);
    EXPECT_FALSE(gui::RasterPaintInfo::existUnknownGlyph(f, "x", 1));
    EXPECT_FALSE(gui::RasterPaintInfo::existUnknownGlyph(nullptr, "x", 1));
}

TEST_F(RasterFontTest, DrawsSolidPixelsWithLines)
{
    options.leading = 9;
    gui::RasterFont* f = font(4 | 8 | 1); // bold, underlined, struck out
    ASSERT_NE(f, nullptr);
    SDL_Surface* s = argbSurface(40, 12, 0);
    gui::RasterPainter::textOut(s, f, 2, 1, adt::LongString("AB"), 10, 20, 30, 255);
    // A bold letter: its 4 columns, one further right, and the column
    // before each but the first.
    EXPECT_EQ(pixelOf(s, 2, 3).a, 0) << "the first column is not widened";
    for (int x = 3; x <= 6; x++)
        EXPECT_EQ(pixelOf(s, x, 3), (Px{10, 20, 30, 255})) << x;
    EXPECT_EQ(pixelOf(s, 7, 3).a, 0);
    EXPECT_EQ(pixelOf(s, 3, 1).a, 0) << "row 0 of the glyph is empty";
    // Underline on the line's last row (1 + 9 - 1), strike-out at half the
    // line height (1 + 4.5, rounded).
    for (int x = 2; x < 14; x++) {
        EXPECT_EQ(pixelOf(s, x, 9).a, 255) << x;
        EXPECT_EQ(pixelOf(s, x, 6).a, 255) << x;
    }
    EXPECT_EQ(pixelOf(s, 14, 9).a, 0) << "the lines end at the pen";
    saveSheet(s, "raster_text", 8);

    SDL_FreeSurface(s);
}

TEST_F(RasterFontTest, EllipsisReplacesTheLastFittingCharacter)
{
    gui::RasterFont* f = font(0);
    char text[16] = "ABCDEF";
    int length = 6;
    ASSERT_TRUE(gui::RasterPaintInfo::updateForEllipsis(f, text, length, 16, 15, "...", 3));
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::string(text, (size_t)length), "AB...");

    char cyr[32] = "ЖЖЖЖЖЖ";
    length = (int)strlen(cyr);
    ASSERT_TRUE(gui::RasterPaintInfo::updateForEllipsis(f, cyr, length, 32, 15, "…", 3));
    EXPECT_EQ(std::string(cyr, (size_t)length), "ЖЖ…");

    char fits[8] = "AB";
    length = 2;
    EXPECT_FALSE(gui::RasterPaintInfo::updateForEllipsis(f, fits, length, 8, 15, "...", 3));
    char one[8] = "ABCD";
    length = 4;
    EXPECT_FALSE(gui::RasterPaintInfo::updateForEllipsis(f, one, length, 8, 6, "...", 3)) << "only the first fits";
    char small[8] = "ABCDEF";
    length = 6;
    EXPECT_FALSE(gui::RasterPaintInfo::updateForEllipsis(f, small, length, 4, 15, "...", 3)) << "no room";
    EXPECT_STREQ(small, "ABCDEF");
}

} // namespace
