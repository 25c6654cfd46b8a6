// kvit2png <input.kvit|input.hvif> <output.png> [size]
// Paints a KVIT icon (an HVIF file is converted first) into a square PNG of
// `size` pixels (default 64). With "-" as output the KVIT text is printed.
#include "common/hvif2kvit.h"
#include "common/kvit_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kvit2png input.kvit|input.hvif output.png|- [size]\n");
        return 2;
    }
    int size = argc > 3 ? std::atoi(argv[3]) : 64;
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "size must be 1 to 4096\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    adt::LongString text(bytes.data(), (int)bytes.size());
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "ncif", 4) == 0) {
        adt::MemoryBuffer buf;
        buf.Assign(bytes.data(), bytes.size());
        if (!hvif2kvit(buf, text)) {
            std::fprintf(stderr, "not a usable HVIF icon\n");
            return 1;
        }
    }
    if (std::strcmp(argv[2], "-") == 0) {
        std::printf("%s\n", text.c_str());
        return 0;
    }
    KVITRenderer scene;
    if (!scene.parse(adt::StringView(text.c_str(), (size_t)text.Length()))) {
        std::fprintf(stderr, "the KVIT text does not read\n");
        return 1;
    }
    std::vector<unsigned char> px((size_t)size * size * 4);
    scene.renderRGBA(px.data(), (unsigned)size, size * 4);
    // PNG holds straight alpha.
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a != 0 && a != 255)
            for (int c = 0; c < 3; ++c)
                px[i + c] = (unsigned char)std::min(255u, px[i + c] * 255u / a);
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(px.data(), size, size, 32, size * 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    int rc = s && IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    if (rc)
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
    SDL_FreeSurface(s);
    return rc;
}
