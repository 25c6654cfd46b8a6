#pragma once

// Helpers of the SVG tests: parse a literal, render it, read pixels, and
// write a PNG for looking at a result by eye.

#include "common/nanosvg.h"
#include "common/nanosvgrast.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace svgtest {

struct ImageDeleter {
    void operator()(nano___::NSVGimage* i) const { nano___::nsvgDelete(i); }
};
using Image = std::unique_ptr<nano___::NSVGimage, ImageDeleter>;

inline Image parse(const std::string& text)
{
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    return Image(nano___::nsvgParse(buf.data(), "px", 96));
}

inline int shapeCount(const nano___::NSVGimage* img)
{
    int n = 0;
    for (auto* s = img->shapes; s; s = s->next)
        ++n;
    return n;
}

struct Bitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(size_t)(y * w + x) * 4]; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

inline Bitmap render(const std::string& text, int w, int h, float scale = 1.0f,
    const SvgParameters& params = DefaultParameters)
{
    Image img = parse(text);
    Bitmap b;
    b.w = w;
    b.h = h;
    b.px.assign((size_t)w * h * 4, 0xAB);
    nano___::NSVGrasterizer* r = nano___::nsvgCreateRasterizer();
    nano___::nsvgRasterize(r, img.get(), 0, 0, scale, b.px.data(), w, h, w * 4, params);
    nano___::nsvgDeleteRasterizer(r);
    return b;
}

// RGBA rows, straight alpha.
inline bool writePng(const char* path, const uint8_t* rgba, int w, int h, int stride)
{
    auto crc = [](const std::string& s) { return (uint32_t)crc32(0, (const Bytef*)s.data(), (uInt)s.size()); };
    auto be = [](uint32_t v) {
        std::string s(4, 0);
        s[0] = char(v >> 24);
        s[1] = char(v >> 16);
        s[2] = char(v >> 8);
        s[3] = char(v);
        return s;
    };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        return be((uint32_t)data.size()) + body + be(crc(body));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.append((const char*)rgba + (size_t)y * stride, (size_t)w * 4);
    }
    uLongf len = compressBound((uLong)raw.size());
    std::string z(len, 0);
    if (compress((Bytef*)z.data(), &len, (const Bytef*)raw.data(), (uLong)raw.size()) != Z_OK)
        return false;
    z.resize(len);
    std::string ihdr = be((uint32_t)w) + be((uint32_t)h) + std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace svgtest
