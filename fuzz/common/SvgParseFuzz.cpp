// SVG text from the server, files and scripts: parse and rasterise it at an
// icon size and at an odd one, with a parameter record that substitutes.
#include "common/nanosvg.h"
#include "common/nanosvgrast.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    nano___::NSVGimage* img = nano___::nsvgParse(text.data(), "px", 96);
    if (!img)
        return 0;
    SvgParameters params;
    params.color = 0xFF000000u;
    params.setMask = 1;
    nano___::NSVGrasterizer* r = nano___::nsvgCreateRasterizer();
    const int sizes[] = { 16, 37 };
    for (int n : sizes) {
        float scale = img->height > (float)n ? n / img->height : n / img->width;
        if (!std::isfinite(scale))
            scale = 1;
        std::vector<unsigned char> px((size_t)n * n * 4);
        nano___::nsvgRasterize(r, img, 0.5f, 0, scale, px.data(), n, n, n * 4, params);
    }
    nano___::nsvgDeleteRasterizer(r);
    nano___::nsvgDelete(img);
    return 0;
}
