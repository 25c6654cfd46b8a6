#include "common/svg_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Target {
    unsigned w, h;
    std::vector<uint8_t> px;
    Target(unsigned w_, unsigned h_) : w(w_), h(h_), px((size_t)w_ * h_ * 4, 0xAB) {}
    uint8_t alpha(unsigned x, unsigned y) const { return px[(y * w + x) * 4 + 3]; }
    // Bounding box of visible pixels: x0, y0, x1, y1 (exclusive).
    std::vector<unsigned> box() const
    {
        unsigned x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                if (alpha(x, y) > 127) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        return { x0, y0, x1, y1 };
    }
};

std::string filled(int w, int h)
{
    return "<svg width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"><rect width=\"" + std::to_string(w)
        + "\" height=\"" + std::to_string(h) + "\"/></svg>";
}

Target iconAt(const std::string& text, unsigned w, unsigned h)
{
    Target t(w, h);
    SvgIcon icon;
    EXPECT_TRUE(icon.parse(adt::LongString(text.c_str())));
    EXPECT_TRUE(icon.renderABGR(t.px.data(), w, h, (int)w * 4, DefaultParameters));
    return t;
}

} // namespace

TEST(SvgIcon, RecognisesSvgContent)
{
    auto at = [](size_t offset, const char* what = "<svg") {
        std::string s(offset, ' ');
        s += what;
        s += " width=\"1\"/>";
        return isSvgContent((const unsigned char*)s.data(), s.size());
    };
    EXPECT_TRUE(at(0));
    EXPECT_TRUE(at(28));
    EXPECT_FALSE(at(29));
    EXPECT_FALSE(at(0, "<SVG"));
    EXPECT_FALSE(isSvgContent((const unsigned char*)"<sv", 3));
    EXPECT_FALSE(isSvgContent((const unsigned char*)"<svg", 3));
    const char* decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>";
    EXPECT_FALSE(isSvgContent((const unsigned char*)decl, std::strlen(decl)));
    EXPECT_FALSE(isSvgContent(nullptr, 10));
}

TEST(SvgIcon, FitsThePictureToTheTarget)
{
    EXPECT_EQ(iconAt(filled(32, 32), 16, 16).box(), (std::vector<unsigned> { 0, 0, 16, 16 }));
    EXPECT_EQ(iconAt(filled(32, 32), 48, 48).box(), (std::vector<unsigned> { 0, 0, 48, 48 }));
    EXPECT_EQ(iconAt(filled(64, 32), 32, 32).box(), (std::vector<unsigned> { 0, 0, 32, 16 }));
    EXPECT_EQ(iconAt(filled(32, 64), 32, 32).box(), (std::vector<unsigned> { 0, 0, 16, 32 }));
    EXPECT_EQ(iconAt(filled(100, 50), 32, 32).box(), (std::vector<unsigned> { 0, 0, 32, 32 }));
    // Scaled by 0.64: 50 high becomes 32.
    EXPECT_EQ(iconAt("<svg width=\"100\" height=\"50\"><rect width=\"25\" height=\"25\"/></svg>", 32, 32).box(),
        (std::vector<unsigned> { 0, 0, 16, 16 }));
}

TEST(SvgIcon, EmptyAndFailedPictures)
{
    SvgIcon never;
    Target untouched(4, 4);
    EXPECT_FALSE(never.renderABGR(untouched.px.data(), 4, 4, 16, DefaultParameters));
    EXPECT_EQ(untouched.px, std::vector<uint8_t>(64, 0xAB));

    // Not SVG: an empty picture of width 0; the rows' first width x 4 bytes are cleared.
    for (const char* text : { "plain text", "<svg></svg>", "<svg height=\"10\"></svg>" }) {
        std::vector<uint8_t> buf(4 * 24, 0xAB);
        EXPECT_TRUE(renderSVG(adt::LongString(text), buf.data(), 4, 4, 24)) << text;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ(buf[y * 24 + x], x < 16 ? 0 : 0xAB) << text;
    }
}

TEST(SvgIcon, ParsesAPrivateCopy)
{
    const char* text = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
    adt::LongString original(text);
    adt::LongString shared = original;
    SvgIcon icon;
    EXPECT_TRUE(icon.parse(std::move(original)));
    EXPECT_STREQ(shared.c_str(), text);
    std::vector<uint8_t> px(64);
    EXPECT_TRUE(renderSVG(adt::LongString(shared), px.data(), 4, 4, 16));
    EXPECT_STREQ(shared.c_str(), text);
    EXPECT_EQ(px[0], 255);
}

TEST(SvgIcon, RendersEachStateWithoutParsingAgain)
{
    SvgIcon icon;
    ASSERT_TRUE(icon.parse(adt::LongString(
        "<svg width=\"2\" height=\"2\"><rect width=\"2\" height=\"2\" fill=\"#000\" _hover_color=\"hover_color\"/></svg>")));
    SvgParameters p;
    p.hover_color = nano___::rgb(0, 0, 255);
    p.setMask = SvgParameters::SET_HOVER;
    std::vector<uint8_t> px(16);
    ASSERT_TRUE(icon.renderABGR(px.data(), 2, 2, 8, p));
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t> { 0, 0, 0, 255 }));
    p.state = SvgParameters::STATE_HOVER;
    ASSERT_TRUE(icon.renderABGR(px.data(), 2, 2, 8, p));
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 4)), (std::vector<uint8_t> { 0, 0, 255, 255 }));
}
