// svg2png <input.svg> <output.png> [size] [state] [colour]
// Renders an SVG icon the way the icon list does: fitted to a square of
// `size` pixels (default 32), optionally with one parameter colour (hex
// RRGGBB) set for every state and the state code (76, 103, 235, 244).
#include "common/nanosvg.h"
#include "common/nanosvgrast.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: svg2png input.svg output.png [size] [state] [RRGGBB]\n");
        return 2;
    }
    int size = argc > 3 ? std::atoi(argv[3]) : 32;
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "size must be 1 to 4096\n");
        return 2;
    }
    SvgParameters params;
    if (argc > 4)
        params.state = (uint8_t)std::atoi(argv[4]);
    if (argc > 5) {
        uint32_t c = (uint32_t)std::strtoul(argv[5], nullptr, 16);
        params.color = params.hover_color = params.push_color = params.focus_color = c << 8;
        params.setMask = 15;
    }

    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.push_back(0);
    nano___::NSVGimage* img = nano___::nsvgParse(text.data(), "px", 96);
    if (!img) {
        std::fprintf(stderr, "out of memory\n");
        return 1;
    }
    float scale = img->height > (float)size ? size / img->height : size / img->width;
    std::vector<unsigned char> px((size_t)size * size * 4, 0);
    if (std::isfinite(scale) && scale > 0) {
        nano___::NSVGrasterizer* r = nano___::nsvgCreateRasterizer();
        nano___::nsvgRasterize(r, img, 0, 0, scale, px.data(), size, size, size * 4, params);
        nano___::nsvgDeleteRasterizer(r);
    }
    nano___::nsvgDelete(img);

    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(px.data(), size, size, 32, size * 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u);
    int rc = s && IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    if (rc)
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
    SDL_FreeSurface(s);
    return rc;
}
