#pragma once

// Helpers of the SVG tests: parse a literal, render it and read pixels.

#include "common/nanosvg.h"
#include "common/nanosvgrast.h"

#include <cstdint>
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

} // namespace svgtest
